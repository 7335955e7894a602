// What the dialog commands share: the dialog variables and how a dialog's
// answer, or its cancelling, lands in それ.
#pragma once
#include <string>
#include <vector>

namespace raku {

class TRakuBase;

// ダイアログ初期値: the text an input field or a file dialog starts with.
std::string DialogInitialValue(TRakuBase& r);
// A cancelled dialog: それ takes ダイアログキャンセルの値, its value and type.
void SetCancelled(TRakuBase& r);
// The same for the dialogs that give back only the value's text.
void SetCancelledText(TRakuBase& r);
// The choices of a list: "｜" and "|" separate them as line breaks do.
std::vector<std::string> ListChoices(const std::string& text);

}  // namespace raku
