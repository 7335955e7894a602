// The error policy of a script (ignore, warn, handler label, resume) and the
// variable log ログる.
#include "lang/error_commands.h"

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"

namespace raku {

namespace {

void CmdIgnoreErrors(TRakuBase& r, Args&) {
  r.WarnOnError = false;
  r.ErrorHandler.clear();
}

void CmdWarnErrors(TRakuBase& r, Args&) {
  r.WarnOnError = true;
  r.ErrorHandler.clear();
}

void CmdSetErrorHandler(TRakuBase& r, Args& a) {
  const std::string& name = a.Raw(0);
  THashNode* label = r.Words.FindAny(name, false);
  if (!label || label->Kind != KindLabel) {
    r.ErrorHandler.clear();
    Fail(Msg::UndefinedLabelJump, {name});
  }
  r.ErrorHandler = label->Name;
}

void CmdResume(TRakuBase& r, Args&) {
  r.HandlerRunning = false;
  if (!r.ResumePos) return;
  // The failing statement stood in a block whose frame has ended since (only
  // the resume position still holds its text): there is nothing to go back to.
  if (r.ResumeFrame != 0 ? !r.RunStack.FindSerial(r.ResumeFrame) : r.ResumeText && r.ResumeText.use_count() == 1)
    return;
  r.Cur = r.ResumePos;
}

// One line of the log list: name;count;limit;collected.
struct LogLine {
  std::string name;
  long long count = 0;
  long long limit = 0;
  std::string collected;
};

LogLine ParseLogLine(const std::string& line) {
  LogLine l;
  std::size_t a = line.find(';');
  std::size_t b = a == std::string::npos ? a : line.find(';', a + 1);
  std::size_t c = b == std::string::npos ? b : line.find(';', b + 1);
  if (c == std::string::npos) {
    l.name = line;
    return l;
  }
  l.name = line.substr(0, a);
  l.count = TruncInt(ToNumber(line.substr(a + 1, b - a - 1)));
  l.limit = TruncInt(ToNumber(line.substr(b + 1, c - b - 1)));
  l.collected = line.substr(c + 1);
  return l;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  std::size_t pos = 0;
  while ((pos = FindAtBoundary(s, from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    pos += to.size();
  }
  return s;
}

void CmdLog(TRakuBase& r, Args& a) {
  static const std::string& kBreak = Sj("~改行_");
  std::string name = a.Raw(0);
  std::string value = a.Text(0);
  long long limit = a.Int(1);
  std::size_t index = r.LogList.size();
  for (std::size_t i = 0; i < r.LogList.size(); ++i)
    if (ParseLogLine(r.LogList[i]).name == name) index = i;
  LogLine line;
  if (index == r.LogList.size()) {
    line.name = name;
    line.count = 1;
    r.LogList.emplace_back();
  } else {
    line = ParseLogLine(r.LogList[index]);
    line.count += 1;
  }
  line.limit = limit;
  line.collected += kBreak + "(" + std::to_string(line.count) + ")=" + ReplaceAll(value, "\r\n", kBreak);
  if (line.count == limit) {
    std::string shown = ReplaceAll(line.collected, kBreak, "\r\n");
    std::string left = r.host.MemoDialog(Text(Msg::LogCaption, {name}), shown);
    if (left.empty() && !r.DebugWindow()) r.Quit();
    line.count = 0;
    line.collected.clear();
  }
  r.LogList[index] =
      line.name + ";" + std::to_string(line.count) + ";" + std::to_string(line.limit) + ";" + line.collected;
}

const CommandRow kCommands[] = {
    {"エラーを無視", "", "エラーを無視して実行を続ける", CmdIgnoreErrors},
    {"エラーを警告", "", "エラーをエラーウィンドウで知らせる", CmdWarnErrors},
    {"エラー処理設定", "?に", "エラーの時に実行するラベルを設定する", CmdSetErrorHandler},
    {"エラーから復帰", "", "エラーの起きた場所の次から実行を続ける", CmdResume},
    {"ログる", "?を,?で", "変数の値を記録して指定回数ごとに表示する", CmdLog},
};

std::string MistakeWarningsAtStart(TRakuBase& r) { return r.Start.mistakeWarnings ? "1" : "0"; }

// 間違い警告: 1 (or -warn) reports the mistakes that otherwise pass in
// silence: a word used as a value that names nothing, words an assignment
// leaves unused, a ここまで that closes nothing, a file command that failed.
const VariableRow kVariables[] = {
    {"間違い警告", "0", "s", false, MistakeWarningsAtStart},
};

}  // namespace

const Family kErrorFamily = {"errors", kCommands, kVariables};

}  // namespace raku
