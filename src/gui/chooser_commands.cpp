// The choosers of colours, fonts, files and folders. Each hands the host a
// request (core/host.h) and puts the answer into それ in the form the other
// commands take: a colour number, a font as 文字書体 reads it, paths.
#include "gui/chooser_commands.h"

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "gui/dialog_values.h"
#include "os/ospath.h"

namespace raku {

namespace {

void CmdChooseColor(TRakuBase& r, Args&) {
  std::optional<std::uint32_t> color = r.host.ChooseColor();
  if (!color) return SetCancelled(r);
  r.SetResultInt(*color);
}

// name, then "|" and the style words when a style is set, then "|" (two
// bars without a style) and the size when there is one.
std::string FontText(const FontChoice& font) {
  std::string style;
  if (font.bold) style += Sj("太字");
  if (font.italic) style += Sj("傾斜");
  if (font.underline) style += Sj("下線");
  std::string out = font.name;
  if (!style.empty()) out += "|" + style;
  if (font.size > 0) out += (style.empty() ? "||" : "|") + std::to_string(font.size);
  return out;
}

void CmdChooseFont(TRakuBase& r, Args&) {
  std::optional<FontChoice> font = r.host.ChooseFont();
  if (!font) return SetCancelled(r);
  r.SetResult(FontText(*font), "s");
}

// A filter with "|" is pairs of description and pattern; a bare extension
// ("txt" or ".txt") offers that type and all files; nothing offers all files.
std::vector<FileFilter> FiltersOf(std::string text) {
  if (text.find('|') == std::string::npos) {
    if (!text.empty() && text[0] == '.') text.erase(0, 1);
    text = text.empty() ? RawText(Msg::FileFilterAll) : Text(Msg::FileFilterOf, {text, text, text});
  }
  std::vector<FileFilter> filters;
  std::size_t cursor = 0;
  while (cursor < text.size()) {
    FileFilter f;
    f.description = ReadUntil("|", text, cursor);
    f.pattern = ReadUntil("|", text, cursor);
    filters.push_back(std::move(f));
  }
  return filters;
}

FileRequest FileRequestOf(TRakuBase& r, Args& a) {
  FileRequest request;
  request.filters = FiltersOf(a.Text(0));
  request.folder = CurrentFolder();
  request.initialName = DialogInitialValue(r);
  return request;
}

void CmdChooseOpenFile(TRakuBase& r, Args& a) {
  FileRequest request = FileRequestOf(r, a);
  request.multiple = true;
  std::optional<std::vector<std::string>> paths = r.host.ChooseFilesToOpen(request);
  if (!paths || paths->empty()) return SetCancelled(r);
  std::string out;
  for (const std::string& p : *paths) {
    if (!out.empty()) out += "\r\n";
    out += TrimBlankStr(p);
  }
  r.SetResult(std::move(out), "s");
}

// The first pattern's extension: "*.txt" gives "txt"; a pattern that names
// no single extension gives none.
std::string DefaultExtension(const std::vector<FileFilter>& filters) {
  if (filters.empty()) return {};
  std::string ext = filters[0].pattern;
  if (!ext.empty() && ext[0] == '*') ext.erase(0, 1);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  if (ext.find_first_of("*?;") != std::string::npos) return {};
  return ext;
}

void CmdChooseSaveFile(TRakuBase& r, Args& a) {
  FileRequest request = FileRequestOf(r, a);
  request.defaultExtension = DefaultExtension(request.filters);
  std::optional<std::string> path = r.host.ChooseFileToSave(request);
  if (!path || path->empty()) return SetCancelled(r);
  // A name typed without an extension gets the filter's.
  std::string name = path->substr(FolderPart(*path).size());
  if (!request.defaultExtension.empty() && !name.empty() && name.find('.') == std::string::npos)
    *path += "." + request.defaultExtension;
  r.SetResult(std::move(*path), "s");
}

void SetFolderResult(TRakuBase& r, std::optional<std::string> folder) {
  if (!folder || folder->empty()) return SetCancelled(r);
  if (!IsFolderSeparator(folder->back()) || !IsCharStart(*folder, folder->size() - 1)) *folder += "/";
  r.SetResult(std::move(*folder), "s");
}

void CmdChooseFolder(TRakuBase& r, Args&) {
  FolderRequest request;
  request.start = CurrentFolder();
  SetFolderResult(r, r.host.ChooseFolder(request));
}

void CmdBrowseFolder(TRakuBase& r, Args& a) {
  FolderRequest request;
  request.start = CurrentFolder();
  request.browser = true;
  request.root = a.Text(0);
  SetFolderResult(r, r.host.ChooseFolder(request));
}

const CommandRow kCommands[] = {
    {"色選択", "", "色を選ぶダイアログを出して、色の番号を得る", CmdChooseColor},
    {"フォント選択", "", "書体を選ぶダイアログを出して、「書体|スタイル|サイズ」を得る", CmdChooseFont},
    {"読込ファイル選択", "?の", "種類?の開くファイルを選んで、そのパスを得る", CmdChooseOpenFile},
    {"書込ファイル選択", "?の", "種類?の保存するファイルを選んで、そのパスを得る", CmdChooseSaveFile},
    {"フォルダ選択", "", "フォルダを選んで、そのパスを得る", CmdChooseFolder},
    {"フォルダ拡張選択", "?の", "フォルダ?の中からフォルダを選んで、そのパスを得る", CmdBrowseFolder},
};

}  // namespace

const Family kChooserFamily = {"choosers", kCommands, {}};

}  // namespace raku
