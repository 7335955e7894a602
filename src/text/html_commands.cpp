#include "text/html_commands.h"

#include <vector>

#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "text/xml_model.h"

namespace raku {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// A character that may follow a tag's name; the end of the text closes a tag
// too.
bool EndsTagName(std::string_view s, std::size_t i) {
  if (i >= s.size()) return true;
  char c = s[i];
  return IsXmlSpace(c) || c == '>' || c == '/';
}

// "<name" (ASCII case aside) followed by a character that ends a tag's name
// starts at i; `close` asks for "</name".
bool TagAt(std::string_view s, std::size_t i, std::string_view name, bool close) {
  if (s[i] != '<') return false;
  std::size_t n = i + 1;
  if (close) {
    if (n >= s.size() || s[n] != '/') return false;
    ++n;
  }
  if (n + name.size() > s.size() || !EqualNoCase(s.substr(n, name.size()), name)) return false;
  return EndsTagName(s, n + name.size());
}

// Where the tag starting at i ends (after its ">", or the end of the text).
std::size_t TagEnd(std::string_view s, std::size_t i) {
  std::size_t e = FindFrom(s, ">", i);
  return e == kNone ? s.size() : e + 1;
}

bool SelfClosing(std::string_view s, std::size_t tagEnd) {
  return tagEnd >= 2 && s[tagEnd - 1] == '>' && s[tagEnd - 2] == '/';
}

// After the start tag ending at `from`, the end of the matching end tag
// (nested elements of the same name counted), or kNone.
std::size_t MatchingEnd(std::string_view s, std::size_t from, std::string_view name) {
  std::size_t depth = 1;
  for (std::size_t p = FindFrom(s, "<", from); p != kNone; p = FindFrom(s, "<", p + 1)) {
    if (TagAt(s, p, name, false)) {
      if (!SelfClosing(s, TagEnd(s, p))) ++depth;
    } else if (TagAt(s, p, name, true)) {
      if (--depth == 0) return TagEnd(s, p);
    }
  }
  return kNone;
}

// The segments of `s` split at "/" ("a//b" holds one empty segment).
std::vector<std::string_view> UrlSegments(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0;; ++i) {
    if (i == s.size() || s[i] == '/') {
      out.push_back(s.substr(start, i - start));
      if (i == s.size()) break;
      start = i + 1;
    }
  }
  return out;
}

// The base's scheme and host ("http://host", "//host"), or empty when the
// base has none.
std::string_view SchemeAndHost(std::string_view base) {
  std::size_t slash = base.find('/');
  if (slash == kNone || base.compare(slash, 2, "//") != 0) return {};
  std::size_t hostEnd = base.find('/', slash + 2);
  return base.substr(0, hostEnd == kNone ? base.size() : hostEnd);
}

void CmdRemoveTags(TRakuBase& r, Args& a) { r.SetResult(RemoveTags(a.Text(0)), "s"); }

void CmdCutOutTags(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  r.SetResult(CutOutTags(text, a.Text(1)), "s");
}

void CmdExpandUrl(TRakuBase& r, Args& a) {
  std::string relative = a.Text(0);
  r.SetResult(ExpandUrl(relative, a.Text(1)), "s");
}

const CommandRow kCommands[] = {
    {"タグ削除", "?から", "HTMLの文字列からタグを取り除く", CmdRemoveTags},
    {"タグ切り出し", "?から,?の", "HTMLの文字列からタグの要素を切り出す", CmdCutOutTags},
    {"URL展開", "?を,?で", "相対URLを基準URLで展開する", CmdExpandUrl},
};

}  // namespace

std::string RemoveTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      std::size_t e = FindFrom(text, ">", i);
      if (e == kNone) {
        out.append(text.substr(i));
        break;
      }
      i = e + 1;
      continue;
    }
    std::size_t len = CharLen(text, i);
    out.append(text.substr(i, len));
    i += len;
  }
  return TrimBlankStr(out);
}

std::string CutOutTags(std::string_view text, std::string_view tag) {
  std::string_view name = tag;
  if (!name.empty() && name.front() == '<') name.remove_prefix(1);
  if (EndsWithChar(name, ">")) name.remove_suffix(1);
  std::string out;
  if (name.empty()) return out;
  for (std::size_t p = FindFrom(text, "<", 0); p != kNone;) {
    if (!TagAt(text, p, name, false)) {
      p = FindFrom(text, "<", p + 1);
      continue;
    }
    std::size_t startEnd = TagEnd(text, p);
    std::size_t end = SelfClosing(text, startEnd) ? kNone : MatchingEnd(text, startEnd, name);
    if (end == kNone) end = startEnd;  // no end tag: the start tag alone
    out.append(text.substr(p, end - p));
    out += "\r\n";
    p = FindFrom(text, "<", end);
  }
  return out;
}

std::string ExpandUrl(std::string_view relative, std::string_view base) {
  if (relative.empty()) return std::string(base);
  if (relative.substr(0, 2) == "//") {
    std::string_view host = SchemeAndHost(base);
    if (host.empty()) return std::string(relative);
    return std::string(host.substr(0, base.find('/'))) + std::string(relative);
  }
  std::size_t slash = relative.find('/');
  if (slash != kNone && relative.compare(slash, 2, "//") == 0) return std::string(relative);
  std::string_view host = SchemeAndHost(base);
  if (relative[0] == '/') return host.empty() ? std::string(relative) : std::string(host) + std::string(relative);

  std::vector<std::string_view> baseSegs;
  if (!base.empty()) {
    baseSegs = UrlSegments(base);
    if (baseSegs.back().empty() && baseSegs.size() > 1) baseSegs.pop_back();  // the final "/"
  }
  // The scheme, the empty segment after it and the host stay; so does the
  // root of a base that starts with "/".
  std::size_t kept = 0;
  if (!host.empty())
    kept = 3;
  else if (!base.empty() && base[0] == '/')
    kept = 1;
  kept = std::min(kept, baseSegs.size());

  std::vector<std::string_view> relSegs = UrlSegments(relative);
  std::size_t first = 0;
  while (first < relSegs.size() && (relSegs[first] == "." || relSegs[first] == "..")) {
    if (relSegs[first] == ".." && baseSegs.size() > kept) baseSegs.pop_back();
    ++first;
  }
  std::string out;
  for (std::string_view seg : baseSegs) {
    out.append(seg);
    out += '/';
  }
  for (std::size_t i = first; i < relSegs.size(); ++i) {
    out.append(relSegs[i]);
    out += '/';
  }
  if (!out.empty()) out.pop_back();
  return out;
}

const Family kHtmlFamily = {"html", kCommands, {}};

}  // namespace raku
