// Every command reads the document from its text into a fresh model, and
// the commands that change it give the document written afresh.
#include "text/xml_commands.h"

#include <vector>

#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "text/xml_model.h"

namespace raku {

namespace {

void CmdGetText(TRakuBase& r, Args& a) {
  TMXmlDocument doc;
  doc.SetText(a.Text(0));
  std::string out;
  for (TMXmlNode* e : doc.FindAll(a.Text(1))) {
    if (e->HasChildren()) {
      TMXmlNodeList& kids = e->Children();
      for (std::size_t i = 0; i < kids.Count(); ++i) {
        if (kids[i].NodeKind == TMXmlNode::Text) out += kids[i].Value;
      }
    }
    out += "\r\n";
  }
  r.SetResult(TrimBlankStr(out), "s");
}

void CmdSetText(TRakuBase& r, Args& a) {
  TMXmlDocument doc;
  doc.SetText(a.Text(0));
  std::string key = a.Text(1);
  std::string value = a.Text(2);
  doc.SetRegenerate(true);
  if (TMXmlNode* e = doc.MakePath(key)) {
    TMXmlNode* text = nullptr;
    if (e->HasChildren()) {
      TMXmlNodeList& kids = e->Children();
      for (std::size_t i = 0; i < kids.Count() && !text; ++i) {
        if (kids[i].NodeKind == TMXmlNode::Text) text = &kids[i];
      }
    }
    if (text)
      text->Value = std::move(value);  // a CDATA section stays one
    else
      e->AddText(std::move(value));
  }
  r.SetResult(doc.GetText(), "s");
}

void CmdGetAttributes(TRakuBase& r, Args& a) {
  TMXmlDocument doc;
  doc.SetText(a.Text(0));
  std::string out;
  if (TMXmlNode* e = doc.FindPath(a.Text(1)); e && e->HasAttributes()) {
    TMXmlNodeList& attrs = e->Attributes();
    for (std::size_t i = 0; i < attrs.Count(); ++i) out += attrs[i].Name + "=" + attrs[i].Value + "\r\n";
  }
  r.SetResult(std::move(out), "s");
}

// Each line is name=value, split at the first "="; the name is trimmed and a
// line without a name (an empty one, or one that starts with "=") is
// skipped; a line without "=" is a name with an empty value.
void CmdSetAttributes(TRakuBase& r, Args& a) {
  TMXmlDocument doc;
  doc.SetText(a.Text(0));
  std::string key = a.Text(1);
  std::string list = a.Text(2);
  doc.SetRegenerate(true);
  if (TMXmlNode* e = doc.MakePath(key)) {
    e->Attributes().Clear();
    std::vector<std::string> lines;
    SplitLines(list, lines);
    for (const std::string& line : lines) {
      std::size_t eq = FindFrom(line, "=", 0);
      std::string_view name = TrimBlank(std::string_view(line).substr(0, eq));
      if (name.empty()) continue;
      std::string value = eq == std::string_view::npos ? std::string() : line.substr(eq + 1);
      e->SetAttribute(std::string(name), std::move(value));
    }
  }
  r.SetResult(doc.GetText(), "s");
}

void CmdCutOut(TRakuBase& r, Args& a) {
  TMXmlDocument doc;
  doc.SetText(a.Text(0));
  TMXmlNode* e = doc.FindPath(a.Text(1));
  r.SetResult(e ? TMXmlDocument::ElementText(*e) : std::string(), "s");
}

void CmdLeafPaths(TRakuBase& r, Args& a) {
  TMXmlDocument doc;
  doc.SetText(a.Text(0));
  r.SetResult(doc.LeafPaths(), "s");
}

const CommandRow kCommands[] = {
    {"XMLテキストデータ取得", "?の,?を", "XMLデータのパスの要素のテキストを得る", CmdGetText},
    {"XMLテキストデータ設定", "?の,?に,?を", "XMLデータのパスの要素にテキストを設定する", CmdSetText},
    {"XML属性データ取得", "?の,?を", "XMLデータのパスの要素の属性を「名前=値」の行で得る", CmdGetAttributes},
    {"XML属性データ設定", "?の,?に,?を", "XMLデータのパスの要素の属性を「名前=値」の行で置き換える", CmdSetAttributes},
    {"XML切り出し", "?から,?の", "XMLデータからパスの要素を切り出す", CmdCutOut},
    {"XMLパス形式で取得", "?を", "XMLデータの要素をパスの一覧で得る", CmdLeafPaths},
};

}  // namespace

const Family kXmlFamily = {"xml", kCommands, {}};

}  // namespace raku
