/*
 * Converts text between CP932 and UTF-8 through iconv, returning pure-ASCII input unchanged. It
 * also tests whether a string is well-formed UTF-8 containing non-ASCII characters, and caches
 * CP932 forms of UTF-8 literals by pointer. Convert is the shared loop behind both directions.
 */
#include "core/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>

namespace raku {
namespace {

// Converts with iconv; an unconvertible input sequence is replaced by
// `replacement` and skipped by `skip` bytes (one character of the source).
std::string Convert(const char* to, const char* from, std::string_view in, std::string_view replacement,
                    bool fromSjis) {
  iconv_t cd = iconv_open(to, from);
  // If iconv cannot open this pair of encodings, the input comes back unconverted.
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
      // E2BIG only means buf filled up; its output is already appended, so the loop runs again
      // with an empty buffer.
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: replace one source character and go on.
      out.append(replacement);
      size_t skip = 1;
      if (fromSjis) {
        unsigned char c = static_cast<unsigned char>(*src);
        // A CP932 lead byte takes its trail byte along, so 0x82 followed by any byte skips 2. A
        // lead byte that is the last byte skips only 1.
        if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && srcLeft >= 2) skip = 2;
      } else {
        unsigned char c = static_cast<unsigned char>(*src);
        if (c >= 0xF0) skip = 4;
        else if (c >= 0xE0) skip = 3;
        else if (c >= 0xC0) skip = 2;
        // Clamping keeps a truncated UTF-8 sequence at the end from stepping past the input.
        if (skip > srcLeft) skip = srcLeft;
      }
      src += skip;
      srcLeft -= skip;
      // Resets the converter's shift state before going on after the skipped bytes.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
  bool ascii = true;
  for (unsigned char c : sjis) {
    if (c >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return std::string(sjis);
  return Convert("UTF-8", "CP932", sjis, "\xEF\xBF\xBD", true);
}

std::string Utf8ToSjis(std::string_view utf8) {
  bool ascii = true;
  for (unsigned char c : utf8) {
    if (c >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return std::string(utf8);
  return Convert("CP932", "UTF-8", utf8, "?", false);
}

bool IsUtf8WithNonAscii(std::string_view s) {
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
    if ((c & 0xE0) == 0xC0) { n = 1; cp = c & 0x1F; min = 0x80; }
    else if ((c & 0xF0) == 0xE0) { n = 2; cp = c & 0x0F; min = 0x800; }
    else if ((c & 0xF8) == 0xF0) { n = 3; cp = c & 0x07; min = 0x10000; }
    else return false;
    // Too few bytes remain for the continuation bytes. For "\xC3" alone, i=0 and n=1, and 1>=1
    // returns false.
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF and
    // surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return nonAscii;
}

const std::string& Sj(const char* utf8Literal) {
  static std::mutex mu;
  // Keyed by address: equal text at two addresses is converted twice. References stay valid
  // because unordered_map never moves its nodes.
  static std::unordered_map<const char*, std::string> cache;
  std::lock_guard<std::mutex> lock(mu);
  auto it = cache.find(utf8Literal);
  if (it == cache.end()) it = cache.emplace(utf8Literal, Utf8ToSjis(utf8Literal)).first;
  return it->second;
}

}  // namespace raku
