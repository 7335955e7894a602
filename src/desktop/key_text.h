// The key text of キー送信, read into strokes: named keys in braces with an
// optional count ("{TAB 3}"), "~" for Enter, "+", "^" and "%" holding Shift,
// Ctrl or Alt over the next item or "(" group ")", and characters typed as
// they are (a two-byte character as text).
#pragma once
#include <string_view>
#include <vector>

namespace raku {

enum class Modifier { Shift, Control, Alt };

struct KeyStroke {
  enum Kind { Named, Character, Hold, Release } kind;
  int virtualKey = 0;                   // Named: the key's number in the name table
  char32_t character = 0;               // Character: the code point
  Modifier modifier = Modifier::Shift;  // Hold, Release
  bool operator==(const KeyStroke&) const = default;
};

// Reads a Shift-JIS key text. A name in braces that is neither in the table
// nor one character sends nothing; an unclosed brace or group ends the text.
std::vector<KeyStroke> ReadKeyText(std::string_view sjis);

// The key numbers of the names of the table (ENTER 13, TAB 9, F1 112...),
// for the layer that presses them.
namespace vk {
constexpr int Break = 3, Backspace = 8, Tab = 9, Clear = 12, Enter = 13, CapsLock = 20, Ime = 25, Escape = 27,
              PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
              PrintScreen = 44, Insert = 45, Delete = 46, Help = 47, F1 = 112, F16 = 127, NumLock = 144,
              ScrollLock = 145;
}

}  // namespace raku
