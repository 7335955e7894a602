#include "base/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace raku {
namespace {

// The source encodings Convert knows how to step over when a character does
// not convert.
enum class Source { Cp932, Utf8, EucJp, Other };

bool InRange(unsigned char c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; }

// Bytes of the source character at s that does not convert: a whole
// well-formed character, else the one bad byte, so the text after it (a line
// break, say) is never swallowed.
size_t UnconvertibleLength(Source kind, const char* s, size_t left) {
  auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = at(0);
  switch (kind) {
    case Source::Other:
      return 1;
    case Source::Cp932:
      if (left >= 2 && (InRange(c, 0x81, 0x9F) || InRange(c, 0xE0, 0xFC)) &&
          (InRange(at(1), 0x40, 0x7E) || InRange(at(1), 0x80, 0xFC)))
        return 2;
      return 1;
    case Source::EucJp:
      if (c == 0x8E && left >= 2 && InRange(at(1), 0xA1, 0xDF)) return 2;
      if (c == 0x8F && left >= 3 && InRange(at(1), 0xA1, 0xFE) && InRange(at(2), 0xA1, 0xFE)) return 3;
      if (InRange(c, 0xA1, 0xFE) && left >= 2 && InRange(at(1), 0xA1, 0xFE)) return 2;
      return 1;
    case Source::Utf8: {
      size_t n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      size_t len = 1;
      while (len <= n && len < left && (at(len) & 0xC0) == 0x80) ++len;
      return len;
    }
  }
  return 1;
}

// Converts with iconv; every source character that does not convert is
// replaced by `replacement`, and its offset in `in` added to `replaced`.
// Opening a converter loads and searches the converter tables: each thread
// keeps the few it uses open, and each use starts from the initial state.
iconv_t Converter(const char* to, const char* from) {
  struct Open {
    std::string to, from;
    iconv_t cd;
  };
  struct OpenList : std::vector<Open> {
    ~OpenList() {
      for (Open& o : *this) iconv_close(o.cd);
    }
  };
  static thread_local OpenList open;
  for (Open& o : open) {
    if (o.to == to && o.from == from) {
      iconv(o.cd, nullptr, nullptr, nullptr, nullptr);
      return o.cd;
    }
  }
  iconv_t cd = iconv_open(to, from);
  if (cd != reinterpret_cast<iconv_t>(-1)) open.push_back({to, from, cd});
  return cd;
}

std::string Convert(const char* to, const char* from, std::string_view in, std::string_view replacement, Source kind,
                    std::vector<std::size_t>* replaced = nullptr) {
  iconv_t cd = Converter(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  out.reserve(in.size() * 3 / 2 + 4);
  char buf[4096];
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, dst - buf);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: replace one source character and go on.
      out.append(replacement);
      if (replaced) replaced->push_back(static_cast<std::size_t>(src - in.data()));
      size_t skip = UnconvertibleLength(kind, src, srcLeft);
      src += skip;
      srcLeft -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

int Malformed(std::size_t at, std::size_t* bad) {
  if (bad) *bad = at;
  return 0;
}

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// 0: not well-formed UTF-8; 1: well-formed, ASCII only; 2: well-formed with
// non-ASCII characters. `bad` receives the offset of the first character
// that is not well-formed.
int Utf8Shape(std::string_view s, std::size_t* bad = nullptr) {
  bool nonAscii = false;
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    nonAscii = true;
    std::size_t n;
    unsigned min;
    unsigned cp;
    if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
      min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
      min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
      min = 0x10000;
    } else
      return Malformed(i, bad);
    if (i + n >= s.size()) return Malformed(i, bad);
    for (std::size_t k = 1; k <= n; ++k) {
      unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return Malformed(i, bad);
      cp = (cp << 6) | (t & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return Malformed(i, bad);
    i += n + 1;
  }
  return nonAscii ? 2 : 1;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
  if (IsAscii(sjis)) return std::string(sjis);
  return Convert("UTF-8", "CP932", sjis, "\xEF\xBF\xBD", Source::Cp932);
}

bool CharsetToSjis(std::string_view text, const char* charset, std::string& out) {
  if (Converter("UTF-8", charset) == reinterpret_cast<iconv_t>(-1)) return false;
  out = Utf8ToSjis(Convert("UTF-8", charset, text, "\xEF\xBF\xBD", Source::Other));
  return true;
}

std::string Utf8ToSjis(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return Convert("CP932", "UTF-8", utf8, "?", Source::Utf8);
}

std::string SjisToUtf8(std::string_view sjis, std::size_t& firstUnconverted) {
  firstUnconverted = std::string_view::npos;
  if (IsAscii(sjis)) return std::string(sjis);
  std::vector<std::size_t> replaced;
  std::string out = Convert("UTF-8", "CP932", sjis, "\xEF\xBF\xBD", Source::Cp932, &replaced);
  if (!replaced.empty()) firstUnconverted = replaced.front();
  return out;
}

std::string Utf8ToSjis(std::string_view utf8, std::size_t& firstUnconverted) {
  std::vector<std::size_t> replaced;
  std::string out = Utf8ToSjis(utf8, replaced);
  firstUnconverted = replaced.empty() ? std::string_view::npos : replaced.front();
  return out;
}

std::string Utf8ToSjis(std::string_view utf8, std::vector<std::size_t>& unconverted) {
  unconverted.clear();
  if (IsAscii(utf8)) return std::string(utf8);
  return Convert("CP932", "UTF-8", utf8, "?", Source::Utf8, &unconverted);
}

std::size_t FirstMalformedUtf8(std::string_view text) {
  std::size_t bad = std::string_view::npos;
  Utf8Shape(text, &bad);
  return bad;
}

bool IsUtf8WithNonAscii(std::string_view s) { return Utf8Shape(s) == 2; }

bool IsWellFormedUtf8(std::string_view s) { return Utf8Shape(s) != 0; }

std::string SjisToEucJp(std::string_view sjis) {
  if (IsAscii(sjis)) return std::string(sjis);
  return Convert("EUC-JP-MS", "CP932", sjis, "?", Source::Cp932);
}

std::string EucJpToSjis(std::string_view euc) {
  if (IsAscii(euc)) return std::string(euc);
  return Convert("CP932", "EUC-JP-MS", euc, "?", Source::EucJp);
}

const std::string& Sj(const char* utf8Literal) {
  static std::mutex mu;
  static std::unordered_map<const char*, std::string> cache;
  std::lock_guard<std::mutex> lock(mu);
  auto it = cache.find(utf8Literal);
  if (it == cache.end()) it = cache.emplace(utf8Literal, Utf8ToSjis(utf8Literal)).first;
  return it->second;
}

}  // namespace raku
