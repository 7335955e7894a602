// Keys and shift states as scripts see them: the toolkit's key codes become
// the Windows virtual-key numbers scripts compare 押されたキー with.
#include <wx/defs.h>
#include <wx/event.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "gui/wx/part_controls.h"

namespace raku {

namespace {

// The toolkit's code and the virtual-key number, for every key whose code
// is not its own number (letters and digits are: 'A' is 65 in both).
constexpr std::pair<int, int> kKeys[] = {
    {WXK_BACK, 8},
    {WXK_TAB, 9},
    {WXK_RETURN, 13},
    {WXK_NUMPAD_ENTER, 13},
    {WXK_SHIFT, 16},
    {WXK_CONTROL, 17},
    {WXK_RAW_CONTROL, 17},
    {WXK_ALT, 18},
    {WXK_PAUSE, 19},
    {WXK_CAPITAL, 20},
    {WXK_ESCAPE, 27},
    {WXK_SPACE, 32},
    {WXK_NUMPAD_SPACE, 32},
    {WXK_PAGEUP, 33},
    {WXK_NUMPAD_PAGEUP, 33},
    {WXK_PAGEDOWN, 34},
    {WXK_NUMPAD_PAGEDOWN, 34},
    {WXK_END, 35},
    {WXK_NUMPAD_END, 35},
    {WXK_HOME, 36},
    {WXK_NUMPAD_HOME, 36},
    {WXK_LEFT, 37},
    {WXK_NUMPAD_LEFT, 37},
    {WXK_UP, 38},
    {WXK_NUMPAD_UP, 38},
    {WXK_RIGHT, 39},
    {WXK_NUMPAD_RIGHT, 39},
    {WXK_DOWN, 40},
    {WXK_NUMPAD_DOWN, 40},
    {WXK_SELECT, 41},
    {WXK_PRINT, 42},
    {WXK_EXECUTE, 43},
    {WXK_SNAPSHOT, 44},
    {WXK_INSERT, 45},
    {WXK_NUMPAD_INSERT, 45},
    {WXK_DELETE, 46},
    {WXK_NUMPAD_DELETE, 46},
    {WXK_HELP, 47},
    {WXK_WINDOWS_LEFT, 91},
    {WXK_WINDOWS_RIGHT, 92},
    {WXK_WINDOWS_MENU, 93},
    {WXK_NUMPAD0, 96},
    {WXK_NUMPAD1, 97},
    {WXK_NUMPAD2, 98},
    {WXK_NUMPAD3, 99},
    {WXK_NUMPAD4, 100},
    {WXK_NUMPAD5, 101},
    {WXK_NUMPAD6, 102},
    {WXK_NUMPAD7, 103},
    {WXK_NUMPAD8, 104},
    {WXK_NUMPAD9, 105},
    {WXK_MULTIPLY, 106},
    {WXK_NUMPAD_MULTIPLY, 106},
    {WXK_ADD, 107},
    {WXK_NUMPAD_ADD, 107},
    {WXK_SEPARATOR, 108},
    {WXK_NUMPAD_SEPARATOR, 108},
    {WXK_SUBTRACT, 109},
    {WXK_NUMPAD_SUBTRACT, 109},
    {WXK_DECIMAL, 110},
    {WXK_NUMPAD_DECIMAL, 110},
    {WXK_DIVIDE, 111},
    {WXK_NUMPAD_DIVIDE, 111},
    {WXK_NUMLOCK, 144},
    {WXK_SCROLL, 145},
    // The punctuation keys of a US keyboard, by the character they type.
    {';', 186},
    {':', 186},
    {'=', 187},
    {'+', 187},
    {',', 188},
    {'<', 188},
    {'-', 189},
    {'_', 189},
    {'.', 190},
    {'>', 190},
    {'/', 191},
    {'?', 191},
    {'`', 192},
    {'~', 192},
    {'[', 219},
    {'{', 219},
    {'\\', 220},
    {'|', 220},
    {']', 221},
    {'}', 221},
    {'\'', 222},
    {'"', 222},
};

}  // namespace

// Letters come out uppercase and digits as they are, so 'a' (97) gives 65, the same as 'A'.
// Function keys are counted from F1, and the table covers the rest.
int VirtualKey(int code) {
  if (code >= 'A' && code <= 'Z') return code;
  if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
  if (code >= '0' && code <= '9') return code;
  // F1 is 112 and each later function key adds one. WXK_F5 is four past WXK_F1, so it gives 116.
  if (code >= WXK_F1 && code <= WXK_F24) return 112 + (code - WXK_F1);
  // The table is scanned in order and the first pair with this code decides. A code found neither
  // in the ranges above nor in the table gives 0.
  auto it = std::find_if(std::begin(kKeys), std::end(kKeys), [code](const auto& k) { return k.first == code; });
  return it == std::end(kKeys) ? 0 : it->second;
}

// Names are written in a fixed order, each followed by a space, so Shift with a left press gives
// "Shift Left ". A button is named while held and also on the event of its own press or release.
// `twice` forces "Double", which comes last with no space after it.
std::string ShiftNames(const wxMouseEvent& e, bool twice) {
  std::string names;
  if (e.ShiftDown()) names += "Shift ";
  if (e.AltDown()) names += "Alt ";
  if (e.ControlDown()) names += "Ctrl ";
  if (e.LeftIsDown() || e.LeftDown() || e.LeftUp()) names += "Left ";
  if (e.RightIsDown() || e.RightDown() || e.RightUp()) names += "Right ";
  if (e.MiddleIsDown() || e.MiddleDown() || e.MiddleUp()) names += "Middle ";
  if (twice || e.ButtonDClick()) names += "Double";
  return names;
}

// RawControlDown reports the physical Control key, which on macOS is not Command. Key events name
// no buttons and never "Double".
std::string ShiftNames(const wxKeyEvent& e) {
  std::string names;
  if (e.ShiftDown()) names += "Shift ";
  if (e.AltDown()) names += "Alt ";
  if (e.RawControlDown()) names += "Ctrl ";
  return names;
}

}  // namespace raku
