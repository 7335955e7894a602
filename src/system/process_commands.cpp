// Starting other programs. A command text is split into arguments the way
// Windows programs split their command line (double quotes group) and the
// program is run directly, never through a shell, so no text of a script is
// ever interpreted by one. What the first argument names decides what runs:
// - a script (".rkp"): a new instance of this interpreter runs it, in the
//   terminal when this run is in the terminal;
// - an executable file: it runs with the other arguments;
// - any other existing file or folder, or a URL: the desktop opens it
//   (xdg-open);
// - nothing: a script error.
#include "system/process_commands.h"

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <optional>

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/file_search.h"
#include "core/raku.h"
#include "os/file_ops.h"
#include "os/ospath.h"
#include "os/platform.h"
#include "os/process.h"

namespace raku {

namespace {

// What a command text comes to: a program (a path, UTF-8) and its arguments,
// args[0] being its name.
struct Launch {
  std::string program;
  std::vector<std::string> args;
  std::string name;  // Shift-JIS, for messages
  // A script the program carries: the child gets a copy of the container.
  bool packedScript = false;
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool HasScriptExtension(std::string_view name) {
  return name.size() >= 4 && IsCharStart(name, name.size() - 4) &&
         StartsWithNoCase(name.substr(name.size() - 4), ".rkp");
}

bool IsUrl(std::string_view text) {
  return StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://") || StartsWithNoCase(text, "mailto:");
}

// Whether this run is in the terminal: asked for, or no display to show a
// window on. A script started from here runs the same way.
bool RunsInConsole(TRakuBase& r) {
  for (std::size_t i = 1; i < r.Start.argv.size(); ++i)
    if (r.Start.argv[i] == "-console") return true;
  return !HasDisplay();
}

Launch ScriptLaunch(TRakuBase& r, const std::string& script, const std::vector<std::string>& params) {
  std::string found = FindFileForReading(r, script);
  if (!FileExists(found)) Fail(Msg::ProgramNotFound, {script});
  Launch l;
  // The running executable itself, whatever its name or folder.
  l.program = "/proc/self/exe";
  l.args.push_back(ExecutablePath());
  // A packed program would run its own package again, not the script:
  // -run makes every interpreter run the script named.
  l.args.push_back("-run");
  if (RunsInConsole(r)) l.args.push_back("-console");
  l.args.push_back(ToOsPath(LexicalAbsolutePath(found)));
  for (const std::string& p : params) l.args.push_back(SjisToUtf8(p));
  l.name = script;
  return l;
}

// A script the program carries: the child gets the container and finds the
// script in it by its name (an extracted copy would go with this process).
Launch PackedScriptLaunch(TRakuBase& r, const std::string& name) {
  Launch l;
  l.program = "/proc/self/exe";
  l.args = {ExecutablePath(), "-run"};
  if (RunsInConsole(r)) l.args.push_back("-console");
  l.args.push_back(SjisToUtf8(name));
  l.name = name;
  l.packedScript = true;
  return l;
}

// The desktop's default application for a document, folder or URL.
Launch DesktopLaunch(const std::string& target, bool url) {
  Launch l;
  l.program = FindInPath("xdg-open");
  if (l.program.empty()) Fail(Msg::DesktopOpenerMissing, {target});
  l.args.push_back("xdg-open");
  // A path is made absolute, so a name beginning with "-" cannot pass for
  // an option.
  l.args.push_back(url ? SjisToUtf8(target) : ToOsPath(LexicalAbsolutePath(target)));
  l.name = target;
  return l;
}

// Where a program name is found: a name with a folder as it stands; a bare
// name where the reading commands look for files, then on PATH. Empty when
// nothing exists there.
std::string ProgramPath(TRakuBase& r, const std::string& name) {
  std::string os = ToOsPath(name);
  if (os.find('/') != std::string::npos) {
    FileFacts facts;
    return QueryFile(os, facts) ? os : "";
  }
  std::string found = FindFileForReading(r, name);
  if (FileExists(found)) return ToOsPath(found);
  return FindInPath(os);
}

// A packed file other than a script: a program runs, anything else the
// desktop opens.
Launch PlanPackedFile(TRakuBase& r, const std::string& path) {
  std::string os = ToOsPath(path);
  if (!IsExecutableFile(os)) return DesktopLaunch(path, false);
  return Launch{os, {os}, path};
}

// Empty text: nothing to start (the caller does nothing). A started program
// can write and delete anything, so at the high security level, where every
// write is refused, nothing is started either.
std::optional<Launch> PlanLaunch(TRakuBase& r, const std::string& text) {
  if (r.EffectiveSecurityLevel() == 2) return std::nullopt;
  std::string whole = TrimBlankStr(text);
  if (whole.empty()) return std::nullopt;
  // A file the program carries runs from its extracted copy.
  if (std::string packed = r.FindPackedFile(whole); !packed.empty()) {
    if (!HasScriptExtension(whole)) return PlanPackedFile(r, packed);
    return PackedScriptLaunch(r, whole);
  }
  std::vector<std::string> words = SplitCommandLine(whole);
  if (words.empty()) return std::nullopt;
  std::vector<std::string> params(words.begin() + 1, words.end());
  if (HasScriptExtension(words[0])) return ScriptLaunch(r, words[0], params);
  // A name with blanks, written without quotes.
  if (words.size() > 1 && HasScriptExtension(whole) && FileExists(FindFileForReading(r, whole)))
    return ScriptLaunch(r, whole, {});
  if (IsUrl(whole)) return DesktopLaunch(whole, true);
  std::string name = words[0];
  std::string path = ProgramPath(r, name);
  if (words.size() > 1 && path.empty()) {
    if (std::string spaced = ProgramPath(r, whole); !spaced.empty()) {
      name = whole;
      path = spaced;
      params.clear();
    }
  }
  if (path.empty()) Fail(Msg::ProgramNotFound, {name});
  if (!IsExecutableFile(path)) return DesktopLaunch(FromOsPath(path), false);
  Launch l;
  l.program = path;
  l.args.push_back(path);
  for (const std::string& p : params) l.args.push_back(SjisToUtf8(p));
  l.name = name;
  return l;
}

[[noreturn]] void FailStart(const Launch& l, int error) {
  Fail(Msg::ProgramStartFailed, {l.name, FromOsPath(std::strerror(error))});
}

// A script the program carries reads the packed files from a copy of the
// container of its own, passed to it as an open unnamed file; the copy goes
// away when the last of the two processes lets go of it.
struct ContainerForChild {
  int fd = -1;
  ContainerForChild(TRakuBase& r, Launch& l, const std::string& name) {
    if (!l.packedScript) return;
    fd = r.CopyContainerTo();
    if (fd < 0) Fail(Msg::PackedFileFailed, {name});
    // After the name and "-run", which must come first.
    l.args.insert(l.args.begin() + 2, {"-resource", "/proc/self/fd/" + std::to_string(kPassedDescriptor)});
  }
  ~ContainerForChild() {
    if (fd >= 0) close(fd);
  }
};

// 起動: starts and goes on at once.
void CmdStart(TRakuBase& r, Args& a) { StartProgram(r, a.Text(0)); }

// 起動して終了まで待機: the host keeps handling its events and the control
// channel its requests while the program runs; a request to stop ends the
// wait (the program itself goes on).
void CmdStartAndWait(TRakuBase& r, Args& a) {
  std::optional<Launch> l = PlanLaunch(r, a.Text(0));
  if (!l) return;
  ChildProcess child;
  int error = 0;
  ContainerForChild container(r, *l, a.Text(0));
  if (!child.Start(l->program, l->args, error, container.fd)) FailStart(*l, error);
  while (!child.Wait(100)) {
    r.host.ProcessEvents();
    r.PollControlChannel();
    if (r.StopRequested) return;
  }
}

// エクスプローラーで開く: a URL, or a file or folder, with the desktop.
void CmdOpenWithDesktop(TRakuBase& r, Args& a) {
  std::string target = TrimBlankStr(a.Text(0));
  if (target.empty() || r.EffectiveSecurityLevel() == 2) return;
  bool url = target.starts_with("http://") || target.starts_with("https://") ||
             FindAtBoundary(target, "mailto:") != std::string::npos;
  if (!url) {
    FileFacts facts;
    if (!QueryFile(ToOsPath(target), facts)) Fail(Msg::FileMissing, {target});
  }
  Launch l = DesktopLaunch(target, url);
  int error = 0;
  if (!StartDetached(l.program, l.args, error)) FailStart(l, error);
}

const CommandRow kCommands[] = {
    {"起動", "?を", "プログラム・文書・URL・スクリプト?を起動する(終了を待たない)", CmdStart},
    {"起動して終了まで待機", "?を", "プログラムやスクリプト?を起動して、終了するまで待つ", CmdStartAndWait},
    {"エクスプローラーで開く", "?を", "フォルダやファイルやURL?をデスクトップの既定のアプリで開く", CmdOpenWithDesktop},
};

}  // namespace

bool StartProgram(TRakuBase& r, const std::string& commandText) {
  std::optional<Launch> l = PlanLaunch(r, commandText);
  if (!l) return false;
  int error = 0;
  ContainerForChild container(r, *l, commandText);
  if (!StartDetached(l->program, l->args, error, container.fd)) FailStart(*l, error);
  return true;
}

const Family kProcessFamily = {"processes", kCommands, {}};

}  // namespace raku
