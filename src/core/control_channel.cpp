// The control channel of a companion editor: a Unix domain socket in the
// user's runtime folder, named after the process id, that accepts one macro
// line per connection: "line" (reply with the running line), "pause" (the
// debug window) and "break" (end the program). An argument "quillet" asks
// for the editor's form of the line reply ("row N").
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "base/encoding.h"
#include "core/raku.h"
#include "base/sjis.h"

namespace raku {

namespace {

std::string RuntimeFolder() {
  if (const char* d = std::getenv("XDG_RUNTIME_DIR"); d && *d) return d;
  return "/tmp";
}

void Reply(int fd, const std::string& utf8) {
  std::string line = utf8 + "\n";
  ssize_t n = write(fd, line.data(), line.size());
  (void)n;
}

}  // namespace

void TRakuBase::OpenControlChannel() {
  if (ControlSocket >= 0) return;
  std::string path = RuntimeFolder() + "/rakupo-" + std::to_string(getpid()) + ".sock";
  sockaddr_un addr{};
  if (path.size() >= sizeof addr.sun_path) return;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  unlink(path.c_str());
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return;
  }
  ControlSocket = fd;
  ControlSocketPath = path;
}

void TRakuBase::CloseControlChannel() {
  if (ControlSocket < 0) return;
  close(ControlSocket);
  unlink(ControlSocketPath.c_str());
  ControlSocket = -1;
}

void TRakuBase::PollControlChannel() {
  if (ControlSocket < 0) return;
  for (;;) {
    int client = accept4(ControlSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    // One macro line per connection; a client that sends nothing within a
    // moment is dropped, so a stuck peer cannot stop the program.
    std::string macro;
    pollfd pfd{client, POLLIN, 0};
    char buf[256];
    while (macro.find('\n') == std::string::npos && macro.size() < 1024 && poll(&pfd, 1, 200) > 0) {
      ssize_t n = read(client, buf, sizeof buf);
      if (n <= 0) break;
      macro.append(buf, static_cast<std::size_t>(n));
    }
    std::string firstLine = macro.substr(0, macro.find('\n'));
    std::string_view text = TrimBlank(firstLine);
    std::size_t blank = text.find(' ');
    std::string command(text.substr(0, blank));
    std::string argument = blank == std::string_view::npos ? "" : TrimBlankStr(text.substr(blank + 1));
    int line = CurrentLine();
    if (command == "line" || (command == "break" && argument == "quillet")) {
      if (argument == "quillet") Reply(client, "row " + std::to_string(line));
      else Reply(client, SjisToUtf8(Text(Msg::RunningLine, {std::to_string(line)})));
    }
    close(client);
    if (command == "pause") {
      if (!host.ShowDebugWindow(DebugReport())) Quit();
    } else if (command == "break") {
      StopRequested = true;
      Cur = nullptr;
      Closed = true;
    }
  }
}

}  // namespace raku
