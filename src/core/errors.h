// Script errors. A handler or helper that finds bad input throws EPlain with
// the reason; the engine formats it with the file and line, logs it and
// throws ERaku. An ERaku's message is already formatted and logged.
#pragma once
#include <exception>
#include <string>

#include "core/messages.h"

namespace raku {

struct EPlain : std::exception {
  explicit EPlain(std::string m) : message(std::move(m)) {}
  const char* what() const noexcept override { return message.c_str(); }
  std::string message;  // Shift-JIS
};

struct ERaku : std::exception {
  explicit ERaku(std::string m) : message(std::move(m)) {}
  const char* what() const noexcept override { return message.c_str(); }
  std::string message;  // Shift-JIS, "[エラー] file(N行目): ..."
};

// Thrown when the program ends (おわり) in the middle of a statement, from a
// command run as a value: the rest of the statement is not read. The run
// loop stops on it; it is no error.
struct EProgramEnded {};

[[noreturn]] inline void Fail(Msg id, std::initializer_list<std::string_view> args = {}) {
  throw EPlain(Text(id, args));
}
[[noreturn]] inline void FailText(std::string text) { throw EPlain(std::move(text)); }

}  // namespace raku
