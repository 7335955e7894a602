/*
 * Picks folder names out of a Unix-style LIST listing. Each line is split into blank-separated
 * words, and a line whose first word starts with 'd' gives its last word. A non-empty wildcard
 * filter keeps only matching names, and the names are joined with CR LF.
 */
#include "net/ftp_listing.h"

#include <strings.h>

#include <vector>

#include "base/sjis.h"
#include "text/wildcard.h"

namespace raku {

namespace {

// Splits on spaces and tabs only. Runs of blanks give no empty words.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace

std::string FolderNamesOfListing(std::string_view listing, std::string_view filter) {
  std::vector<std::string> lines;
  SplitLines(listing, lines);
  std::string out;
  for (const std::string& line : lines) {
    std::vector<std::string_view> words = Words(line);
    if (words.empty()) continue;
    // A "total 12" header line is skipped, with the word matched in any case.
    if (words[0].size() == 5 && strncasecmp(words[0].data(), "total", 5) == 0) continue;
    if (words[0][0] != 'd') continue;
    std::string_view name = words.back();
    if (!filter.empty() && !WildMatch(filter, name)) continue;
    out.append(name);
    out += "\r\n";
  }
  return TrimBlankStr(out);
}

}  // namespace raku
