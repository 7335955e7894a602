/*
 * Splits "Key=Value;" text into a map of lower-cased keys in one left-to-right scan, with Trim
 * removing blanks at the ends of keys and unquoted values; ConnectionValue then looks keys up in
 * the order given.
 */
#include "automation/connection_string.h"

#include <cctype>

namespace raku {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

bool ParseConnectionString(std::string_view text, std::map<std::string, std::string>& out) {
  std::size_t i = 0;
  while (i < text.size()) {
    // The key runs to "=" or ";".
    std::size_t keyStart = i;
    while (i < text.size() && text[i] != '=' && text[i] != ';') ++i;
    std::string key = Trim(text.substr(keyStart, i - keyStart));
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // At the end of the text or at a ";" the part has no value and is skipped; stepping past the
    // end just ends the loop.
    if (i >= text.size() || text[i] == ';') {
      ++i;  // a part without a value
      continue;
    }
    ++i;  // "="
    while (i < text.size() && IsBlank(text[i])) ++i;
    std::string value;
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
      char quote = text[i++];
      bool closed = false;
      while (i < text.size()) {
        // A doubled quote stands for one, so 'it''s' reads as it's.
        if (text[i] == quote) {
          if (i + 1 < text.size() && text[i + 1] == quote) {
            value += quote;
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += text[i++];
      }
      // A false return leaves pairs parsed earlier already stored in out.
      if (!closed) return false;
      // Anything between the closing quote and ";" is dropped.
      while (i < text.size() && text[i] != ';') ++i;
    } else {
      // Shift-JIS never has ";" (0x3B) as a trail byte.
      std::size_t valueStart = i;
      while (i < text.size() && text[i] != ';') ++i;
      value = Trim(text.substr(valueStart, i - valueStart));
    }
    if (i < text.size()) ++i;  // ";"
    // A repeated key overwrites the earlier one, so "a=1;A=2" leaves a as 2.
    if (!key.empty()) out[key] = value;
  }
  return true;
}

std::string ConnectionValue(const std::map<std::string, std::string>& parts, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    // A key that is present with an empty value still ends the search and gives "".
    auto it = parts.find(k);
    if (it != parts.end()) return it->second;
  }
  return "";
}

}  // namespace raku
