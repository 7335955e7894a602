// The rich editor's own commands: the font of the selection, and saving as
// rich text.
#include <fstream>

#include "base/encoding.h"
#include "core/args.h"
#include "core/raku.h"
#include "gui/part_commands.h"
#include "gui/part_common.h"
#include "gui/text_style.h"
#include "os/ospath.h"

namespace raku {

namespace {

TObjNode& RichArgument(TRakuBase& r, Args& a, const char* command) {
  return PartOfKindArgument(r, a, 0, command, kPartRich, "リッチエディタ");
}

void CmdSelectionFont(TRakuBase& r, Args& a) {
  TObjNode& rich = RichArgument(r, a, "リッチエディタ選択属性変更");
  PullPart(r, rich);
  if (rich.selLength == 0) return;
  rich.runs.push_back({rich.selStart, rich.selLength, CurrentFont(r).description, CurrentTextColour(r)});
  PartChanged(r, rich);
}

// The text as RTF: Shift-JIS bytes above 0x7F escaped, one paragraph a line.
std::string RichText(const TObjNode& rich) {
  std::string out = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 ";
  out += rich.fontName.empty() ? std::string("MS UI Gothic") : rich.fontName;
  out += ";}}\r\n";
  static const char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < rich.text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(rich.text[i]);
    if (c == '\r') continue;
    if (c == '\n') {
      out += "\\par\r\n";
    } else if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x80) {
      out += "\\'";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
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
