/*
 * Turns the UTF-8 texts listed in messages.inc into a Shift-JIS table indexed by Msg, and fills
 * their placeholders. The static_assert keeps the list and the enum the same length, so every id
 * indexes a text. The table is converted once, on the first lookup.
 */
#include "core/messages.h"

#include <vector>

#include "base/encoding.h"

namespace raku {
namespace {

const char* const kUtf8Texts[] = {
#define MSG(id, text) text,
#include "core/messages.inc"
#undef MSG
};
static_assert(sizeof kUtf8Texts / sizeof kUtf8Texts[0] == static_cast<int>(Msg::Count_));

const std::vector<std::string>& SjisTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> v;
    for (const char* t : kUtf8Texts) v.push_back(Utf8ToSjis(t));
    return v;
  }();
  return texts;
}

}  // namespace

const std::string& RawText(Msg id) { return SjisTexts()[static_cast<int>(id)]; }

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // Each %s or %d takes the next argument whatever its letter. When the arguments run out the
    // placeholder is dropped, and spare arguments are ignored, so "%s=%d" with {"a"} gives "a=".
    if (c == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd')) {
      if (next != args.end()) out.append(*next++);
      ++i;
      continue;
    }
    out.push_back(c);
    // A lead byte's trail byte is copied with it, so a trail byte 0x25 is never a placeholder.
    unsigned char u = static_cast<unsigned char>(c);
    if (((u >= 0x81 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC)) && i + 1 < format.size()) out.push_back(format[++i]);
  }
  return out;
}

std::string Text(Msg id, std::initializer_list<std::string_view> args) {
  return FormatText(RawText(id), args);
}

}  // namespace raku
