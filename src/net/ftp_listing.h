// Reading a server's detailed (LIST) listing.
#pragma once
#include <string>
#include <string_view>

namespace raku {

// The folder names of a Unix-style listing (Shift-JIS), one per line: lines
// whose first word begins with "d", except a "total" line, give their last
// word; with a non-empty `filter` only names matching it as a wildcard
// pattern are kept. The result is trimmed.
std::string FolderNamesOfListing(std::string_view listing, std::string_view filter);

}  // namespace raku
