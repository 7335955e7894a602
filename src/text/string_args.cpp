// Argument readings shared by the string families.
#include "text/string_args.h"

#include "base/numbers.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"

namespace raku {

std::int64_t IntArgOfText(Args& a, std::size_t i, std::int64_t fallback) { return IntOfText(a.Text(i), fallback); }

// Trimmed text without a leading "$" goes to StrictInteger. Hex digits are collected unsigned and
// then reinterpreted as 32-bit signed, so "$FFFFFFFF" gives -1 and "$7F" gives 127.
std::int64_t IntOfText(std::string_view text, std::int64_t fallback) {
  std::string_view s = TrimBlank(text);
  if (s.empty() || s[0] != '$') return StrictInteger(s, fallback);
  // "$" and one to eight hexadecimal digits, read as a 32-bit signed integer.
  if (s.size() < 2 || s.size() > 9) return fallback;
  std::uint32_t v = 0;
  for (char c : s.substr(1)) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      return fallback;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  return static_cast<std::int32_t>(v);
}

// Text between surrounding backquotes is copied whole character by whole character, and a doubled
// backquote inside becomes one: `a``b` gives a`b.
std::string NameArg(const Args& a, std::size_t i) {
  const std::string& raw = a.Raw(i);
  if (raw.size() < 2 || raw.front() != '`' || raw.back() != '`') return raw;
  std::string name;
  for (std::size_t k = 1; k + 1 < raw.size();) {
    std::size_t len = CharLen(raw, k);
    name.append(raw, k, len);
    if (len == 1 && raw[k] == '`' && k + 1 < raw.size() - 1 && raw[k + 1] == '`') ++k;
    k += len;
  }
  return name;
}

// r.ValueType is read from それ's Info after the value is set, so the type letter stays in step with
// the word.
void SetResultKeepType(TRakuBase& r, std::string value) {
  r.ResultWord->SetValue(std::move(value));
  r.ValueType = r.ResultWord->Info;
}

// An unquoted name of a variable is read directly, not evaluated. それ yields its value but no
// variable, so cutting it never writes back. A reserved variable fails before any cut.
CutSource ReadCutSource(TRakuBase& r, Args& a, std::size_t i) {
  CutSource src;
  const std::string& raw = a.Raw(i);
  bool quoted = !raw.empty() && (raw[0] == '`' || raw[0] == '"');
  if (!quoted) {
    THashNode* n = r.Words.FindAny(raw, false);
    if (n && n->Kind == KindVariable) {
      src.isWord = true;
      src.value = n->Value();
      if (n != r.ResultWord) {
        if (n->Reserved) Fail(Msg::ReadOnly, {raw});
        src.variable = n;
      }
      return src;
    }
  }
  src.value = a.Text(i);
  return src;
}

}  // namespace raku
