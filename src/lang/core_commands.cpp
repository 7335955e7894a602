// The core family: the commands of the language itself (jumps, calls, the
// run of texts and files, word handling, 計算) and the core variables and
// constants.

#include "lang/core_commands.h"

#include <cstdio>

#include "base/encoding.h"
#include "base/halfwidth.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "core/file_search.h"
#include "core/textutil.h"
#include "os/ospath.h"
#include "os/platform.h"

namespace raku {

namespace {

// ---- program flow

void CmdQuit(TRakuBase& r, Args&) {
  // Drops the running levels and the statement pointer before the close request, so no further
  // statement runs in this pass. 待機 does the same without asking to close.
  r.ClearLevel();
  r.Cur = nullptr;
  r.CloseRequest();
}

void CmdJump(TRakuBase& r, Args& a) {
  // The handler flag is cleared only after JumpTo returns.
  r.JumpTo(a.Raw(0));
  // A jump hands execution on: an error handler that jumps has ended.
  r.HandlerRunning = false;
}

void CmdCall(TRakuBase& r, Args& a) {
  std::string name = a.Raw(0);
  // A quoted name is taken from its text, with source characters converted. Otherwise the raw word
  // itself is the label name.
  if (a.RawIsLiteral(0)) name = ConvertSourceChars(a.Text(0));
  THashNode* label = r.Words.FindAny(name, false);
  // A missing word and a word that is not a label both fail.
  if (!label || label->Kind != KindLabel) Fail(Msg::NoSuchLabel, {name});
  r.CallLabel(label);
}

void CmdReturn(TRakuBase& r, Args&) { r.Return(); }

void CmdWait(TRakuBase& r, Args&) {
  r.ClearLevel();
  r.Cur = nullptr;
}

void CmdSetEndHandler(TRakuBase& r, Args& a) {
  const std::string& name = a.Raw(0);
  // Any existing word becomes the end handler, by its stored name, and the no-exit word is set to
  // 1.
  if (THashNode* label = r.Words.FindAny(name, false)) {
    r.EndHandler = label->Name;
    r.NoExitWord->SetValue("1");
    return;
  }
  // A non-empty name that is not a word raises an error before the handler is cleared. An empty
  // name only clears it and sets the no-exit word back to 0.
  if (!a.Text(0).empty()) r.RaiseError(Msg::UndefinedLabelJump, {name});
  r.EndHandler.clear();
  r.NoExitWord->SetValue("0");
}

// While a text of another source runs (らくぽする, 取り込む), messages name
// that source and its lines; afterwards the caller's file, line and
// position come back.
class SourceSwitch {
 public:
  SourceSwitch(TRakuBase& r, std::string name) : r_(r), name_(r.SourceName), cur_(r.Cur), line_(r.CurrentLine() - 1) {
    r_.SourceName = std::move(name);
    r_.LineNo = 0;
    r_.Cur = nullptr;
  }
  ~SourceSwitch() {
    r_.SourceName = name_;
    r_.LineNo = line_;
    // After a stop request the caller's statement pointer is not restored, so the stop stays in
    // effect.
    if (!r_.StopRequested) r_.Cur = cur_;
  }
  SourceSwitch(const SourceSwitch&) = delete;
  SourceSwitch& operator=(const SourceSwitch&) = delete;
  int CallerLine() const { return line_ + 1; }

