/*
 * Reads the dialog variables from the interpreter's words by their Sj-converted names and turns
 * them into a dialog's starting text or into それ when a dialog is cancelled. A variable that is
 * missing gives empty text.
 */
#include "gui/dialog_values.h"

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/raku.h"

namespace raku {

namespace {

const THashNode* DialogWord(TRakuBase& r, const char* utf8Name) { return r.Words.FindAny(Sj(utf8Name), false); }

}  // namespace

std::string DialogInitialValue(TRakuBase& r) {
  const THashNode* n = DialogWord(r, "ダイアログ初期値");
  return n ? n->Value() : std::string();
}

void SetCancelled(TRakuBase& r) {
  const THashNode* n = DialogWord(r, "ダイアログキャンセルの値");
  std::string type = n ? TypeLetterOf(n->Info) : std::string();
  // When the variable is missing, or TypeLetterOf finds no type letter, the result is typed "s".
  r.SetResult(n ? n->Value() : std::string(), type.empty() ? "s" : type);
}

void SetCancelledText(TRakuBase& r) {
  const THashNode* n = DialogWord(r, "ダイアログキャンセルの値");
  r.SetResult(n ? n->Value() : std::string(), "s");
}

std::vector<std::string> ListChoices(const std::string& text) {
  // Both bars become line breaks before SplitLines, so "a|b｜c" gives the three choices a, b and c.
  std::string lines = ReplaceAll(ReplaceAll(text, Sj("｜"), "|"), "|", "\r\n");
  std::vector<std::string> out;
  SplitLines(lines, out);
  return out;
}

}  // namespace raku
