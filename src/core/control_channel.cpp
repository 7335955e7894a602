// The control channel of a companion editor: a Unix domain socket in the
// user's runtime folder, named after the process id, that accepts one macro
// line per connection: "line" (reply with the running line), "pause" (the
// debug window) and "break" (end the program). An argument "quillet" asks
// for the editor's form of the line reply ("row N").
#include <unistd.h>

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/raku.h"
#include "os/local_socket.h"

namespace raku {

void TRakuBase::OpenControlChannel() {
  if (ControlSocket >= 0) return;
  std::string path = RuntimeFolder() + "/rakupo-" + std::to_string(getpid()) + ".sock";
  int fd = OpenListeningSocket(path);
  if (fd < 0) return;
  ControlSocket = fd;
  ControlSocketPath = path;
}

void TRakuBase::CloseControlChannel() {
  if (ControlSocket < 0) return;
  CloseListeningSocket(ControlSocket, ControlSocketPath);
  ControlSocket = -1;
}

void TRakuBase::PollControlChannel() {
  if (ControlSocket < 0) return;
  for (;;) {
    std::string firstLine;
    int client = AcceptRequest(ControlSocket, firstLine);
    if (client < 0) return;
    std::string_view text = TrimBlank(firstLine);
    std::size_t blank = text.find(' ');
    std::string command(text.substr(0, blank));
    std::string argument = blank == std::string_view::npos ? "" : TrimBlankStr(text.substr(blank + 1));
    int line = CurrentLine();
    if (command == "line" || (command == "break" && argument == "quillet")) {
      if (argument == "quillet")
        ReplyLine(client, "row " + std::to_string(line));
      else
        ReplyLine(client, SjisToUtf8(Text(Msg::RunningLine, {std::to_string(line)})));
    }
    CloseConnection(client);
    if (command == "pause") {
      if (!DebugWindow()) Quit();
    } else if (command == "break") {
      StopRequested = true;
      Cur = nullptr;
      Closed = true;
    }
  }
}

}  // namespace raku
