// Loading a script, preparing it (registration, preprocessing, labels) and
// running its top level.
#include <unistd.h>

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/chars.h"
#include "core/line_prefix.h"
#include "core/packed_files.h"
#include "core/preprocess.h"
#include "core/raku.h"
#include "os/ospath.h"

namespace raku {

TRakuBase::TRakuBase(Host& h, std::vector<const Family*> families) : host(h), families_(std::move(families)) {}

TRakuBase::~TRakuBase() = default;

bool TRakuBase::LoadScriptFile(const std::string& path) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) {
    SourceName.clear();
    return false;
  }
  std::vector<int> lossy;
  SetSource(path, ScriptTextFromBytes(bytes, &lossy));
  // Characters lost in reading a UTF-8 script are always reported, with
  // their lines; the entries stay at the head of the error log.
  for (int line : lossy) CautionAt(path, line, RawText(Msg::ScriptCharsLost));
  loadCautions_ = ErrorLog;
  std::string folder = FolderPart(path);
  if (!folder.empty() && chdir(ToOsPath(folder).c_str()) != 0) host.Message(Text(Msg::ScriptUnreadable, {path}), "");
  return true;
}

void TRakuBase::SetSource(std::string name, std::string text) {
  SourceName = std::move(name);
  MainSourceName = SourceName;
  MainSource = std::move(text);
}

void TRakuBase::ClearLevel() {
  for (const auto& f : RunStack.Frames())
    if (f.OwnsScope) Words.PopScope();
  RunStack.Clear();
}

// A parameter is a "?" with its particle (*階乗(?の)); a part of the list
// without one, as in *階乗(Nの), binds nothing, and the call then fails
// with a message that quotes the list back.
void TRakuBase::WarnParametersWithoutMark(const std::string& text, const char* labelPos, const std::string& name,
                                          const std::string& params, const std::string& fileName) {
  if (params.empty()) return;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = FindAtBoundary(params, ",", start);
    std::string part = params.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (FindAtBoundary(part, "?") == std::string::npos && FindAtBoundary(part, Sj("？")) == std::string::npos) {
      int line = LineFromLastPrefix(text, static_cast<std::size_t>(labelPos - text.c_str()), 0) + 1;
      CautionAt(fileName, line, Text(Msg::LabelParameterWithoutMark, {name, params, name}));
      return;
    }
    if (comma == std::string::npos) return;
    start = comma + 1;
  }
}

void TRakuBase::ScanLabels(const std::string& text, const std::string& fileName) {
  const char* begin = text.c_str();
  const char* p = begin;
  while (*p) {
    char c = *p;
    if (c == '"' || c == '`' || (c == '@' && p[1] == '@' && p[2])) {
      const char* q = p;
      try {
        ReadLiteral(q);
      } catch (const EPlain&) {
        break;  // an unclosed literal was already reported by preprocessing
      }
      p = q;
      continue;
    }
    if (c != '*') {
      p += CharLen(p);
      continue;
    }
    // A label line: only blanks, the line prefix or the text start before "*".
    const char* q = p;
    while (q > begin && IsBlank(static_cast<unsigned char>(q[-1]))) --q;
    if (q > begin && q[-1] == ':') {
      --q;
      while (q > begin && IsDigit(static_cast<unsigned char>(q[-1]))) --q;
    }
    if (!(q == begin || q[-1] == '\r' || q[-1] == '\n')) {
      ++p;
      continue;
    }
    const char* lineStart = p + 1;
    const char* e = lineStart;
    while (*e && *e != '\r' && *e != '\n') e += CharLen(e);
    std::string labelText(lineStart, e - lineStart);
    const char* body = e;
    while (*body == '\r' || *body == '\n') ++body;
    while (IsDigit(static_cast<unsigned char>(*body))) ++body;
    if (*body == ':') ++body;
    std::string_view trimmed = TrimBlank(labelText);
    std::string name(trimmed), params;
    if (std::size_t open = FindAtBoundary(trimmed, "("); open != std::string::npos) {
      name = TrimBlankStr(trimmed.substr(0, open));
      std::size_t close = trimmed.find(')', open);
      params = TrimBlankStr(
          trimmed.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
    }
    if (Words.FindAny(name, false)) {
      Cur = p;
      RaiseError(Msg::LabelTaken, {name});
    }
    if (Start.mistakeWarnings) WarnParametersWithoutMark(text, p, name, params, fileName);
    auto node = std::make_unique<THashNode>(name, params, "", fileName, 0, KindLabel, true);
    node->SetBody(body);
    Words.Add(std::move(node));
    p = e;
  }
}

bool TRakuBase::PreprocessText(const std::string& source, std::string& out) {
  PreprocessError err;
  if (Preprocess(source, out, err)) return true;
  Cur = nullptr;
  LineNo = err.line - 1;
  throw MakeError(err.message);
}

bool TRakuBase::Prepare() {
  ErrorLog = loadCautions_;
  Cur = nullptr;
  LineNo = 0;
  Words.ClearAll();
  RunStack.ClearAll();
  ArgStack.Clear();
  Includes.clear();
  try {
    RegisterAll();
    std::string pre;
    PreprocessText(MainSource, pre);
    Includes.push_back(std::make_shared<const std::string>(std::move(pre)));
    ScanLabels(*Includes[0], SourceName);
  } catch (const ERaku&) {
    host.ShowErrorWindow(ErrorLog, ErrorOffer::EndOnly);
    Closed = true;
    ExitStatus = 1;
    return false;
  } catch (const EPlain& e) {
    MakeError(e.message);
    host.ShowErrorWindow(ErrorLog, ErrorOffer::EndOnly);
    Closed = true;
    ExitStatus = 1;
    return false;
  }
  Cur = nullptr;
  // Looked for in the text as loaded: a program that only mentions 母艦浮上
  // in a comment still starts hidden.
  if (MainSource.find(Sj("母艦浮上")) == std::string::npos) host.ShowMainWindow();
  return true;
}

void TRakuBase::RunMain() {
  Cur = Includes[0]->c_str();
  RunTopLevel([this] { Run(); });
}

void TRakuBase::RunTopLevel(const std::function<void()>& body) {
  try {
    body();
  } catch (const ERaku& e) {
    host.ShowErrorWindow(ErrorLog, ErrorOffer::EndOnly);
    Closed = true;
    ExitStatus = 1;
  } catch (const EPlain& e) {
    if (ErrorLog.empty())
      host.Message(FormatError(RawText(Msg::SystemErrorPrefix) + e.message), "");
    else
      host.ShowErrorWindow(ErrorLog, ErrorOffer::EndOnly);
    Closed = true;
    ExitStatus = 1;
  }
}

}  // namespace raku
