// The rich editor's own commands: the font of the selection, and saving as
// rich text.
#include <algorithm>
#include <array>
#include <fstream>

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "gui/fonts.h"
#include "gui/part_commands.h"
#include "gui/part_common.h"
#include "gui/text_style.h"
#include "os/ospath.h"

namespace raku {

namespace {

// The three fields of a font description: name, style, size. Both the
// full-width bar and "|" separate, as when the font is resolved.
std::array<std::string, 3> FontFields(const std::string& description) {
  std::array<std::string, 3> fields;
  const std::string& bar = Sj("｜");
  int k = 0;
  for (std::size_t i = 0; i < description.size();) {
    std::size_t len = CharLen(description, i);
    std::string_view c(description.data() + i, len);
    if ((c == "|" || c == bar) && k < 2)
      ++k;
    else
      fields[k].append(c);
    i += len;
  }
  return fields;
}

TObjNode& RichArgument(TRakuBase& r, Args& a, const char* command) {
  return PartOfKindArgument(r, a, 0, command, kPartRich, "リッチエディタ");
}

void CmdSelectionFont(TRakuBase& r, Args& a) {
  TObjNode& rich = RichArgument(r, a, "リッチエディタ選択属性変更");
  PullPart(r, rich);
  if (rich.selLength == 0) return;
  // The run keeps its size: 文字サイズ may change before the run is shown
  // or saved.
  TextFont font = CurrentFont(r);
  std::array<std::string, 3> f = FontFields(font.description);
  if (TrimBlank(f[2]).empty()) f[2] = font.size;
  const std::string& bar = Sj("｜");
  rich.runs.push_back({rich.selStart, rich.selLength, f[0] + bar + f[1] + bar + f[2], CurrentTextColour(r)});
  PartChanged(r, rich);
}

// Shift-JIS bytes above 0x7F escaped, as RTF text of code page 932.
void AppendRtfText(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += ch;
    } else if (c >= 0x80) {
      out += "\\'";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
}

// The text as RTF, one paragraph a line; each font run of a selection with
// its font (name, size, bold, italic, underline) and colour. A later run
// stands over an earlier one where they overlap.
std::string RichText(const TObjNode& rich) {
  std::vector<std::string> fonts{FontFields(rich.fontName)[0]};
  if (fonts[0].empty()) fonts[0] = "MS UI Gothic";
  std::vector<std::uint32_t> colours;
  struct Look {
    std::string codes;
  };
  std::vector<Look> looks;
  for (const auto& run : rich.runs) {
    std::string name = FontFields(run.font)[0];
    auto f = std::find(fonts.begin(), fonts.end(), name);
    if (f == fonts.end()) f = fonts.insert(fonts.end(), name);
    auto c = std::find(colours.begin(), colours.end(), run.colour);
    if (c == colours.end()) c = colours.insert(colours.end(), run.colour);
    ResolvedFont resolved = ResolveFontDescription(run.font, "9");
    std::string codes = "\\plain\\f" + std::to_string(f - fonts.begin()) + "\\fs" +
                        std::to_string(static_cast<int>(resolved.points * 2 + 0.5));
    if (resolved.bold) codes += "\\b";
    if (resolved.italic) codes += "\\i";
    if (resolved.underline) codes += "\\ul";
    codes += "\\cf" + std::to_string(c - colours.begin() + 1) + " ";
    looks.push_back({codes});
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl";
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset128 ";
    AppendRtfText(out, fonts[i]);
    out += ";}";
  }
  out += "}";
  if (!colours.empty()) {
    out += "{\\colortbl;";
    for (std::uint32_t c : colours)
      out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string(c >> 8 & 0xFF) + "\\blue" +
             std::to_string(c >> 16 & 0xFF) + ";";
    out += "}";
  }
  out += "\r\n";
  int shown = -1;  // the run whose look is in force; -1 the plain text
  for (std::size_t i = 0; i < rich.text.size();) {
    int look = -1;
    for (std::size_t k = 0; k < rich.runs.size(); ++k)
      if (i >= rich.runs[k].start && i < rich.runs[k].start + rich.runs[k].length) look = static_cast<int>(k);
    if (look != shown) {
      out += look < 0 ? std::string("\\plain ") : looks[look].codes;
      shown = look;
    }
    std::size_t len = CharLen(rich.text, i);
    if (rich.text[i] == '\n') {
      out += "\\par\r\n";
    } else if (rich.text[i] != '\r') {
      AppendRtfText(out, std::string_view(rich.text).substr(i, len));
    }
    i += len;
  }
  out += "\\par\r\n}\r\n";
  return out;
}

void CmdSave(TRakuBase& r, Args& a) {
  TObjNode& rich = RichArgument(r, a, "リッチエディタ保存");
  PullPart(r, rich);
  std::string path = a.Text(1);
  if (r.CheckWriteAccess(path, Text(Msg::AskSaveRichText, {path}))) return;
  std::ofstream out(ToOsPath(path), std::ios::binary);
  std::string body = RichText(rich);
  if (!out || !out.write(body.data(), static_cast<std::streamsize>(body.size())))
    Fail(Msg::FileReadWriteFailed, {path});
}

const CommandRow kCommands[] = {
    {"リッチエディタ選択属性変更", "?の", "リッチエディタAの選択部分を今の文字書体・色・サイズにする",
     CmdSelectionFont},
    {"リッチエディタ保存", "?を,?へ", "リッチエディタAの内容をリッチテキストでファイルBへ保存する", CmdSave},
};

}  // namespace

const Family kPartRichEditorFamily = {"part rich editor", kCommands, {}};

}  // namespace raku
