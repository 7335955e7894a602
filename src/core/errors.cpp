// Formatting errors with the file and line, the error log, and what the run
// loop does with an error.
#include <cstdint>

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/chars.h"
#include "core/line_prefix.h"
#include "core/raku.h"

namespace raku {

namespace {

// The file name part of a path ("/" or a single-byte "\" separates folders).
std::string FileNamePart(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); i += CharLen(path, i))
    if (path[i] == '/' || path[i] == '\\') start = i + 1;
  return std::string(path.substr(start));
}

}  // namespace

int TRakuBase::LineOfPosition(const char* pos) const {
  // Inside a loaded text the last real line prefix before pos tells the line.
  for (const auto& text : Includes) {
    const char* begin = text->c_str();
    if (pos < begin || pos > begin + text->size()) continue;
    return LineFromLastPrefix(*text, static_cast<std::size_t>(pos - begin), 0) + 1;
  }
  return -1;
}

namespace {

bool Holds(const std::shared_ptr<const std::string>& t, const char* pos) {
  if (!t) return false;
  auto p = reinterpret_cast<std::uintptr_t>(pos);
  auto b = reinterpret_cast<std::uintptr_t>(t->c_str());
  return p >= b && p <= b + t->size();
}

}  // namespace

const TRunControl* TRakuBase::FrameHolding(const char* pos) const {
  if (!pos) return nullptr;
  // Innermost first: a position is most often in the newest block.
  const auto& frames = RunStack.Frames();
  for (auto f = frames.rbegin(); f != frames.rend(); ++f)
    if (Holds(f->Body, pos)) return &*f;
  for (const auto& level : RunStack.SavedLevels())
    for (const auto& f : level)
      if (Holds(f.Body, pos)) return &f;
  return nullptr;
}

std::shared_ptr<const std::string> TRakuBase::RunningTextAt(const char* pos) const {
  for (const auto& t : Includes)
    if (Holds(t, pos)) return t;
  return TextHolding(pos);
}

std::shared_ptr<const std::string> TRakuBase::TextHolding(const char* pos) const {
  if (!pos) return nullptr;
  if (const TRunControl* f = FrameHolding(pos)) return f->Body;
  for (const auto& t : NestedTexts)
    if (Holds(t, pos)) return t;
  return nullptr;
}

int TRakuBase::CurrentLine() {
  if (Cur) {
    // The prefix of the next line is this line's 1-based number.
    int next = LineFromNextPrefix(Cur);
    if (next > 0) {
      LineNo = next - 1;
      return next;
    }
    int line = LineOfPosition(Cur);
    if (line > 0) {
      LineNo = line - 1;
      return line;
    }
  }
  return LineNo + 1;
}

std::string TRakuBase::FormatError(std::string_view message) {
  int line = CurrentLine();
  std::string lineText = std::to_string(line);
  if (ErrorLineWord) {
    ErrorLineWord->SetValue(lineText);
  }
  return Text(Msg::ErrorLine, {FileNamePart(SourceName), lineText, message});
}

ERaku TRakuBase::MakeError(std::string_view message) {
  std::string text = FormatError(message);
  ErrorLog += text;
  ErrorLog += "\r\n";
  return ERaku(std::move(text));
}

void TRakuBase::RaiseError(Msg id, std::initializer_list<std::string_view> args) { throw MakeError(Text(id, args)); }

void TRakuBase::CautionAt(std::string_view file, int line, std::string_view message) {
  std::string entry = Text(Msg::WarningLine, {FileNamePart(file), std::to_string(line), message});
  host.Warning(entry);
  ErrorLog += entry;
  ErrorLog += "\r\n";
}

void TRakuBase::Caution(std::string_view message) { CautionAt(SourceName, CurrentLine(), message); }

bool TRakuBase::MistakeWarnings() {
  static const std::string& kFlag = Sj("間違い警告");
  const THashNode* flag = Words.FindRemembered(mistakeFlagLookup_, kFlag, false);
  if (!flag) return false;
  const std::string& v = flag->Value();
  return !v.empty() && v != "0";
}

void TRakuBase::UpdateHandlerRun() {
  std::size_t level = RunStack.LevelCount();
  if (level > HandlerLevel) return;  // a nested run inside the handler
  bool back = level < HandlerLevel || RunStack.Count() < HandlerFrames;
  if (!back && RunStack.Count() == HandlerFrames && HandlerFrames > 0) {
    // A loop that failed goes on with its next pass (続ける, the end of the
    // text reached in the handler).
    const TRunControl& top = RunStack.Frames().back();
    auto p = reinterpret_cast<std::uintptr_t>(Cur);
    auto b = top.Body ? reinterpret_cast<std::uintptr_t>(top.Body->c_str()) : 0;
    back = top.HasBody() && p >= b && p <= b + top.Body->size();
  }
  if (back) HandlerRunning = false;
}

void TRakuBase::Warn(std::string_view message) {
  int line = CurrentLine();
  std::string entry = Text(Msg::WarningLine, {FileNamePart(SourceName), std::to_string(line), message});
  ErrorLog += entry;
  ErrorLog += "\r\n";
  if (DebugMode) ErrorWindow();
}

void TRakuBase::ErrorWindow() {
  ErrorChoice choice = host.ShowErrorWindow(ErrorLog, DebugMode ? ErrorOffer::ContinueOrDebug : ErrorOffer::Continue);
  // The debug window opened from here goes on unless stopped there.
  if (choice == ErrorChoice::Continue || (choice == ErrorChoice::Debug && DebugWindow())) return;
  StopRequested = true;
  Cur = nullptr;
  Closed = true;
  ExitStatus = 1;
}

void TRakuBase::HandleRunError(const std::string& message, bool scriptError) {
  if (ErrorMessageWord) {
    ErrorMessageWord->SetValue(message);
    ErrorMessageWord->Info = "s";
  }
  // An error of the handler itself goes on as an unhandled one: entering the
  // handler again would start the same failing statements anew, for ever.
  if (!ErrorHandler.empty() && !HandlerRunning) {
    if (THashNode* handler = Words.FindAny(ErrorHandler, false); handler && handler->Kind == KindLabel) {
      ResumePos = Cur;
      ResumeText = TextHolding(Cur);
      const TRunControl* frame = FrameHolding(Cur);
      ResumeFrame = frame ? frame->Serial : 0;
      HandlerRunning = true;
      HandlerLevel = RunStack.LevelCount();
      HandlerFrames = RunStack.Count();
      Cur = handler->Body();
      SourceName = handler->Info;
      return;
    }
  }
  if (!WarnOnError) return;
  if (ErrorLog.empty() || !scriptError) {
    ErrorLog += FormatError(message);
    ErrorLog += "\r\n";
    ErrorLog += RawText(Msg::SystemError);
  }
  ErrorWindow();
}

}  // namespace raku
