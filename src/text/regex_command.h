// The command strings of the regular-expression commands, read by characters
// of Shift-JIS text: m/pattern/flags, s/pattern/replacement/flags and
// tr/search/replacement/flags (y as a synonym of tr). Pure: no engine here,
// only the parts of a command, its replacement text and the lists of tr.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace raku {

enum class RegexOp { Match, Subst, Trans };

// Why a command string could not be read.
enum class RegexSyntax {
  Ok,
  NotSubstitution,     // 置換 wants s/…/…/
  NotTransliteration,  // 入換 wants tr/…/…/ or y/…/…/
  Unterminated,        // a part without its closing delimiter
  UnknownFlag,         // `detail` holds the flag
  ReversedRange,       // `detail` holds the range as written, e.g. "z-a"
};

struct RegexParseError {
  RegexSyntax code = RegexSyntax::Ok;
  std::string detail;
};

struct RegexCommand {
  RegexOp op = RegexOp::Match;
  // m and s: the pattern, a backslash before the delimiter already taken
  // for the delimiter. tr: the search list as written.
  std::string pattern;
  // s: the replacement as written; tr: the replacement list as written.
  std::string replacement;
  // m and s
  bool ignoreCase = false;  // i
  bool multiLine = false;   // m: ^ and $ at every line
  bool singleLine = false;  // s: "." matches a line feed too
  bool extended = false;    // x
  bool global = false;      // g (s only)
  // tr
  bool complement = false;            // c
  bool deleteFound = false;           // d
  bool squeeze = false;               // s
  std::vector<unsigned> searchList;   // character codes, ranges expanded
  std::vector<unsigned> replaceList;  // likewise
};

// The expression of a match or a split: an m-command only when the whole of
// it reads as one (m, a delimiter, the pattern, the closing delimiter and
// nothing after it but valid flags); anything else is itself the pattern,
// with no flags.
RegexCommand ParseMatchExpression(std::string_view expr);

// A substitution command s/pattern/replacement/flags (flags i, m, s, x, g).
bool ParseSubstCommand(std::string_view cmd, RegexCommand& out, RegexParseError& err);

// A transliteration command tr/search/replacement/flags or y/…/…/ (flags c,
// d, s); the lists are expanded into searchList and replaceList.
bool ParseTransCommand(std::string_view cmd, RegexCommand& out, RegexParseError& err);

// ---- replacement text

// A piece of a replacement: literal text, or the text of a group (0 is the
// whole match).
struct ReplacementPart {
  std::string text;
  int group = -1;
};

// $1–$9, ${n}, $& and \1–\9 refer to groups; \\ \$ \t \n \r are escapes (\n
// is a line feed); a backslash before any other character stands for that
// character, a "$" that refers to nothing is itself.
std::vector<ReplacementPart> ParseReplacement(std::string_view repl);

// ---- transliteration

// The code of the character at byte i: its byte, or lead × 256 + trail.
unsigned CharCodeAt(std::string_view s, std::size_t i);

// Expands a tr list: ranges a-z by character code (only codes that are
// characters of the code page count), escapes \\ \- \n \t \r, a "-" at
// either end is itself. False with ReversedRange for a range such as z-a.
bool ExpandTransList(std::string_view list, std::vector<unsigned>& codes, RegexParseError& err);

// Applies a parsed tr command as Perl does: the n-th character of the search
// list becomes the n-th of the replacement list, a shorter replacement list
// repeats its last character, an empty one equals the search list (unless
// d); c takes every character not in the search list, d deletes found
// characters that have no replacement, s squeezes a run of characters that
// became the same character into one.
std::string Transliterate(std::string_view text, const RegexCommand& cmd);

}  // namespace raku
