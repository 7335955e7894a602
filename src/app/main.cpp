// rakupo [options] script.rkp [arguments...]
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/command_list.h"
#include "app/console_host.h"
#include "app/manifest.h"
#include "app/window_host.h"
#include "base/encoding.h"
#include "core/raku.h"
#include "gui/main_window.h"
#include "gui/printer.h"
#include "os/appended_data.h"
#include "os/ospath.h"
#include "os/platform.h"

#ifndef RAKUPO_VERSION
#define RAKUPO_VERSION "0.0.0"
#endif

namespace {

const char kUsage[] =
    "usage: rakupo [options] script.rkp [arguments...]\n"
    "\n"
    "Runs a script written in Rakupo.\n"
    "\n"
    "options:\n"
    "  -console            run in the terminal, without a window\n"
    "  -debug              open the error window for every warning\n"
    "  -linestop           open the debug window at every line end\n"
    "  -security LEVEL     low, mid or high: what the script may write\n"
    "  -warn               report likely mistakes (sets the variable 間違い警告)\n"
    "  -utf8               read and write text files as UTF-8 (default: Shift-JIS)\n"
    "  -runtime FILE       run the script packed into FILE\n"
    "  -resource FILE      read files from the container FILE\n"
    "  -run                do not run a script packed into this executable\n"
    "  --canvas-out FILE   save the main window's canvas as a PNG when the program ends\n"
    "  --screen WxH        the screen size a console run reports (default 1024x768)\n"
    "  --printer-out DIR   the folder the virtual printer writes pages to (default rakupo-print)\n"
    "  --page WxH[@DPI]    the virtual printer's page in pixels (default 4961x7016@600, A4)\n"
    "  --events FILE       in the console, do the user actions of FILE while the script waits\n"
    "  --commands [TEXT]   list the commands whose name or description holds TEXT\n"
    "  --help              show this help\n"
    "  --version           show the version\n"
    "\n"
    "exit status: 0 normal end, 1 ended by an error, 2 usage error or unreadable script\n";

// Output that could not be written (a full disk, a closed pipe) is a failed
// run, not a normal end.
int FinishOutput(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "rakupo: cannot write to standard output: %s\n", std::strerror(errno));
    return status == 0 ? 1 : status;
  }
  if (std::fflush(stderr) != 0 || std::ferror(stderr)) return status == 0 ? 1 : status;
  return status;
}

// "1024x768" -> width and height; false unless both are positive numbers.
bool ParseScreenSize(const std::string& text, int& width, int& height) {
  char x = 0;
  char rest = 0;
  return std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &rest) == 3 && (x == 'x' || x == 'X') &&
         width > 0 && height > 0 && width <= 100000 && height <= 100000;
}

void PrintError(const std::string& sjis) {
  std::string u = raku::SjisToUtf8(sjis);
  std::fprintf(stderr, "%s\n", u.c_str());
}

// Whether the run takes place in a window: on a desktop, unless the
// command line asks for the console or only for information. A program
// packed into this executable takes every argument as its own.
bool WantsWindow(int argc, char** argv) {
  if (!raku::DisplayNamed()) return false;
  bool consoleAsked = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-console" || a == "--help" || a == "--version" || a == "--commands" || a == "--commands-markdown")
      consoleAsked = true;
  }
  if (!consoleAsked) return true;
  std::string carried;
  bool ownPackage =
      !(argc > 1 && std::string(argv[1]) == "-run") && raku::ReadAppendedData(raku::ExecutablePath(), carried);
  return ownPackage;
}

// The window host when the run wants a window and one can be opened, else
// the console host; `console` is set to the latter.
std::unique_ptr<raku::Host> ChooseHost(int argc, char** argv, raku::ConsoleHost*& console) {
  if (WantsWindow(argc, argv)) {
    std::string why;
    if (std::unique_ptr<raku::Host> window = raku::OpenWindowHost(argv[0], why)) return window;
    std::fprintf(stderr, "rakupo: no window (%s); running in the console\n", why.c_str());
  }
  auto host = std::make_unique<raku::ConsoleHost>();
  console = host.get();
  return host;
}

}  // namespace

