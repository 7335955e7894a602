// Text crossing into the toolkit and back: the one place where the window
// host converts. Values are Shift-JIS (CP932, through iconv); the toolkit
// holds Unicode. Line breaks are CR LF in values and LF in the controls.
// Paths go through the conversion of file names handed to the OS.
#pragma once
#include <wx/string.h>

#include <string>
#include <string_view>

namespace raku {

wxString ToWx(std::string_view sjis);
std::string FromWx(const wxString& text);
// The same for text with lines: CR LF, a lone CR or a lone LF become LF,
// and LF becomes CR LF on the way back.
wxString LinesToWx(std::string_view sjis);
std::string LinesFromWx(const wxString& text);
// A path of the script (Shift-JIS, "\" accepted as a separator) as the
// toolkit hands it to the OS, and back.
wxString PathToWx(std::string_view sjisPath);
std::string PathFromWx(const wxString& osPath);
// A UTF-8 literal of our own sources (a caption, a button).
wxString Ui(const char* utf8);

}  // namespace raku
