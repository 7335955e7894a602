// Commands of the file families that put a text into a named variable.
#pragma once
#include <string>

namespace raku {

class TRakuBase;
class Args;

// The variable name in slot i: the word as written, or a literal's text.
std::string VariableNameIn(Args& a, std::size_t i);
// The variable (created when absent) gets the text as a string, as an
// assignment would give it; それ is set as a result.
void StoreText(TRakuBase& r, const std::string& name, std::string value);

}  // namespace raku
