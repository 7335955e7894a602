// Input-method states on GTK. A program cannot switch the desktop's input
// method (IBus, Fcitx...) into a kana mode: what GTK offers is an input
// purpose that input methods read as advice, and the choice of no input
// method at all for a window. So:
// - closed (0, or anything but 1 to 4): the field's purpose is "alphabetic";
//   input methods that follow purposes start it in direct input, and the
//   user may still switch;
// - open, hiragana, full-width and half-width katakana (1 to 4): free
//   form; the input method keeps the mode the user gave it (GTK has no
//   purpose or hint for a kana or a character width);
// - a window with its input method disabled (カーソル表示 0) takes keys as
//   they are typed, with no input method in between.
#pragma once

class wxWindow;

namespace raku {

// The purpose of a control's text field: an entry, a text view, a combo
// box's entry, or the input context of a window that draws its own text
// (the source and rich text editors).
void ApplyInputMode(wxWindow* control, int mode);
void EnableInputMethod(wxWindow* window, bool enabled);

}  // namespace raku
