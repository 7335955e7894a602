/*
 * Reads the command strings of m, s and tr/y into a RegexCommand, splits an s replacement into
 * literal and group pieces, and applies a tr command to Shift-JIS text. ReadParts finds the
 * delimiter after the command letter and calls ReadPart once per part; ReadRegexFlags, or the tr
 * flag loop, then reads whatever follows the last part. ParseTransCommand expands both tr lists
 * into code vectors through ExpandTransList, and Transliterate works from those vectors and the c,
 * d and s flags, not from the lists as written. Every scan steps by CharLen, so a two-byte
 * character is never split.
 */
#include "text/regex_command.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "base/sjis.h"

namespace raku {

namespace {

// Any ASCII punctuation but the backslash may delimit the parts.
bool IsDelimiter(char c) {
  // The unsigned byte keeps lead bytes and half-width kana (0x80 and up) out of the range test.
  // For example, '#' (0x23) passes, while 'a', '5' and a blank fail.
  unsigned char u = static_cast<unsigned char>(c);
  return u > 0x20 && u < 0x7F && !(u >= '0' && u <= '9') && !(u >= 'A' && u <= 'Z') && !(u >= 'a' && u <= 'z') &&
         c != '\\';
}

// Only the four bracket pairs differ; any other delimiter closes itself, so "s#a#b#" reads with
// '#' on both sides.
char ClosingOf(char open) {
  switch (open) {
    case '(':
      return ')';
    case '[':
      return ']';
    case '{':
      return '}';
    case '<':
      return '>';
    default:
      return open;
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads one part after its opening delimiter up to the closing one, which is
// skipped. Bracket pairs nest as in Perl; a backslash before either delimiter
// stands for that delimiter; any other backslash pair stays as written (so
// "\\/" ends at the slash). Two-byte characters are taken whole: their
// trail byte is never a backslash or a delimiter.
bool ReadPart(std::string_view s, std::size_t& i, char open, char close, std::string& out) {
  // depth counts inner opening brackets not yet closed and stays 0 when open equals close. Reading
  // "a(b)c)" after "(": the inner "(" raises it to 1, the first ")" lowers it to 0 and is kept,
  // and the last ")" ends the part, which is "a(b)c".
  int depth = 0;
  while (i < s.size()) {
    std::size_t len = CharLen(s, i);
    if (len == 2) {
      out.append(s.substr(i, 2));
      i += 2;
      continue;
    }
    char c = s[i];
    // A backslash as the very last byte takes the plain path below and stays as itself. The
    // escaped character is measured with CharLen, so a two-byte character after a backslash is
    // copied whole along with the backslash.
    if (c == '\\' && i + 1 < s.size()) {
      std::size_t next = CharLen(s, i + 1);
      if (next == 1 && (s[i + 1] == open || s[i + 1] == close)) {
        out += s[i + 1];
      } else {
        out.append(s.substr(i, 1 + next));
      }
      i += 1 + next;
      continue;
    }
    ++i;
    // i has already moved past the closing delimiter, so it is consumed but never appended to the
    // part.
    if (c == close && depth == 0) return true;
    if (open != close) {
      if (c == open) ++depth;
      if (c == close) --depth;
    }
    out += c;
  }
  // The text ended before the closing delimiter: the part is unterminated.
  return false;
}

// Reads `count` parts starting at the first delimiter at s[i]. After a
// bracketed part the next one has delimiters of its own, blanks may stand
// between (s{a} {b}). `noStart` tells that no delimiter follows the command
// letter at all.
bool ReadParts(std::string_view s, std::size_t& i, int count, std::vector<std::string>& parts, bool& noStart) {
  noStart = false;
  // noStart lets callers tell "s" or "sx…" (no command at all) apart from a command with an
  // unterminated part.
  if (i >= s.size() || CharLen(s, i) != 1 || !IsDelimiter(s[i])) {
    noStart = true;
    return false;
  }
  char open = s[i];
  char close = ClosingOf(open);
  ++i;
  for (int p = 0; p < count; ++p) {
    std::string part;
    if (!ReadPart(s, i, open, close, part)) return false;
    parts.push_back(std::move(part));
    // With one character as both delimiters, the close of one part is the opening of the next
    // (s/a/b/), so nothing more is read. Bracket forms need a fresh opening, which may be a
    // different pair, as in s{a}<b>.
    if (p + 1 < count && open != close) {
      while (i < s.size() && IsBlank(s[i])) ++i;
      if (i >= s.size() || CharLen(s, i) != 1 || !IsDelimiter(s[i])) return false;
      open = s[i];
      close = ClosingOf(open);
      ++i;
    }
  }
  return true;
}

// Sets the flags of an m or s command; false (with the flag) on any other.
bool ReadRegexFlags(std::string_view flags, bool allowGlobal, RegexCommand& out, RegexParseError& err) {
  for (std::size_t i = 0; i < flags.size(); i += CharLen(flags, i)) {
    // A two-byte flag maps to '\0', falls to default and is reported whole through CharAt.
    switch (CharLen(flags, i) == 1 ? flags[i] : '\0') {
      case 'i':
        out.ignoreCase = true;
        break;
      case 'm':
        out.multiLine = true;
        break;
      case 's':
        out.singleLine = true;
        break;
      case 'x':
        out.extended = true;
        break;
      case 'g':
        // On a match it changes nothing: the first match is the result.
        if (allowGlobal) out.global = true;
        break;
      default:
        err = {RegexSyntax::UnknownFlag, std::string(CharAt(flags, i))};
        return false;
    }
  }
  return true;
}

// A one-byte code counts unless it is a lead byte; a two-byte code needs a lead byte and a trail
// in 0x40–0xFC other than 0x7F. For example, 0x8140 counts and 0x817F does not.
bool IsCharacterCode(unsigned code) {
  if (code < 0x100) return !IsLeadByte(static_cast<unsigned char>(code));
  unsigned lead = code >> 8, trail = code & 0xFF;
  return code <= 0xFFFF && IsLeadByte(static_cast<unsigned char>(lead)) && trail >= 0x40 && trail <= 0xFC &&
         trail != 0x7F;
}

// Writes the high byte first, so 0x82A0 gives 0x82 0xA0; a code below 0x100 gives one byte.
void AppendCode(std::string& out, unsigned code) {
  if (code >= 0x100) out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
}

}  // namespace

RegexCommand ParseMatchExpression(std::string_view expr) {
  RegexCommand cmd;
  // The result is built in a separate `parsed` so a failure at any step discards it: "m/a/q"
  // (unknown flag) and "my" both become plain patterns exactly as written.
  if (!expr.empty() && expr[0] == 'm') {
    std::size_t i = 1;
    std::vector<std::string> parts;
    bool noStart = false;
    RegexCommand parsed;
    RegexParseError err;
    if (ReadParts(expr, i, 1, parts, noStart) && ReadRegexFlags(expr.substr(i), false, parsed, err)) {
      parsed.pattern = std::move(parts[0]);
      return parsed;
    }
  }
  cmd.pattern = std::string(expr);
  return cmd;
}

bool ParseSubstCommand(std::string_view cmd, RegexCommand& out, RegexParseError& err) {
  // Reset first, so the flags and lists of an earlier command never carry over into this one.
  out = RegexCommand{};
  out.op = RegexOp::Subst;
  if (cmd.empty() || cmd[0] != 's') {
    err = {RegexSyntax::NotSubstitution, ""};
    return false;
  }
  std::size_t i = 1;
  std::vector<std::string> parts;
  bool noStart = false;
  if (!ReadParts(cmd, i, 2, parts, noStart)) {
    err = {noStart ? RegexSyntax::NotSubstitution : RegexSyntax::Unterminated, ""};
    return false;
  }
  if (!ReadRegexFlags(cmd.substr(i), true, out, err)) return false;
  out.pattern = std::move(parts[0]);
  out.replacement = std::move(parts[1]);
  return true;
}

bool ParseTransCommand(std::string_view cmd, RegexCommand& out, RegexParseError& err) {
  out = RegexCommand{};
  out.op = RegexOp::Trans;
  std::size_t i;
  // "tr" is tried before "y", and the start index skips the whole command word.
  if (cmd.substr(0, 2) == "tr") {
    i = 2;
  } else if (!cmd.empty() && cmd[0] == 'y') {
    i = 1;
  } else {
    err = {RegexSyntax::NotTransliteration, ""};
    return false;
  }
  std::vector<std::string> parts;
  bool noStart = false;
  if (!ReadParts(cmd, i, 2, parts, noStart)) {
    err = {noStart ? RegexSyntax::NotTransliteration : RegexSyntax::Unterminated, ""};
    return false;
  }
  std::string_view flags = cmd.substr(i);
  for (std::size_t k = 0; k < flags.size(); k += CharLen(flags, k)) {
    switch (CharLen(flags, k) == 1 ? flags[k] : '\0') {
      case 'c':
        out.complement = true;
        break;
      case 'd':
        out.deleteFound = true;
        break;
      case 's':
        out.squeeze = true;
        break;
      default:
        err = {RegexSyntax::UnknownFlag, std::string(CharAt(flags, k))};
        return false;
    }
  }
  out.pattern = std::move(parts[0]);
  out.replacement = std::move(parts[1]);
  // A failure in the search list stops before the replacement list is expanded; err is then set by
  // ExpandTransList.
  return ExpandTransList(out.pattern, out.searchList, err) && ExpandTransList(out.replacement, out.replaceList, err);
}

std::vector<ReplacementPart> ParseReplacement(std::string_view repl) {
  std::vector<ReplacementPart> parts;
  std::string literal;
  // Flushes the pending literal before adding a group piece, so the pieces keep the order of the
  // text. The clear() leaves the moved-from string empty for reuse.
  auto group = [&](int n) {
    if (!literal.empty()) parts.push_back({std::move(literal), -1});
    literal.clear();
    parts.push_back({"", n});
  };
  std::size_t i = 0;
  while (i < repl.size()) {
    std::size_t len = CharLen(repl, i);
    char c = repl[i];
    // A two-byte character, any byte other than "$" or "\", and a final "$" or "\" with nothing
    // after it are all copied as literal text.
    if (len == 2 || (c != '$' && c != '\\') || i + 1 >= repl.size()) {
      literal.append(repl.substr(i, len));
      i += len;
      continue;
    }
    char n = repl[i + 1];
    if (c == '$') {
      if (n == '&') {
        group(0);
        i += 2;
      } else if (n >= '1' && n <= '9') {
        group(n - '0');
        i += 2;
      } else if (n == '{') {
        std::size_t k = i + 2;
        long long number = 0;
        while (k < repl.size() && repl[k] >= '0' && repl[k] <= '9') {
          // The cap keeps a long digit run from overflowing: ${99999999999} becomes group INT_MAX.
          number = std::min<long long>(number * 10 + (repl[k] - '0'), INT_MAX);
          ++k;
        }
        // "${}" and "${12" with no "}" leave the "$" literal and resume at "{", which is then
        // copied as text.
        if (k > i + 2 && k < repl.size() && repl[k] == '}') {
          group(static_cast<int>(number));
          i = k + 1;
        } else {
          literal += '$';
          ++i;
        }
      } else {
        literal += '$';
        ++i;
      }
      continue;
    }
    // A backslash.
    std::size_t nlen = CharLen(repl, i + 1);
    // A backslash before a two-byte character gives that character without the backslash; "\\" and
    // "\$" reach the last branch and give the escaped character itself.
    if (nlen == 2) {
      literal.append(repl.substr(i + 1, 2));
    } else if (n >= '1' && n <= '9') {
      group(n - '0');
    } else if (n == 't') {
      literal += '\t';
    } else if (n == 'n') {
      literal += '\n';
    } else if (n == 'r') {
      literal += '\r';
    } else {
      literal += n;
    }
    i += 1 + nlen;
  }
  if (!literal.empty()) parts.push_back({std::move(literal), -1});
  return parts;
}

unsigned CharCodeAt(std::string_view s, std::size_t i) {
  return CharLen(s, i) == 2 ? CharCode(s, i) : static_cast<unsigned char>(s[i]);
}

bool ExpandTransList(std::string_view list, std::vector<unsigned>& codes, RegexParseError& err) {
  // First the characters with their escapes resolved, each marked when it
  // was a plain "-" (a range sign).
  struct Item {
    // from and to are byte offsets in `list`, used only for the ReversedRange detail.
    unsigned code;
    bool dash;
    std::size_t from, to;  // where it was written
  };
  std::vector<Item> items;
  for (std::size_t i = 0; i < list.size();) {
    std::size_t start = i;
    std::size_t len = CharLen(list, i);
    unsigned code = CharCodeAt(list, i);
    // Tested on the first byte, so an escaped "\-" is a literal dash and never a range sign.
    bool dash = len == 1 && list[i] == '-';
    if (len == 1 && list[i] == '\\' && i + 1 < list.size()) {
      std::size_t nlen = CharLen(list, i + 1);
      code = CharCodeAt(list, i + 1);
      if (nlen == 1) {
        char n = list[i + 1];
        if (n == 'n') code = '\n';
        if (n == 't') code = '\t';
        if (n == 'r') code = '\r';
      }
      len = 1 + nlen;
    }
    i += len;
    items.push_back({code, dash, start, i});
  }
  codes.clear();
  for (std::size_t k = 0; k < items.size(); ++k) {
    // A range needs an item on each side of the dash, so a dash at either end is itself. "a-c"
    // gives 0x61, 0x62 and 0x63; in "a-b-c" the second dash follows a finished range and is
    // itself.
    if (k + 2 < items.size() && items[k + 1].dash) {
      unsigned lo = items[k].code, hi = items[k + 2].code;
      if (lo > hi) {
        err = {RegexSyntax::ReversedRange, std::string(list.substr(items[k].from, items[k + 2].to - items[k].from))};
        return false;
      }
      // Both ends are always kept; codes between them that are no character are skipped. From
      // 0x81FC to 0x8240, only 0x81FC and 0x8240 are kept.
      for (unsigned c = lo; c <= hi; ++c) {
        if (IsCharacterCode(c) || c == lo || c == hi) codes.push_back(c);
      }
      k += 2;
      continue;
    }
    codes.push_back(items[k].code);
  }
  return true;
}

std::string Transliterate(std::string_view text, const RegexCommand& cmd) {
  // Position of each character in the search list (its first place counts).
  std::unordered_map<unsigned, std::size_t> place;
  // emplace keeps the first index of a repeated character, so "tr/aa/xy/" maps a to x.
  for (std::size_t k = 0; k < cmd.searchList.size(); ++k) place.emplace(cmd.searchList[k], k);
  std::vector<unsigned> sortedSearch;
  if (cmd.complement) {
    for (const auto& entry : place) sortedSearch.push_back(entry.first);
    std::sort(sortedSearch.begin(), sortedSearch.end());
  }
  // With no replacement list and no d, each found character maps to itself, so the command only
  // counts or squeezes.
  const std::vector<unsigned>& repl = cmd.replaceList.empty() && !cmd.deleteFound ? cmd.searchList : cmd.replaceList;
  bool identity = cmd.replaceList.empty() && !cmd.deleteFound;

  std::string out;
  out.reserve(text.size());
  bool haveLast = false;  // the character written last came from the list
  unsigned last = 0;
  for (std::size_t i = 0; i < text.size(); i += CharLen(text, i)) {
    unsigned code = CharCodeAt(text, i);
    bool found;
    std::size_t index = 0;
    if (cmd.complement) {
      found = !place.count(code);
      // The complement counts in code order, as the list of every other code.
      if (found)
        index = code - (std::lower_bound(sortedSearch.begin(), sortedSearch.end(), code) - sortedSearch.begin());
    } else {
      auto it = place.find(code);
      found = it != place.end();
      if (found) index = it->second;
    }
    if (!found) {
      out.append(text.substr(i, CharLen(text, i)));
      haveLast = false;
      continue;
    }
    unsigned to;
    if (identity) {
      to = code;
    } else if (index < repl.size()) {
      to = repl[index];
    } else if (cmd.deleteFound || repl.empty()) {
      continue;  // deleted; a run goes on across it
    } else {
      to = repl.back();
    }
    // The squeeze compares translated codes, and a character outside the search list clears
    // haveLast, so "aXa" keeps both a's.
    if (cmd.squeeze && haveLast && last == to) continue;
    AppendCode(out, to);
    haveLast = true;
    last = to;
  }
  return out;
}

}  // namespace raku