 private:
  TRakuBase& r_;
  std::string name_;
  const char* cur_;
  int line_;
};

void CmdRunText(TRakuBase& r, Args& a) {
  std::string source = a.Text(0);
  // Built before the switch, while SourceName and CurrentLine still describe the caller.
  std::string name = Text(Msg::RakupoSuffix, {r.SourceName, std::to_string(r.CurrentLine())});
  SourceSwitch sw(r, name);
  std::string pre;
  r.PreprocessText(source, pre);
  auto text = std::make_shared<const std::string>(std::move(pre));
  // The preprocessed text is held in NestedTexts while it runs, because RunNested is given a
  // pointer into it. It is popped both when the run ends and when an exception passes through.
  r.NestedTexts.push_back(text);
  try {
    r.RunNested(text->c_str());
  } catch (...) {
    r.NestedTexts.pop_back();
    throw;
  }
  r.NestedTexts.pop_back();
}

void CmdInclude(TRakuBase& r, Args& a) {
  std::string name = TrimBlankStr(a.Text(0));
  // A file the program carries is read from its copy but named as written.
  std::string packed = r.FindPackedFile(name);
  // A packed file is read from its copy but named as written. Any other name is searched for
  // reading, and the found path is both read and named.
  std::string path = packed.empty() ? FindFileForReading(r, name) : name;
  std::string bytes;
  if (!ReadFileBytes(packed.empty() ? path : packed, bytes)) r.RaiseError(Msg::FileMissing, {path});
  // Once 50 texts are held in Includes, another include fails. This function never removes texts
  // from Includes, so the cap counts every include of the run.
  if (r.Includes.size() >= 50) Fail(Msg::TooManyIncludes, {"49"});
  SourceSwitch sw(r, path);
  std::string pre;
  std::vector<int> lossy;
  std::string source = ScriptTextFromBytes(bytes, &lossy);
  // Each line whose characters could not be converted gets a caution naming the file and that
  // line.
  for (int line : lossy) r.CautionAt(path, line, RawText(Msg::ScriptCharsLost));
  r.PreprocessText(source, pre);
  // Kept in Includes rather than a local, so the text outlives this call. Its labels are scanned
  // before the first statement runs.
  r.Includes.push_back(std::make_shared<const std::string>(std::move(pre)));
  const std::string& text = *r.Includes.back();
  r.ScanLabels(text, path);
  r.RunNested(text.c_str());
}

// ---- output

void CmdSay(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  // Text over 4095 bytes is cut to 4095 and "..." is added, so 5000 bytes become 4095 plus three
  // dots. Tabs are expanded only after the cut.
  if (text.size() > 4095) text = CutBytes(text, 4095) + "...";
  r.host.Say(ExpandTabs(text, TabWidth(r)));
}

// ---- words

THashNode* WordForTypeCommand(TRakuBase& r, const std::string& name) {
  // An unknown name becomes a new variable. A reserved word fails, so the type commands never
  // retype system words.
  THashNode* n = r.Words.FindAny(name, false);
  if (!n) {
    n = r.NewVariable(name);
    return n;
  }
  if (n->Reserved) Fail(Msg::ObjectExists, {name});
  return n;
}

void CmdAsNumber(TRakuBase& r, Args& a) {
  THashNode* n = WordForTypeCommand(r, a.Raw(0));
  // A dictionary loses its contents entirely. The variable then falls back to "0" when its value
  // is empty.
  if (n->Kind == KindDictionary) {
    n->SetDict(nullptr);
    n->MutableValue().clear();
  }
  n->Kind = KindVariable;
  n->Info = "e";
  if (n->Value().empty()) n->SetValue("0");
}

void CmdAsText(TRakuBase& r, Args& a) {
  THashNode* n = WordForTypeCommand(r, a.Raw(0));
  if (n->Kind == KindDictionary) {
    // A dictionary's pairs are written out as the text value before the dictionary is dropped.
    n->SetValue(n->Dict() ? n->Dict()->PairsText() : std::string());
    n->SetDict(nullptr);
  }
  n->Kind = KindVariable;
  n->Info = "s";
}

void CmdAsDictionary(TRakuBase& r, Args& a) {
  const std::string& name = a.Raw(0);
  THashNode* n = WordForTypeCommand(r, name);
  // A variable's text is parsed as pairs into a new dictionary. An existing dictionary keeps its
  // contents, or gets an empty one if it has none. Other kinds fail.
  if (n->Kind == KindVariable) {
    auto dict = std::make_shared<THash>();
    dict->LoadPairs(n->Value());
    n->SetDict(std::move(dict));
  } else if (n->Kind == KindDictionary) {
    if (!n->Dict()) n->SetDict(std::make_shared<THash>());
  } else {
    FailText(Text(Msg::BadSyntax, {name}) + RawText(Msg::CannotChange));
  }
  // The value text is cleared because the contents now live in the dictionary.
  n->MutableValue().clear();
  n->Info = "hs";
  n->Kind = KindDictionary;
}

void CmdKeys(TRakuBase& r, Args& a) {
  const std::string& name = a.Raw(0);
  THashNode* n = r.Words.FindAny(name, false);
  if (!n) Fail(Msg::ObjectNotCreated, {name});
  std::string out;
  // A dictionary gives each key on its own line. Any other word gives, for each line, the text
  // before the first "=" that FindAtBoundary finds, or an empty line. For example "a=1\r\nb" gives
  // "a\r\n\r\n".
  if (n->Kind == KindDictionary && n->Dict()) {
    for (THashNode* e : n->Dict()->Nodes()) out += e->Name + "\r\n";
  } else {
    std::vector<std::string> lines;
    SplitLines(n->Value(), lines);
    for (const auto& line : lines) {
      std::size_t eq = FindAtBoundary(line, "=");
      out += eq == std::string::npos ? std::string() : line.substr(0, eq);
      out += "\r\n";
    }
  }
  r.SetResult(std::move(out), "s");
}

void CmdCopyWord(TRakuBase& r, Args& a) {
  const std::string& from = a.Raw(0);
  const std::string& to = a.Raw(1);
  THashNode* src = r.Words.FindAny(from, false);
  if (!src) Fail(Msg::ObjectNotCreated, {from});
  THashNode* dst = r.Words.FindAny(to, false);
  if (!dst) dst = r.NewVariable(to);
  // Copying a word onto itself is skipped.
  if (dst == src) return;
  dst->CopyFrom(src);
}

void CmdRename(TRakuBase& r, Args& a) {
  const std::string& oldName = a.Raw(0);
  THashNode* node = r.Words.FindAny(oldName, false);
  if (!node) Fail(Msg::ObjectNotFound, {oldName});
  std::string newForm = a.Text(1);
  while (!newForm.empty() && newForm.back() == ';') newForm.pop_back();
  newForm = ConvertSourceChars(newForm);
  std::vector<std::string> pieces;
  std::string cur;
  // The loop steps by character length, so bytes inside double-byte characters are never taken as
  // separators.
  for (std::size_t i = 0; i < newForm.size();) {
    std::size_t len = CharLen(newForm, i);
    char c = newForm[i];
    if (len == 1 && (c == ' ' || c == ',' || c == '\t')) {
      if (!cur.empty()) pieces.push_back(cur);
      cur.clear();
    } else {
      cur.append(newForm, i, len);
    }
    i += len;
  }
  if (!cur.empty()) pieces.push_back(cur);
  std::size_t slots = 0;
  for (char c : node->Args())
    if (c == '?') ++slots;
  // The pieces must be one more than the '?' slots of the old pattern, and the last piece is the
  // new name. For example, old pattern "?を,?に" with "?から ?へ 移す" gives pattern "?から,?へ" and name
  // "移す".
  if (pieces.size() != slots + 1) Fail(Msg::BadArguments, {oldName});
  std::string newName = pieces.back();
  pieces.pop_back();
  std::string args;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i) args += ',';
    args += pieces[i];
  }
  if (newName == node->Name) {
    // Only the pattern changes; adding and deleting would lose the word.
    node->SetArgs(args);
    return;
  }
  // The copy is added under the new name before the old key is deleted. The old key is copied
  // first because the node it names is removed.
  auto copy = std::make_unique<THashNode>();
  copy->CopyFrom(node);
  copy->Name = newName;
  copy->SetArgs(args);
  std::string oldKey = node->Name;
  r.Words.Add(std::move(copy));
  r.Words.Delete(oldKey, false);
}

