// The one-dimensional array commands and their statistics.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/registry.h"

namespace raku {

extern const Family kArrayFamily;

// Case-insensitive order of ソート: ASCII letters compare without case,
// everything else by its bytes (double-byte characters by their code).
bool SortLess(std::string_view a, std::string_view b);
// Every line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace raku
