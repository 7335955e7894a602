// The calculator's operand.
#pragma once
#include <cstdint>
#include <string>

namespace raku {

struct TStrNum {
  std::string Str;
  long double Num = 0;
  std::uint8_t Kind = 2;  // 0 text, 1 number, 2 nothing yet, 3 operator token
  // A computed number gets its text only when something reads the text.
  bool StrPending = false;
};

}  // namespace raku
