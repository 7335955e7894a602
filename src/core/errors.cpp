// Formatting errors with the file and line, the error log, and what the run
// loop does with an error.
#include <cstdint>

#include "core/chars.h"
#include "core/encoding.h"
#include "core/raku.h"
#include "core/sjis.h"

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
  // Inside a loaded text the line prefix before pos tells the line.
  for (const auto& text : Includes) {
    const char* begin = text->c_str();
    const char* end = begin + text->size();
    if (pos < begin || pos > end) continue;
    const char* q = pos;
    while (q > begin) {
      --q;
      if (*q == '\n' && IsDigit(static_cast<unsigned char>(q[1]))) {
        const char* d = q + 1;
        int n = 0;
        while (IsDigit(static_cast<unsigned char>(*d))) n = n * 10 + (*d++ - '0');
        if (*d == ':' && d <= pos) return n + 1;
      }
    }
    return 1;
  }
  return -1;
}

std::shared_ptr<const std::string> TRakuBase::TextHolding(const char* pos) const {
  if (!pos) return nullptr;
  auto holds = [pos](const std::shared_ptr<const std::string>& t) {
    if (!t) return false;
    auto p = reinterpret_cast<std::uintptr_t>(pos);
    auto b = reinterpret_cast<std::uintptr_t>(t->c_str());
    return p >= b && p <= b + t->size();
  };
  for (const auto& f : RunStack.Frames())
    if (holds(f.Body)) return f.Body;
  for (const auto& level : RunStack.SavedLevels())
    for (const auto& f : level)
      if (holds(f.Body)) return f.Body;
  for (const auto& t : NestedTexts)
    if (holds(t)) return t;
  return nullptr;
}

int TRakuBase::CurrentLine() {
  if (Cur) {
    // The prefix of the next line is this line's 1-based number.
    const char* q = Cur;
    while (*q && *q != '\r' && *q != '\n') q += CharLen(q);
    if (*q) {
      while (*q == '\r' || *q == '\n') ++q;
      if (IsDigit(static_cast<unsigned char>(*q))) {
        int n = 0;
        while (IsDigit(static_cast<unsigned char>(*q))) n = n * 10 + (*q++ - '0');
        if (*q == ':') {
          LineNo = n - 1;
          return n;
        }
      }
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

void TRakuBase::RaiseError(Msg id, std::initializer_list<std::string_view> args) {
  throw MakeError(Text(id, args));
}

void TRakuBase::Warn(std::string_view message) {
  int line = CurrentLine();
  ErrorLog += Text(Msg::WarningLine, {FileNamePart(SourceName), std::to_string(line), message});
  ErrorLog += "\r\n";
  if (DebugMode) {
    if (host.ShowErrorWindow(ErrorLog) == ErrorChoice::Quit) {
      StopRequested = true;
      Cur = nullptr;
      Closed = true;
      ExitStatus = 1;
    }
  }
}

void TRakuBase::HandleRunError(const std::string& message, bool scriptError) {
  if (ErrorMessageWord) {
    ErrorMessageWord->SetValue(message);
    ErrorMessageWord->Info = "s";
  }
  if (!ErrorHandler.empty()) {
    if (THashNode* handler = Words.FindAny(ErrorHandler, false); handler && handler->Kind == KindLabel) {
      ResumePos = Cur;
      ResumeText = TextHolding(Cur);
      Cur = handler->Body;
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
  switch (host.ShowErrorWindow(ErrorLog)) {
    case ErrorChoice::Continue:
      break;
    case ErrorChoice::Debug:
      if (!host.ShowDebugWindow(DebugReport())) {
        StopRequested = true;
        Cur = nullptr;
        Closed = true;
        ExitStatus = 1;
      }
      break;
    case ErrorChoice::Quit:
      StopRequested = true;
      Cur = nullptr;
      Closed = true;
      ExitStatus = 1;
      break;
  }
}

}  // namespace raku
