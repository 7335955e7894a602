// The toolkit's own dialogs: message boxes, colour, font, files, folders.
#include <wx/colordlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/msgdlg.h>

#include "base/encoding.h"
#include "gui/colour.h"
#include "gui/fonts.h"
#include "gui/wx/wx_dialogs.h"
#include "gui/wx/wx_text.h"

namespace raku {

namespace {

// "description|pattern|description|pattern" as the toolkit wants it.
wxString Wildcard(const std::vector<FileFilter>& filters) {
  // With filters {"Text","*.txt"} and {"All","*"} the result is "Text|*.txt|All|*"; an empty list
  // gives an empty string.
  wxString out;
  for (const auto& f : filters) {
    // A bar goes only between pairs, so the string never starts with one.
    if (!out.empty()) out += "|";
    out += ToWx(f.description) + "|" + ToWx(f.pattern);
  }
  return out;
}

std::string FolderWithSlash(const wxString& osPath) {
  std::string path = PathFromWx(osPath);
  // "/home/a" becomes "/home/a/", and a path already ending in '/' is left as it is.
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

}  // namespace

void MessageBox(wxWindow* parent, const wxString& caption, const std::string& text) {
  wxMessageDialog box(parent, LinesToWx(text), caption, wxOK | wxCENTRE);
  box.ShowModal();
}

bool YesNoBox(wxWindow* parent, const wxString& caption, const std::string& question) {
  wxMessageDialog box(parent, LinesToWx(question), caption, wxYES_NO | wxICON_QUESTION | wxCENTRE);
  return box.ShowModal() == wxID_YES;
}

YesNoCancel YesNoCancelBox(wxWindow* parent, const wxString& caption, const std::string& question) {
  wxMessageDialog box(parent, LinesToWx(question), caption, wxYES_NO | wxCANCEL | wxICON_QUESTION | wxCENTRE);
  // Any other result, such as closing the box from its frame, counts as Cancel.
  switch (box.ShowModal()) {
    case wxID_YES:
      return YesNoCancel::Yes;
    case wxID_NO:
      return YesNoCancel::No;
    default:
      return YesNoCancel::Cancel;
  }
}

std::optional<std::uint32_t> ColourDialog(wxWindow* parent) {
  wxColourDialog dlg(parent);
  if (dlg.ShowModal() != wxID_OK) return std::nullopt;
  wxColour c = dlg.GetColourData().GetColour();
  // A cancelled dialog gives nothing; otherwise the three channels are packed into one colour
  // number.
  return ColourOfChannels({c.Red(), c.Green(), c.Blue()});
}

std::optional<FontChoice> FontDialog(wxWindow* parent) {
  // The dialog offers first the font the main window writes with.
  wxFontData data;
  ResolvedFont start = ResolveFontDescription(Utf8ToSjis("ＭＳ Ｐゴシック"), "9");
  data.SetInitialFont(wxFont(wxFontInfo(start.points).FaceName(wxString::FromUTF8(start.family))));
  wxFontDialog dlg(parent, data);
  if (dlg.ShowModal() != wxID_OK) return std::nullopt;
  wxFont f = dlg.GetFontData().GetChosenFont();
  // A chosen font the toolkit reports as invalid is treated like a cancel.
  if (!f.IsOk()) return std::nullopt;
  FontChoice choice;
  choice.name = FromWx(f.GetFaceName());
  // Any weight from bold upward counts as bold, and any style that is not normal (italic or
  // slanted) counts as italic.
  choice.bold = f.GetWeight() >= wxFONTWEIGHT_BOLD;
  choice.italic = f.GetStyle() != wxFONTSTYLE_NORMAL;
  choice.underline = f.GetUnderlined();
  choice.size = f.GetPointSize();
  return choice;
}

std::optional<std::vector<std::string>> OpenFileDialog(wxWindow* parent, const FileRequest& request) {
  long style = wxFD_OPEN | wxFD_FILE_MUST_EXIST | (request.multiple ? wxFD_MULTIPLE : 0);
  wxFileDialog dlg(parent, wxFileSelectorPromptStr, PathToWx(request.folder), PathToWx(request.initialName),
                   Wildcard(request.filters), style);
  if (dlg.ShowModal() != wxID_OK) return std::nullopt;
  wxArrayString paths;
  // GetPaths is used only with the multiple style; a single choice comes from GetPath.
  if (request.multiple)
    dlg.GetPaths(paths);
  else
    paths.Add(dlg.GetPath());
  std::vector<std::string> out;
  for (const auto& p : paths) out.push_back(PathFromWx(p));
  // Callers therefore get either nothing or at least one path.
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<std::string> SaveFileDialog(wxWindow* parent, const FileRequest& request) {
  wxFileDialog dlg(parent, wxFileSelectorPromptStr, PathToWx(request.folder), PathToWx(request.initialName),
                   Wildcard(request.filters), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dlg.ShowModal() != wxID_OK) return std::nullopt;
  return PathFromWx(dlg.GetPath());
}

std::optional<std::string> FolderDialog(wxWindow* parent, const wxString& title, const FolderRequest& request) {
  // The toolkit's folder dialog cannot be rooted: the browser starts at its
  // root when the start lies outside it.
  std::string start = request.start;
  // rfind(root, 0) == 0 is a prefix test. With root "/home/u/" and start "/tmp/x", the start
  // becomes the root.
  if (request.browser && !request.root.empty() && start.rfind(request.root, 0) != 0) start = request.root;
  // The caller's title is used only for the browser form; the plain folder request keeps the
  // toolkit's default prompt.
  wxDirDialog dlg(parent, request.browser ? title : wxString(wxDirSelectorPromptStr), PathToWx(start),
                  wxDD_DEFAULT_STYLE);
  if (dlg.ShowModal() != wxID_OK) return std::nullopt;
  return FolderWithSlash(dlg.GetPath());
}

}  // namespace raku
