/*
 * Keeps one small signed value per name of kArchiverOptionNames, filled from blank-separated
 * option tokens. Parse and the typed accessors look names up with Find. IndexOf aborts on an
 * unlisted name instead of returning npos.
 */
#include "archive/archive_options.h"

#include <cstdlib>

#include "base/sjis.h"

namespace raku {

std::size_t TArchiverOptions::Find(std::string_view name) {
  for (std::size_t i = 0; i < kArchiverOptionNames.size(); ++i)
    if (kArchiverOptionNames[i] == name) return i;
  return std::string_view::npos;
}

std::size_t TArchiverOptions::IndexOf(std::string_view name) {
  std::size_t i = Find(name);
  if (i == std::string_view::npos) std::abort();  // the code asked for a name outside the list
  return i;
}

void TArchiverOptions::Parse(std::string_view text) {
  std::size_t cursor = 0;
  while (cursor < text.size()) {
    std::size_t space = text.find(' ', cursor);
    if (space == std::string_view::npos) space = text.size();
    std::string_view token = TrimBlank(text.substr(cursor, space - cursor));
    cursor = space + 1;
    if (token.empty()) continue;
    // Example: "-jsb2" loses its "-", its last character '2' is the value, and "jsb" is looked up,
    // which finds position 28. "-x10" looks up "x1", which is not listed, so the token is skipped.
    if (token.front() == '-') token.remove_prefix(1);
    if (token.empty()) continue;
    char last = token.back();
    if (last < '0' || last > '9') continue;
    std::size_t i = Find(token.substr(0, token.size() - 1));
    if (i == std::string_view::npos) continue;
    values_[i] = static_cast<std::int8_t>(last - '0');
  }
}

}  // namespace raku
