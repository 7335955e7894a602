// Full-width to ASCII conversion of the source text (the preprocessor's table)
// and of number texts.
#pragma once
#include <string>
#include <string_view>

namespace raku {

// The ASCII replacement of the double-byte character with code `code`
// (lead * 256 + trail) outside strings, or nullptr when it is not converted.
// Most map to one character; ≠ ≦ ≧ map to two ("<>", "<=", ">=").
const char* SourceCharReplacement(unsigned code);

// Converts every character of `text` that the source table converts
// (full-width letters, digits, symbols, the ideographic space, 「」『』...)
// and the half-width ｢ ｣ to their ASCII forms; everything else is copied.
std::string ConvertSourceChars(std::string_view text);

}  // namespace raku