void CmdListVariables(TRakuBase& r, Args& a) {
  // With the level omitted, the level is 0. Only unreserved variables and dictionaries whose Tag
  // is at least the level are listed.
  long long level = a.Omitted() ? 0 : a.Int(0);
  std::string out;
  for (THashNode* n : r.Words.Nodes()) {
    if ((n->Kind == KindVariable || n->Kind == KindDictionary) && !n->Reserved && n->Tag >= level) {
      out += n->Name;
      out += "\r\n";
    }
  }
  r.SetResult(std::move(out), "s");
}

// ---- conditions used alone

void CmdNothing(TRakuBase&, Args&) {}

// なら used alone is an error, while ならば, 違えば and でなければ do nothing.
void CmdNaraAlone(TRakuBase&, Args&) { Fail(Msg::NaraAlone); }

// ---- debugging

void CmdDebug(TRakuBase& r, Args&) {
  // The program quits when DebugWindow returns false.
  if (!r.DebugWindow()) r.Quit();
}

void CmdLineStop(TRakuBase& r, Args&) { r.LineStop = true; }

void CmdShow(TRakuBase& r, Args& a) {
  const std::string& raw = a.Raw(0);
  // A word opens the debug window at that word. Any other argument is shown in a message as its
  // raw form and its value.
  if (THashNode* n = r.Words.FindAny(raw, false)) {
    if (!r.DebugWindow(n->Name)) r.Quit();
    return;
  }
  r.host.Message(Text(Msg::ShowValue, {raw, a.Text(0)}), "");
}

