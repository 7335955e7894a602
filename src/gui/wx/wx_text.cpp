/*
 * Converts text between the script's Shift-JIS values and the toolkit's wxString by going through
 * UTF-8 both ways: SjisToUtf8 then FromUTF8 on the way in, utf8_str then Utf8ToSjis on the way
 * out. Line breaks are normalised before converting in and after converting out. Paths use the OS
 * path conversion instead.
 */
#include "gui/wx/wx_text.h"

#include "base/encoding.h"
#include "os/ospath.h"

namespace raku {

wxString ToWx(std::string_view sjis) { return wxString::FromUTF8(SjisToUtf8(sjis)); }

std::string FromWx(const wxString& text) {
  wxScopedCharBuffer utf8 = text.utf8_str();
  return Utf8ToSjis(std::string_view(utf8.data(), utf8.length()));
}

wxString LinesToWx(std::string_view sjis) {
  std::string lf;
  lf.reserve(sjis.size());
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    char c = sjis[i];
    if (c == '\r') {
      lf += '\n';
      // A CR followed by LF counts as one break because the LF is skipped, so "a\r\nb" gives
      // "a\nb". A lone LF is copied as it is.
      if (i + 1 < sjis.size() && sjis[i + 1] == '\n') ++i;
    } else {
      lf += c;
    }
  }
  return ToWx(lf);
}

std::string LinesFromWx(const wxString& text) {
  std::string sjis = FromWx(text);
  std::string out;
  out.reserve(sjis.size() + sjis.size() / 16);
  for (char c : sjis) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

wxString PathToWx(std::string_view sjisPath) { return wxString::FromUTF8(ToOsPath(sjisPath)); }

std::string PathFromWx(const wxString& osPath) {
  wxScopedCharBuffer utf8 = osPath.utf8_str();
  return FromOsPath(std::string_view(utf8.data(), utf8.length()));
}

wxString Ui(const char* utf8) { return wxString::FromUTF8(utf8); }

}  // namespace raku
