// Source preprocessing: comments removed, full-width symbols outside strings
// made ASCII, Japanese quotation brackets made string delimiters, and every
// line after the first prefixed with its 0-based line number and ":".
#pragma once
#include <string>
#include <string_view>

#include "core/messages.h"

namespace raku {

struct PreprocessError {
  Msg id;               // UnclosedBrace, UnclosedString, UnclosedRaw or UnclosedHeredoc
  std::string message;  // the full message text (Shift-JIS), excerpt filled in
  int line;             // 1-based line of the opener
};

// Returns true and fills `out` on success; false and fills `error` when a
// brace comment, string, raw string or heredoc is still open at the end.
bool Preprocess(std::string_view source, std::string& out, PreprocessError& error);

}  // namespace raku
