/*
 * Stores a text into a script variable by name, creating the variable when no word of that name
 * exists; それ goes through the result setter instead.
 */
#include "system/store_text.h"

#include "core/args.h"
#include "core/raku.h"

namespace raku {

std::string VariableNameIn(Args& a, std::size_t i) { return a.RawIsLiteral(i) ? a.Text(i) : a.Raw(i); }

void StoreText(TRakuBase& r, const std::string& name, std::string value) {
  THashNode* var = r.Words.FindAny(name, false);
  if (!var) var = r.NewVariable(name);
  if (var == r.ResultWord) {
    r.SetResult(std::move(value), "s");
    return;
  }
  r.StoreWhole(var, name, std::move(value), "s");
}

}  // namespace raku
