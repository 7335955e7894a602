// The text that names a database to connect to: "Key=Value;" pairs as
// "DB接続" builds them and "DB詳細接続" takes them.
#pragma once
#include <map>
#include <string>
#include <string_view>

namespace raku {

// Keys are kept in lower case (ASCII letters only: keys are ASCII) with
// blanks around them trimmed; a value may be enclosed in double or single
// quotes (the quote doubled inside stands for itself), which keeps its ";"
// and blanks; an unquoted value is trimmed. A later key replaces an earlier
// one; a part without "=" or with an empty key is ignored. False when a
// quoted value is not closed.
bool ParseConnectionString(std::string_view text, std::map<std::string, std::string>& out);

// The value of the first of `keys` (lower case) present, or "".
std::string ConnectionValue(const std::map<std::string, std::string>& parts, std::initializer_list<const char*> keys);

}  // namespace raku
