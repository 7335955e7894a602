// The coordinate arguments of the window and drawing commands: "(x,y)".
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace raku {

class TRakuBase;
class Args;

// Reads argument `i` as a list of numbers: a name stands for its variable's
// value, back quotes and one pair of enclosing parentheses are dropped, the
// inside is split at its top-level commas and each piece is computed and
// truncated toward zero.
std::vector<std::int64_t> ReadCoordinates(TRakuBase& r, Args& a, std::size_t i);
// The same for a text ("(x,y)", back quotes and parentheses optional).
std::vector<std::int64_t> CoordinatesOfText(TRakuBase& r, std::string_view text);
// A rectangle "(x1,y1,x2,y2)": missing values are 0, more than four fail.
std::array<int, 4> ReadRect(TRakuBase& r, Args& a, std::size_t i);
// Up to four coordinates as a rectangle (missing ones 0); more fail.
std::array<int, 4> RectOfCoordinates(const std::vector<std::int64_t>& v);
// The same, requiring exactly two values (座標の指定エラー otherwise).
void ReadPoint(TRakuBase& r, Args& a, std::size_t i, int& x, int& y);

}  // namespace raku