void CmdBinaryDump(TRakuBase& r, Args& a) {
  std::string v = a.Text(0);
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < v.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(v[i]));
    out += buf;
    // Each byte is written as two hex digits, followed by a comma or, after every 16th byte, CR
    // LF. So "ABC" gives "41,42,43," with the trailing comma.
    out += (i % 16 == 15) ? "\r\n" : ",";
  }
  r.SetResult(std::move(out), "s");
}

// ---- calculation

void CmdCalculate(TRakuBase& r, Args& a) {
  std::string text = ConvertSourceChars(a.Text(0));
  std::string result;
  if (!TrimBlank(text).empty()) {
    // Both kinds of error leave the result empty. For an ERaku the error log is also cut back to
    // its size before the call, so a failed 計算 leaves no entry.
    std::size_t logSize = r.ErrorLog.size();
    try {
      result = r.Calculate(text);
    } catch (const EPlain&) {
      result.clear();
    } catch (const ERaku&) {
      result.clear();
      r.ErrorLog.resize(logSize);
    }
  }
  r.SetResult(std::move(result), "s");
}

const CommandRow kCommands[] = {
    {"おわり", "", "プログラムを終了する", CmdQuit},
    {"終わり", "", "プログラムを終了する", CmdQuit},
    {"おわる", "", "プログラムを終了する", CmdQuit},
    {"飛ぶ", "?へ", "ラベルへジャンプする", CmdJump},
    {"呼ぶ", "?を", "ラベルをサブルーチンとして呼ぶ", CmdCall},
    {"戻る", "", "サブルーチンから戻る", CmdReturn},
    {"待機", "", "イベントを待つ", CmdWait},
    {"らくぽする", "?を", "文字列をプログラムとして実行する", CmdRunText},
    {"取り込む", "?を", "ファイルを取り込んで実行する", CmdInclude},
    {"言う", "?と", "メッセージを表示する", CmdSay},
    {"数値として扱う", "?を", "変数を数値型にする", CmdAsNumber},
    {"文字列として扱う", "?を", "変数を文字列型にする", CmdAsText},
    {"辞書として扱う", "?を", "変数を辞書にする", CmdAsDictionary},
    {"単語コピー", "?から,?へ", "単語を複製する", CmdCopyWord},
    {"名義変更", "?を,?に", "単語の名前と引数を変える", CmdRename},
    {"変数名列挙", "?以上の", "変数名を列挙する", CmdListVariables},
    {"ハッシュキー列挙", "?の", "辞書のキーを列挙する", CmdKeys},
    {"辞書項目列挙", "?の", "辞書のキーを列挙する", CmdKeys},
    {"終了処理設定", "?に", "終了時に実行するラベルを設定する", CmdSetEndHandler},
    {"ならば", "", "条件文の区切り", CmdNothing},
    {"なら", "", "条件文の区切り", CmdNaraAlone},
    {"違えば", "", "条件文の区切り", CmdNothing},
    {"でなければ", "", "条件文の区切り", CmdNothing},
    {"DEBUG", "", "デバッグウィンドウを開く", CmdDebug},
    {"デバッグ", "", "デバッグウィンドウを開く", CmdDebug},
    {"改行で実行を止める", "", "行ごとにデバッグウィンドウを開く", CmdLineStop},
    {"_P", "?", "値を確認する", CmdShow},
    {"SHOW", "?", "値を確認する", CmdShow},
    {"バイナリダンプ", "?を", "バイトを16進数で列挙する", CmdBinaryDump},
    {"計算", "?を", "文字列を計算式として計算する", CmdCalculate},
};

// The core variables. 回数 is the counter that 繰り返す, 反復 and ループ advance.
const VariableRow kVariables[] = {
    {"そして", "", "日本語らしい表記をするための接続詞。一度文を区切り,構文チェックをする。", false},
    {"終了不可能", "0", "プログラムが終了できるかどうか調べるのに使う", true},
    {"回数", "0", "回、反復、命令において、繰り返した回数をカウントしている変数e", true},
    {"エラーメッセージ", "", "直前のエラーメッセージを記憶しているs", true},
    {"エラー行", "", "直前のエラー行を記憶しているe", true},
};

}  // namespace

const Family kCoreFamily = {"core", kCommands, kVariables};

}  // namespace raku
