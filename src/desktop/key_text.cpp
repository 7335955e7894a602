/*
 * Turns a Shift-JIS key text into key strokes. ReadKeyText builds a KeyTextReader, whose ReadAll
 * calls ReadItem until the text is used up. ReadItem consumes one character or construct and
 * appends strokes to out_, recursing for groups and for the item under a modifier, and hands
 * braces to ReadBraces. Named keys resolve through FindNamedKey to vk numbers, and characters
 * become code points through SjisToUtf8 and CodePoint.
 */
#include "desktop/key_text.h"

#include <cctype>
#include <string>

#include "base/encoding.h"
#include "base/sjis.h"

namespace raku {

namespace {

struct NamedKey {
  const char* name;
  int virtualKey;
};

// Input is upper-cased before matching, so entries must be upper case; several aliases share one
// key, as ESC and ESCAPE or BS, BKSP and BACKSPACE.
constexpr NamedKey kNamedKeys[] = {
    {"CAPSLOCK", vk::CapsLock},
    {"NUMLOCK", vk::NumLock},
    {"SCROLLOCK", vk::ScrollLock},
    {"ESCAPE", vk::Escape},
    {"ESC", vk::Escape},
    {"ENTER", vk::Enter},
    {"HELP", vk::Help},
    {"PRTSC", vk::PrintScreen},
    {"TAB", vk::Tab},
    {"BREAK", vk::Break},
    {"CLEAR", vk::Clear},
    {"BACKSPACE", vk::Backspace},
    {"BS", vk::Backspace},
    {"BKSP", vk::Backspace},
    {"DELETE", vk::Delete},
    {"DEL", vk::Delete},
    {"INSERT", vk::Insert},
    {"LEFT", vk::Left},
    {"RIGHT", vk::Right},
    {"UP", vk::Up},
    {"DOWN", vk::Down},
    {"PGUP", vk::PageUp},
    {"PGDN", vk::PageDown},
    {"HOME", vk::Home},
    {"END", vk::End},
    {"IME", vk::Ime},
};

// Returns 0 on no match. Outside the table, F with one or two digits from 1 to 16 maps onto the F
// keys: "f12" gives vk::F1 + 11 = 123, while "F0" and "F17" give 0.
int FindNamedKey(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const NamedKey& k : kNamedKeys)
    if (upper == k.name) return k.virtualKey;
  if (upper.size() >= 2 && upper[0] == 'F') {
    std::string digits = upper.substr(1);
    if (digits.size() <= 2 && std::isdigit(static_cast<unsigned char>(digits[0])) &&
        (digits.size() == 1 || std::isdigit(static_cast<unsigned char>(digits[1])))) {
      int n = std::stoi(digits);
      if (n >= 1 && n <= 16) return vk::F1 + n - 1;
    }
  }
  return 0;
}

// The code point of the UTF-8 text of one character.
char32_t CodePoint(std::string_view utf8) {
  // Empty or truncated text yields 0, which ReadItem takes as nothing to type.
  if (utf8.empty()) return 0;
  auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(utf8[i])); };
  if (b(0) < 0x80) return b(0);
  if (b(0) < 0xE0 && utf8.size() >= 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  if (b(0) < 0xF0 && utf8.size() >= 3) return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  if (utf8.size() >= 4) return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  return 0;
}

class KeyTextReader {
 public:
  explicit KeyTextReader(std::string_view text) : text_(text) {}

  // A ')' with no open group only ends one ReadItem call, so at top level it is skipped and
  // reading goes on.
  std::vector<KeyStroke> ReadAll() {
    while (at_ < text_.size()) ReadItem();
    return std::move(out_);
  }

 private:
  // One item; false at the end of a group (or of the text).
  bool ReadItem() {
    if (at_ >= text_.size()) return false;
    std::size_t len = CharLen(text_, at_);
    char c = text_[at_];
    // A two-byte Shift-JIS character is typed as its code point.
    if (len == 2) {
      std::string utf8 = SjisToUtf8(text_.substr(at_, 2));
      at_ += 2;
      if (char32_t cp = CodePoint(utf8)) out_.push_back({KeyStroke::Character, 0, cp});
      return true;
    }
    ++at_;
    switch (c) {
      case ')':
        return false;
      case '(':
        while (ReadItem()) {
        }
        return true;
      case '~':
        out_.push_back({KeyStroke::Named, vk::Enter});
        return true;
      case '+':
      case '^':
      case '%': {
        Modifier m = c == '+' ? Modifier::Shift : c == '^' ? Modifier::Control : Modifier::Alt;
        out_.push_back({KeyStroke::Hold, 0, 0, m});
        // The modifier is held over exactly one item, which may be a whole group. At the end of
        // the text the hold and release are still pushed, with nothing between them.
        ReadItem();
        out_.push_back({KeyStroke::Release, 0, 0, m});
        return true;
      }
      case '{':
        ReadBraces();
        return true;
      default:
        out_.push_back({KeyStroke::Character, 0, static_cast<unsigned char>(c)});
        return true;
    }
  }

  // After "{": "name}" or "name count}"; "}}" is the "}" key.
  void ReadBraces() {
    // The search starts one past the opening, so the first character inside may itself be '}':
    // "{}}" reads the '}' key. With nothing after '{', the text ends.
    std::size_t close = text_.find('}', at_ == text_.size() ? at_ : at_ + 1);
    if (close == std::string_view::npos) {
      at_ = text_.size();
      return;
    }
    std::string_view inside = text_.substr(at_, close - at_);
    at_ = close + 1;
    int count = 1;
    if (std::size_t blank = inside.find(' '); blank != std::string_view::npos) {
      std::string digits(inside.substr(blank + 1));
      // The count stops at the first non-digit and is capped at 10000. "{TAB 3}" sends TAB three
      // times; "{TAB x}" leaves the count at 0 and sends nothing.
      count = 0;
      for (char d : digits) {
        if (!std::isdigit(static_cast<unsigned char>(d))) break;
        count = std::min(count * 10 + (d - '0'), 10000);
      }
      inside = inside.substr(0, blank);
    }
    KeyStroke stroke{KeyStroke::Named};
    if (int key = FindNamedKey(inside)) {
      stroke.virtualKey = key;
    } else if (inside.size() == 1 || (inside.size() == 2 && CharLen(inside, 0) == 2)) {
      stroke = {KeyStroke::Character, 0, CodePoint(SjisToUtf8(inside))};
    } else {
      return;  // neither a name nor a character: nothing is sent
    }
    for (int i = 0; i < count; ++i) out_.push_back(stroke);
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::vector<KeyStroke> out_;
};

}  // namespace

std::vector<KeyStroke> ReadKeyText(std::string_view sjis) { return KeyTextReader(sjis).ReadAll(); }

}  // namespace raku
