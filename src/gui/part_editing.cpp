// Undo, select-all and the clipboard for the edit kinds, and the settings
// of the text editor (Tエディタ).
#include <fstream>

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/file_search.h"
#include "core/raku.h"
#include "gui/part_commands.h"
#include "gui/part_common.h"
#include "os/ini_file.h"
#include "os/ospath.h"

namespace raku {

namespace {

// The first argument is read as its literal text, or else as the raw word, and is then looked up
// among the words. Only an edit, memo, Tエディタ or rich editor is accepted; any other kind fails with
// its kind name. PullPart runs before the part is returned, so each command below reads and
// changes the part only after that call.
TObjNode& EditArgument(TRakuBase& r, Args& a) {
  std::string name = a.RawIsLiteral(0) ? a.Text(0) : a.Raw(0);
  TObjNode* part = PartOfWord(r, r.Words.FindAny(name, false));
  if (!part) Fail(Msg::WantPartName);
  if (part->kind != kPartEdit && part->kind != kPartMemo && part->kind != kPartEditor && part->kind != kPartRich)
    Fail(Msg::UnusableForKind, {KindName(part->kind)});
  PullPart(r, *part);
  return *part;
}

// Clamps the selection's end to the text. For example, a text of 5 bytes with selStart 3 and
// selLength 10 gives 5. Callers also clamp the start, so the length they pass is never negative.
std::size_t SelectionEnd(const TObjNode& p) { return std::min(p.text.size(), p.selStart + p.selLength); }

// Undo is one level per call and restores the latest snapshot that cut, paste or typing pushed. An
// empty stack returns before PartChanged is called.
void CmdUndo(TRakuBase& r, Args& a) {
  TObjNode& p = EditArgument(r, a);
  if (p.undo.empty()) return;
  p.text = p.undo.back();
  p.undo.pop_back();
  p.selStart = p.selLength = 0;
  PartChanged(r, p);
}

void CmdSelectAll(TRakuBase& r, Args& a) {
  TObjNode& p = EditArgument(r, a);
  p.selStart = 0;
  p.selLength = p.text.size();
  PartChanged(r, p);
}

// The start and end are both clamped, so a selection lying past the text copies an empty string
// instead of making substr throw.
void CmdCopy(TRakuBase& r, Args& a) {
  TObjNode& p = EditArgument(r, a);
  std::size_t start = std::min(p.selStart, p.text.size());
  r.host.SetClipboardText(p.text.substr(start, SelectionEnd(p) - start));
}

// A part that is not editable is left unchanged, and the clipboard is left unchanged too. The old
// text is pushed before erasing so that CmdUndo can restore it, and the caret stays at the start
// of the cut.
void CmdCut(TRakuBase& r, Args& a) {
  TObjNode& p = EditArgument(r, a);
  if (!p.editable) return;
  std::size_t start = std::min(p.selStart, p.text.size());
  r.host.SetClipboardText(p.text.substr(start, SelectionEnd(p) - start));
  p.undo.push_back(p.text);
  p.text.erase(start, SelectionEnd(p) - start);
  p.selStart = start;
  p.selLength = 0;
  PartChanged(r, p);
}

// Paste replaces the selection and puts the caret after the inserted text. For example, "abcdef"
// with selStart 2, selLength 2 and clip "XY" becomes "abXYef" with selStart 4.
void CmdPaste(TRakuBase& r, Args& a) {
  TObjNode& p = EditArgument(r, a);
  if (!p.editable) return;
  std::string clip = r.host.ClipboardText();
  std::size_t start = std::min(p.selStart, p.text.size());
  p.undo.push_back(p.text);
  p.text.replace(start, SelectionEnd(p) - start, clip);
  p.selStart = start + clip.size();
  p.selLength = 0;
  PartChanged(r, p);
}

TObjNode& EditorArgument(TRakuBase& r, Args& a, std::size_t i, const char* command) {
  return PartOfKindArgument(r, a, i, command, kPartEditor, "Tエディタ");
}

// The settings the text editor keeps: line wrapping, editing and its font.
std::string EditorSettings(const TObjNode& p) {
  // Gives text such as wrap=1;edit=0;font=F;size=10. ApplyEditorSettings parses this same form,
  // and the save command writes it under the key raku.
  return "wrap=" + std::to_string(p.wrap ? 1 : 0) + ";edit=" + std::to_string(p.editable ? 1 : 0) +
         ";font=" + p.fontName + ";size=" + std::to_string(p.fontSize);
}

// Items without '=' and unknown keys are skipped. Wrap is on only for "1", while edit is on unless
// the value is "0". A size of 0 or one that is not a number keeps the old size. The whole string
// is stored as given.
void ApplyEditorSettings(TObjNode& p, const std::string& settings) {
  std::size_t cursor = 0;
  while (cursor < settings.size()) {
    std::string item = ReadUntil(";", settings, cursor);
    std::size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    std::string key = item.substr(0, eq), value = item.substr(eq + 1);
    if (key == "wrap") p.wrap = value == "1";
    if (key == "edit") p.editable = value != "0";
    if (key == "font") p.fontName = value;
    if (key == "size") p.fontSize = std::atoi(value.c_str()) > 0 ? std::atoi(value.c_str()) : p.fontSize;
  }
  p.editorSettings = settings;
}

// The settings window: a host without one leaves the settings as they
// are, as a cancelled window does. The font's name is the first field of
// the part's font description; its style and size fields stay.
void CmdEditorSettings(TRakuBase& r, Args& a) {
  TObjNode& p = EditorArgument(r, a, 0, "Tエディタ設定");
  const std::string& bar = Sj("｜");
  std::size_t cursor = 0;
  // Takes the text before the first ｜ as the name. rest keeps the ｜ and the later fields, so a
  // description A｜B becomes C｜B after the name C is chosen.
  std::string name = ReadUntil(bar, p.fontName, cursor);
  std::string rest = p.fontName.substr(name.size());
  EditorOptions options{p.wrap, p.editable, name, p.fontSize};
  if (!r.host.EditEditorOptions(options)) return;
  p.wrap = options.wrap;
  p.editable = options.editable;
  p.fontName = options.font + rest;
  // A size of 0 or less from the window keeps the current size.
  if (options.size > 0) p.fontSize = options.size;
  p.editorSettings = EditorSettings(p);
  PartChanged(r, p);
}

void CmdSaveEditorSettings(TRakuBase& r, Args& a) {
  TObjNode& p = EditorArgument(r, a, 0, "Tエディタ設定を保存");
  std::string path = a.Text(1);
  // When CheckWriteAccess returns true, the command ends without writing anything.
  if (r.CheckWriteAccess(path, Text(Msg::AskWriteEditorSettings, {path}))) return;
  // The settings are written in the section named after the part, under the key raku.
  if (!WriteIniValues(path, p.name, {{"raku", EditorSettings(p)}})) Fail(Msg::FileReadWriteFailed, {path});
}

void CmdLoadEditorSettings(TRakuBase& r, Args& a) {
  TObjNode& p = EditorArgument(r, a, 0, "Tエディタ設定を読込");
  std::string path = FindFileForReading(r, a.Text(1));
  // A missing file returns quietly, without PartChanged. An empty value leaves the settings as
  // they are but still calls PartChanged.
  if (!FileExists(path)) return;
  std::string settings = ReadIniValue(path, p.name, "raku");
  if (!settings.empty()) ApplyEditorSettings(p, settings);
  PartChanged(r, p);
}

// Each row gives the command name, its argument pattern, its description and its handler.
const CommandRow kCommands[] = {
    {"元に戻す実行", "?の", "エディタ・メモ・Tエディタ・リッチエディタAの変更を元に戻す", CmdUndo},
    {"全て選択を実行", "?の", "エディタ・メモ・Tエディタ・リッチエディタAの全てを選択する", CmdSelectAll},
    {"選択文字列切り取り", "?の", "エディタ等Aの選択文字列をクリップボードへ切り取る", CmdCut},
    {"選択文字列コピー", "?の", "エディタ等Aの選択文字列をクリップボードへコピーする", CmdCopy},
    {"選択文字列貼り付け", "?の", "エディタ等Aの選択部分にクリップボードの文字列を貼り付ける", CmdPaste},
    {"Tエディタ設定", "?の", "TエディタAの設定画面を開く", CmdEditorSettings},
    {"Tエディタ設定を保存", "?を,?へ", "TエディタAの設定をファイルBへ保存する", CmdSaveEditorSettings},
    {"Tエディタ設定を読込", "?を,?から", "TエディタAの設定をファイルBから読む", CmdLoadEditorSettings},
};

}  // namespace

const Family kPartEditingFamily = {"part editing", kCommands, {}};

}  // namespace raku
