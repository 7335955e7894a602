// Small text helpers shared by output commands.
#pragma once
#include <string>
#include <string_view>

namespace raku {

class TRakuBase;

// The first `limit` bytes of text, never splitting a double-byte character.
std::string CutBytes(std::string_view text, std::size_t limit);
// Tabs become blanks up to the next multiple of `width` columns (a
// double-byte character counts two); CR, LF, CR LF, LF CR, CR CR and LF LF
// each become one CR LF.
std::string ExpandTabs(std::string_view text, int width);
// The value of "タブ文字の個数" (8 when it is not set or not a positive number).
int TabWidth(TRakuBase& r);

}  // namespace raku
