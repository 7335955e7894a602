// The question dialogs. Each hands the host a request (core/host.h) and puts
// the answer into それ; a cancelled dialog puts ダイアログキャンセルの値 there.
#include "gui/dialog_commands.h"

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "gui/dialog_values.h"

namespace raku {

namespace {

constexpr std::size_t kMaxButtons = 50;

void CmdAsk(TRakuBase& r, Args& a) {
  // An omitted argument asks with the default message.
  std::string message = a.Omitted() ? RawText(Msg::AskDefaultMessage) : a.Text(0);
  std::optional<std::string> answer = r.host.AskText(message, DialogInitialValue(r));
  if (!answer) return SetCancelled(r);
  // A text that reads as a number is one; an empty text keeps the type.
  std::string type = r.ResultWord->Info;
  if (!answer->empty()) {
    unsigned char c = static_cast<unsigned char>((*answer)[0]);
    type = (c >= '0' && c <= '9') || c == '$' ? "e" : "s";
  }
  r.SetResult(std::move(*answer), type);
}

void CmdYesNo(TRakuBase& r, Args& a) { r.SetResultInt(r.host.AskYesNo(a.Text(0)) ? 1 : 0); }

void CmdYesNoCancel(TRakuBase& r, Args& a) {
  switch (r.host.AskYesNoCancel(a.Text(0))) {
    case YesNoCancel::Yes:
      // Yes gives 1, No 0 and Cancel 2.
      return r.SetResultInt(1);
    case YesNoCancel::No:
      return r.SetResultInt(0);
    case YesNoCancel::Cancel:
      return r.SetResultInt(2);
  }
}

// どれか尋ねる (`?が,?の`) and リストから選択 (`?を,?の`): the message, then the
// choices, as the words read ("…の どれか").
void ChooseFromList(TRakuBase& r, Args& a, bool typing) {
  ListRequest request;
  request.message = a.Text(0);
  request.items = ListChoices(a.Text(1));
  request.initial = DialogInitialValue(r);
  // true for どれか尋ねる, whose answer may be typed, and false for リストから選択.
  request.typing = typing;
  // それ is emptied to a text before the host is asked.
  r.SetResult(std::string(), "s");
  std::optional<std::string> answer = r.host.ChooseFromList(request);
  if (!answer) return SetCancelled(r);
  r.SetResult(std::move(*answer), "s");
}

void CmdAskWhich(TRakuBase& r, Args& a) { ChooseFromList(r, a, true); }

void CmdSelectFromList(TRakuBase& r, Args& a) { ChooseFromList(r, a, false); }

void CmdSelectButton(TRakuBase& r, Args& a) {
  std::string message = a.Text(0);
  std::vector<std::string> captions;
  // One caption per line of the trimmed text.
  SplitLines(TrimBlank(a.Text(1)), captions);
  // Without captions the message is just shown, and それ becomes an empty text.
  if (captions.empty()) {
    r.host.Say(message);
    return r.SetResult(std::string(), "s");
  }
  if (captions.size() > kMaxButtons) captions.resize(kMaxButtons);
  std::optional<std::size_t> chosen = r.host.ChooseButton(message, captions);
  if (!chosen) return SetCancelledText(r);
  // The host's index picks the caption, so それ gets its text.
  r.SetResult(captions[*chosen], "s");
}

void CmdMemo(TRakuBase& r, Args& a) {
  std::optional<std::string> text = r.host.EditMemo(a.Text(0));
  if (!text) return SetCancelledText(r);
  r.SetResult(std::move(*text), "s");
}

// key=value lines; a value "?(a|b|c)rest" offers a, b and c for the row and
// starts as "rest".
std::vector<ItemRow> ItemRows(const std::string& text) {
  std::vector<std::string> lines;
  SplitLines(text, lines);
  std::vector<ItemRow> rows;
  for (const std::string& line : lines) {
    if (TrimBlank(line).empty()) continue;
    ItemRow row;
    std::size_t eq = FindAtBoundary(line, "=");
    // The key is everything before the first "=" and is not trimmed; without an "=" the line is
    // all key and the value is empty.
    row.key = line.substr(0, eq);
    row.value = eq == std::string::npos ? std::string() : TrimBlankStr(std::string_view(line).substr(eq + 1));
    if (row.value.compare(0, 2, "?(") == 0) {
      std::size_t close = FindAtBoundary(row.value, ")", 2);
      // Without ")", the choices run to the end and the value starts empty; "size=?(S|M|L)M" gives
      // the choices S, M and L and the value "M".
      std::string list = row.value.substr(2, close == std::string::npos ? std::string::npos : close - 2);
      std::size_t cursor = 0;
      while (cursor < list.size()) row.choices.push_back(ReadUntil("|", list, cursor));
      row.value = close == std::string::npos ? std::string() : row.value.substr(close + 1);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void CmdItems(TRakuBase& r, Args& a) {
  std::vector<ItemRow> rows = ItemRows(a.Text(0));
  // The host edits rows in place and returns false on cancel.
  if (!r.host.EditItems(rows)) return SetCancelledText(r);
  std::string out;
  for (const ItemRow& row : rows) {
    // Rows are joined by CR LF as key=value without their choices; a line read without "=" comes
    // back with one.
    if (!out.empty()) out += "\r\n";
    out += row.key + "=" + row.value;
  }
  r.SetResult(std::move(out), "s");
}

// Each row gives the command's name, its argument pattern, a description and its handler.
const CommandRow kCommands[] = {
    {"尋ねる", "?と", "メッセージ?と尋ねて、入力された文字列を得る", CmdAsk},
    {"二択", "?と", "質問?に「はい」なら1、「いいえ」なら0を得る", CmdYesNo},
    {"三択", "?と", "質問?に「はい」なら1、「いいえ」なら0、キャンセルなら2を得る", CmdYesNoCancel},
    {"どれか尋ねる", "?が,?の", "メッセージ?が選択肢?の中から選ぶか入力した文字列を得る", CmdAskWhich},
    {"リストから選択", "?を,?の", "メッセージ?を出して選択肢?の一覧から選んだ文字列を得る", CmdSelectFromList},
    {"ボタンで選択", "?を,?の", "メッセージ?を出して選択肢?のボタンから押されたものを得る", CmdSelectButton},
    {"メモ記入", "?の", "文字列?を複数行の入力欄で編集して得る", CmdMemo},
    {"項目記入", "?を", "「項目=値」の行?の値を表の形で編集して得る", CmdItems},
};

// Each row gives a variable's name, its initial value and a description.
const VariableRow kVariables[] = {
    {"ダイアログキャンセルの値", "", "ダイアログがキャンセルされたときに「それ」に入る値s", false},
    {"ダイアログIMEの状態", "0", "ダイアログの入力欄の入力方式の状態s", false},
    {"ダイアログ初期値", "", "ダイアログの入力欄やファイル名の初期値s", false},
};

}  // namespace

const Family kDialogFamily = {"dialogs", kCommands, kVariables};

}  // namespace raku
