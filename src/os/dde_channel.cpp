/*
 * Carries commands between processes of one user over AF_UNIX sequenced-packet sockets in a
 * private folder. A server binds a socket named by a service-and-topic prefix plus its pid, and
 * accepts only peers with its own uid. It reads each command as one whole message and acknowledges
 * it with "received". A client lists the folder for the prefix, sends to the first socket that
 * accepts a connection and polls for the acknowledgement until a deadline. Both sides derive the
 * folder and prefix the same way.
 */
#include "os/dde_channel.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/hex_name.h"

namespace raku {

namespace {

constexpr const char kReceived[] = "received";

// The start of the socket names of a service and topic. A long pair is
// hashed, so the whole path stays within what a socket address holds.
std::string NamePrefix(const std::string& service, const std::string& topic) {
  std::string plain = HexOf(service) + "." + HexOf(topic) + ".";
  if (plain.size() <= 60) return plain;
  // The NUL between the two keeps service "ab" with topic "c" apart from "a" with "bc". Pairs
  // whose hex form exceeds 60 bytes become "h", 16 hex digits and a dot.
  std::uint64_t h = StableHash(service + '\0' + topic);
  char hashed[40];
  std::snprintf(hashed, sizeof hashed, "h%016llx.", static_cast<unsigned long long>(h));
  return hashed;
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  addr = {};
  addr.sun_family = AF_UNIX;
  // sun_path must hold the path and its NUL; a longer path is refused, not cut.
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Whether the folder exists as the user's own, entered by nobody else.
bool PrivateFolder(const std::string& path) {
  struct stat st;
  // A missing folder is made with mode 0700. Any other lstat error, or a failed mkdir, refuses.
  // lstat is used so that a symbolic link in the folder's place fails the S_ISDIR test.
  if (lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT || mkdir(path.c_str(), 0700) != 0) return false;
    if (lstat(path.c_str(), &st) != 0) return false;
  }
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

bool ProcessGone(const std::string& name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  // The pid is the text after the last dot. Signal 0 only probes: ESRCH means no such process,
  // while EPERM keeps the socket.
  long pid = std::strtol(name.c_str() + dot + 1, nullptr, 10);
  return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string DdeFolder(std::string& error) {
  std::string folder;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    folder = std::string(runtime) + "/rakupo-dde";
  } else {
    const char* tmp = std::getenv("TMPDIR");
    folder = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/rakupo-dde-" + std::to_string(getuid());
  }
  if (!PrivateFolder(folder)) {
    error = folder + ": not a private folder of this user";
    return "";
  }
  return folder;
}

int ListenDde(const std::string& service, const std::string& topic, std::string& path) {
  std::string error;
  std::string folder = DdeFolder(error);
  if (folder.empty()) return -1;
  path = folder + "/" + NamePrefix(service, topic) + std::to_string(getpid());
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return -1;
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  // Any file already at this path would make bind fail, so it is removed first.
  unlink(path.c_str());
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int AcceptDdeClient(int listenFd) {
  int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return -1;
  ucred peer{};
  socklen_t len = sizeof peer;
  // SO_PEERCRED gives the connecting process's uid. A peer of another user is closed at once, and
  // the caller sees -1, as when no client waits.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != getuid()) {
    close(fd);
    return -1;
  }
  return fd;
}

int ReceiveDdeCommand(int fd, std::string& text) {
  // The size of the waiting message first, then all of it.
  char probe;
  // MSG_PEEK with MSG_TRUNC returns the full length of the waiting packet without taking it, so
  // the buffer below gets exactly that size.
  ssize_t size = recv(fd, &probe, 1, MSG_PEEK | MSG_TRUNC);
  if (size == 0) return 0;
  if (size < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? -1 : 0;
  text.assign(static_cast<std::size_t>(size), '\0');
  ssize_t got = recv(fd, text.data(), text.size(), 0);
  if (got < 0) return -1;
  text.resize(static_cast<std::size_t>(got));
  return 1;
}

// Sends the text without its NUL. MSG_NOSIGNAL keeps a vanished client from raising SIGPIPE, and a
// failed send is ignored.
void AcknowledgeDdeCommand(int fd) { send(fd, kReceived, sizeof kReceived - 1, MSG_NOSIGNAL); }

DdeSendResult SendDdeCommand(const std::string& service, const std::string& topic, const std::string& command,
                             std::chrono::milliseconds replyTimeout, const std::function<void()>& whileWaiting) {
  std::string error;
  std::string folder = DdeFolder(error);
  if (folder.empty()) return DdeSendResult::NoServer;
  std::string prefix = NamePrefix(service, topic);
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir))
      if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0) names.push_back(e->d_name);
    closedir(dir);
  }
  for (const std::string& name : names) {
    std::string path = folder + "/" + name;
    sockaddr_un addr;
    if (!FillAddress(path, addr)) continue;
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return DdeSendResult::NoServer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      int why = errno;
      close(fd);
      // A server that ended without removing its socket.
      if (why == ECONNREFUSED && ProcessGone(name)) unlink(path.c_str());
      continue;
    }
    // On SOCK_SEQPACKET one send is one message; a short count means the server did not take it
    // whole.
    if (send(fd, command.data(), command.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(command.size())) {
      close(fd);
      return DdeSendResult::Refused;
    }
    // Only the arrival is awaited, never the server's handling of it.
    auto deadline = std::chrono::steady_clock::now() + replyTimeout;
    DdeSendResult result = DdeSendResult::Refused;
    // Polls in 50 ms steps, running whileWaiting between them. Anything but exactly "received", or
    // no reply before the deadline, leaves Refused.
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        char reply[16];
        ssize_t n = recv(fd, reply, sizeof reply, 0);
        if (n == static_cast<ssize_t>(sizeof kReceived - 1) && std::memcmp(reply, kReceived, n) == 0)
          result = DdeSendResult::Sent;
        break;
      }
      if (whileWaiting) whileWaiting();
    }
    close(fd);
    // Only the first server that accepts the connection is tried.
    return result;
  }
  return DdeSendResult::NoServer;
}

}  // namespace raku