namespace {

int RunInterpreter(int argc, char** argv);

struct MainArgs {
  int argc;
  char** argv;
  int status;
};

void* InterpreterThread(void* p) {
  auto* a = static_cast<MainArgs*>(p);
  a->status = RunInterpreter(a->argc, a->argv);
  return nullptr;
}

}  // namespace

// Scripts recurse (function calls, nested runs, nested expressions) on the
// machine stack, so the interpreter runs on a thread with a large one.
int main(int argc, char** argv) {
  MainArgs args{argc, argv, 0};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 512u * 1024 * 1024);
  pthread_t thread;
  if (pthread_create(&thread, &attr, InterpreterThread, &args) != 0) return RunInterpreter(argc, argv);
  pthread_join(thread, nullptr);
  return args.status;
}

namespace {

int RunInterpreter(int argc, char** argv) {
  using namespace raku;
  StartOptions opts;
  for (int i = 0; i < argc; ++i) opts.argv.push_back(FromOsPath(argv[i]));

  ConsoleHost* console = nullptr;
  std::unique_ptr<Host> host = ChooseHost(argc, argv, console);
  TRakuBase r(*host, Manifest());
  host->Attach(r);
  std::string canvasOut;  // --canvas-out: an OS path
  VirtualPrinterOptions printer;
  // A packed program runs the script it carries, and every argument is its
  // own; "-run" first runs the script named on the command line instead.
  std::string script;
  std::string packError;
  bool ownPackage = !(argc > 1 && std::string(argv[1]) == "-run") && r.LoadPackedScript(ExecutablePath(), packError);
  bool packed = ownPackage;
  if (!packError.empty()) {
    PrintError(packError);
    return 2;
  }
  if (packed) {
    script = opts.argv[0];
    opts.fromPackage = true;
    opts.scriptArg = 0;
  }
  for (int i = 1; i < argc && !ownPackage; ++i) {
    std::string a = argv[i];
    if (a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--commands") {
      std::string filter = i + 1 < argc ? argv[i + 1] : "";
      std::fputs(CommandListText(Manifest(), filter).c_str(), stdout);
      return FinishOutput(0);
    }
    if (a == "--commands-markdown") {
      std::fputs(CommandListMarkdown(Manifest()).c_str(), stdout);
      return FinishOutput(0);
    }
    if (a == "--version") {
      std::printf("rakupo %s\n", RAKUPO_VERSION);
      return 0;
    }
    if (a == "-debug") {
      opts.debugMode = true;
    } else if (a == "-linestop") {
      opts.lineStop = true;
    } else if (a == "-warn") {
      opts.mistakeWarnings = true;
    } else if (a == "-utf8") {
      opts.utf8TextFiles = true;
    } else if (a == "-console" || a == "-run") {
      // Both were taken into account before the host was chosen.
    } else if ((a == "--printer-out" || a == "--page") && script.empty()) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "rakupo: %s needs a value\n", a.c_str());
        return 2;
      }
      std::string value = argv[++i];
      if (a == "--printer-out") {
        // The script runs in its own folder: the path is the caller's.
        printer.folder = std::filesystem::absolute(value).string();
        // In every host the pages go there, even where a desktop printer is.
        SetPrinterDevice(r, nullptr);
      } else if (!ParsePageOption(value, printer)) {
        std::fprintf(stderr, "rakupo: --page wants WIDTHxHEIGHT or WIDTHxHEIGHT@DPI, not %s\n", value.c_str());
        return 2;
      }
    } else if (a == "--events" && script.empty()) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "rakupo: %s needs a value\n", a.c_str());
        return 2;
      }
      std::string file = argv[++i];
      std::string why;
      if (!console) {
        std::fprintf(stderr, "rakupo: --events works in the console only (add -console)\n");
        return 2;
      }
      if (!console->LoadEvents(file, why)) {
        std::fprintf(stderr, "rakupo: --events: %s\n", why.c_str());
        return 2;
      }
    } else if ((a == "--canvas-out" || a == "--screen") && script.empty()) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "rakupo: %s needs a value\n", a.c_str());
        return 2;
      }
      std::string value = argv[++i];
      int width = 0, height = 0;
      if (a == "--canvas-out") {
        canvasOut = std::filesystem::absolute(value).string();
      } else if (ParseScreenSize(value, width, height)) {
        // A window run has the desktop's screen.
        if (console) console->SetScreenSize(width, height);
      } else {
        std::fprintf(stderr, "rakupo: --screen wants WIDTHxHEIGHT, not %s\n", value.c_str());
        return 2;
      }
    } else if (a == "-runtime") {
      // The file is a packed program: its script runs.
      opts.fromRuntimeOption = true;
      std::string error;
      if (i + 1 >= argc || !r.LoadPackedScript(argv[i + 1], error)) {
        PrintError(error.empty() ? RawText(Msg::RuntimeBroken) : error);
        return 2;
      }
      ++i;
      packed = true;
      script = opts.argv[i];
      opts.scriptArg = i;
    } else if (a == "-resource") {
      // A container whose files the reading commands are served from.
      if (i + 1 >= argc || !r.InstallPackReader(argv[i + 1], false)) {
        PrintError(RawText(Msg::ResourceFailed));
        return 2;
      }
      ++i;
    } else if (a == "-security") {
      if (i + 1 < argc) {
        std::string v = argv[++i];
        for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (v == "low")
          opts.securityLevel = 0;
        else if (v == "mid")
          opts.securityLevel = 1;
        else if (v == "high")
          opts.securityLevel = 2;
      }
    } else if (!a.empty() && a[0] == '-' && script.empty()) {
      // An unknown option is ignored, but never silently: a typo would
      // change how the program runs. After the script's name it belongs to
      // the script.
      std::fprintf(stderr, "rakupo: unknown option %s ignored\n", a.c_str());
    } else if (!a.empty() && a[0] == '-') {
    } else if (script.empty()) {
      script = opts.argv[i];
      opts.scriptArg = i;
    }
  }

  if (script.empty()) {
    // The default script: the executable's name with ".rkp", beside it.
    std::string exe = FromOsPath(ExecutablePath());
    std::string candidate = exe + ".rkp";
    if (std::size_t dot = exe.rfind('.'); dot != std::string::npos && dot > exe.rfind('/'))
      candidate = exe.substr(0, dot) + ".rkp";
    if (FileExists(candidate)) {
      script = candidate;
      opts.defaultScript = true;
      opts.scriptArg = 0;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }

  std::string ext;
  if (std::size_t dot = script.rfind('.'); dot != std::string::npos) ext = script.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!packed && (ext == ".exe" || ext == ".scr")) {
    PrintError(RawText(Msg::RuntimeBroken));
    return 2;
  }

  SetVirtualPrinterOptions(r, printer);
  r.Start = opts;
  r.DebugMode = opts.debugMode;
  r.LineStop = opts.lineStop;
  r.SecurityLevel = opts.securityLevel;
  r.MainPath = script;
  r.ScriptDir = AbsoluteFolder(script);
  // A script named on the command line is looked for in the container of
  // -resource first, as the reading commands look there first.
  if (packed) {
    // The script came from the container; the program's folder is its own.
    if (chdir(ToOsPath(r.ScriptDir).c_str()) != 0) {
      PrintError(Text(Msg::ScriptUnreadable, {script}));
      return 2;
    }
  } else if (!r.LoadScriptFromPackReader(script) && !r.LoadScriptFile(script)) {
    PrintError(Text(Msg::ScriptUnreadable, {script}));
    return 2;
  }
  if (!r.Prepare()) return r.ExitStatus;
  r.OpenControlChannel();
  r.RunMain();
  if (!r.Closed) {
    r.WaitForEvents();
    if (!r.Closed) r.CloseRequest();
  }
  r.CloseControlChannel();
  if (!canvasOut.empty() && !MainWindowOf(r).TheCanvas().SavePng(canvasOut)) {
    std::fprintf(stderr, "rakupo: cannot write the canvas to %s\n", canvasOut.c_str());
    return FinishOutput(r.ExitStatus == 0 ? 1 : r.ExitStatus);
  }
  return FinishOutput(r.ExitStatus);
}

}  // namespace
