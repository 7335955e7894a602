// The message table: every text the system shows, looked up by its id.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace raku {

enum class Msg : int {
#define MSG(id, text) id,
#include "core/messages.inc"
#undef MSG
  Count_
};

// The message in Shift-JIS with %s and %d filled from `args` (Shift-JIS) in order.
std::string Text(Msg id, std::initializer_list<std::string_view> args = {});
// The raw Shift-JIS text of a message, placeholders unfilled.
const std::string& RawText(Msg id);
// Fills %s and %d placeholders of a Shift-JIS format in order.
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace raku
