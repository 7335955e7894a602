/*
 * Serves one-line requests over a Unix domain stream socket. OpenListeningSocket binds a
 * nonblocking listener at a path, and RequestWaiting polls it without taking a connection.
 * AcceptRequest takes a connection and reads its first line, and ReplyLine and CloseConnection
 * answer it and end it. CloseListeningSocket closes the listener and removes its socket file.
 */
#include "os/local_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace raku {

std::string RuntimeFolder() {
  if (const char* d = std::getenv("XDG_RUNTIME_DIR"); d && *d) return d;
  return "/tmp";
}

int OpenListeningSocket(const std::string& path) {
  sockaddr_un addr{};
  // sun_path must also hold the terminating NUL, hence >=.
  if (path.size() >= sizeof addr.sun_path) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  unlink(path.c_str());
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void CloseListeningSocket(int fd, const std::string& path) {
  if (fd < 0) return;
  close(fd);
  unlink(path.c_str());
}

int AcceptRequest(int listenFd, std::string& firstLine) {
  // The listener is nonblocking, so accept4 fails at once when no connection waits.
  int client = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return -1;
  // One line per connection; a client that sends nothing within a moment is
  // dropped, so a stuck peer cannot stop the program.
  std::string text;
  pollfd pfd{client, POLLIN, 0};
  char buf[256];
  // Reading stops at a line feed, at 1024 bytes, or after 200 ms without data; the last read may
  // add up to 255 bytes past 1024.
  while (text.find('\n') == std::string::npos && text.size() < 1024 && poll(&pfd, 1, 200) > 0) {
    ssize_t n = read(client, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  // Without a line feed the whole text is kept, and a CR sent before the line feed stays in the
  // line.
  firstLine = text.substr(0, text.find('\n'));
  return client;
}

bool RequestWaiting(int listenFd) {
  pollfd pfd{listenFd, POLLIN, 0};
  return poll(&pfd, 1, 0) > 0;
}

void ReplyLine(int fd, const std::string& text) {
  std::string line = text + "\n";
  ssize_t n = write(fd, line.data(), line.size());
  (void)n;
}

void CloseConnection(int fd) { close(fd); }

}  // namespace raku
