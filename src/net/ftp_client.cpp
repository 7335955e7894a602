/*
 * Speaks FTP over a non-blocking control socket, waiting through WaitReady so that stop requests
 * and host events are served. Commands go out through SendLine. Replies come back through
 * ReadLine, which buffers bytes past each line break, and ReadReply, which joins multi-line
 * replies. Any broken or malformed exchange calls Drop, after which Connected is false and later
 * commands fail at once. A transfer opens a data connection in passive or active mode, sends its
 * command and expects a 1xx reply, moves the bytes, then reads the final reply on the control
 * connection.
 */
#include "net/ftp_client.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/raku.h"
#include "net/socket_util.h"
#include "net/wait_ready.h"
#include "os/fd_io.h"

namespace raku {

namespace {

constexpr const char* kBroken = "connection closed";

// Connects a non-blocking socket to `address`, waiting as long as it takes
// (or until a stop request). -1 on failure, errno kept.
int ConnectTo(TRakuBase& r, const sockaddr* address, socklen_t length) {
  int fd = socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // A non-blocking connect usually reports EINPROGRESS; once the socket is writable, SO_ERROR
  // holds the real outcome, which is copied to errno for the caller's message.
  if (connect(fd, address, length) != 0) {
    if (errno != EINPROGRESS || !WaitReady(r, fd, POLLOUT)) {
      int saved = errno;
      close(fd);
      errno = saved;
      return -1;
    }
    int error = 0;
    socklen_t size = sizeof error;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
    if (error != 0) {
      close(fd);
      errno = error;
      return -1;
    }
  }
  return fd;
}

// Writes all bytes to a non-blocking socket.
bool WriteAllWaiting(TRakuBase& r, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a signal; after a
    // partial send the loop sends the rest.
    ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitReady(r, fd, POLLOUT)) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

void FtpClient::Drop() {
  if (control_ >= 0) close(control_);
  control_ = -1;
  // Clearing the buffer keeps stale bytes from being read as the next connection's reply.
  buffer_.clear();
}

bool FtpClient::Connect(TRakuBase& r, const std::string& host, int port, const std::string& user,
                        const std::string& password, std::string& message) {
  Drop();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  std::string service = std::to_string(port);
  if (int e = getaddrinfo(host.c_str(), service.c_str(), &hints, &list); e != 0) {
    message = gai_strerror(e);
    return false;
  }
  int error = 0;
  // Addresses are tried in resolver order until one connects; the last failure's errno becomes the
  // message.
  for (addrinfo* a = list; a && control_ < 0; a = a->ai_next) {
    control_ = ConnectTo(r, a->ai_addr, a->ai_addrlen);
    if (control_ < 0) {
      error = errno;
    } else {
      // The peer address is kept for passive data connections, which reuse its host.
      std::memcpy(&peer_, a->ai_addr, a->ai_addrlen);
      peerLength_ = a->ai_addrlen;
    }
  }
  freeaddrinfo(list);
  if (control_ < 0) {
    message = std::strerror(error);
    return false;
  }
  Reply greeting;
  if (!ReadReply(r, greeting) || greeting.code / 100 != 2) {
    message = greeting.text.empty() ? kBroken : greeting.text;
    Drop();
    return false;
  }
  std::string reply;
  // A 2xx reply to USER means no password is needed; a 3xx asks for PASS, whose reply must then be
  // 2xx.
  if (!Command(r, "USER " + user, 2, reply)) {
    if (!Connected() || reply.compare(0, 1, "3") != 0 || !Command(r, "PASS " + password, 2, reply)) {
      message = reply;
      Drop();
      return false;
    }
  }
  // What the server offers: UTF8 makes names travel as UTF-8.
  utf8Names = false;
  if (Command(r, "FEAT", 2, reply)) {
    std::size_t at = 0;
    while ((at = reply.find("UTF8", at)) != std::string::npos) {
      // UTF8 counts only at the start of a word, as on a FEAT line such as " UTF8".
      if (at > 0 && (reply[at - 1] == ' ' || reply[at - 1] == '\n')) utf8Names = true;
      at += 4;
    }
  }
  if (utf8Names) Command(r, "OPTS UTF8 ON", 2, reply);
  // A failed OPTS may have dropped the connection, so the result is Connected rather than true.
  return Connected();
}

void FtpClient::Quit(TRakuBase& r) {
  if (!Connected()) return;
  std::string reply;
  Command(r, "QUIT", 2, reply);
  Drop();
}

bool FtpClient::SendLine(TRakuBase& r, const std::string& line) {
  if (!Connected()) return false;
  if (!WriteAllWaiting(r, control_, line + "\r\n")) {
    Drop();
    return false;
  }
  return true;
}

bool FtpClient::ReadLine(TRakuBase& r, std::string& line) {
  for (;;) {
    std::size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      line = buffer_.substr(0, end);
      // The trailing CR of a CRLF line ending is removed.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      buffer_.erase(0, end + 1);
      return true;
    }
    if (!WaitReady(r, control_, POLLIN)) return false;
    char chunk[4096];
    ssize_t n = recv(control_, chunk, sizeof chunk, 0);
    if (n > 0) {
      buffer_.append(chunk, static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      continue;
    } else {
      return false;
    }
  }
}

bool FtpClient::ReadReply(TRakuBase& r, Reply& reply) {
  reply = Reply();
  std::string line;
  if (!Connected() || !ReadLine(r, line)) {
    Drop();
    return false;
  }
  reply.text = line;
  // A line shorter than three characters, or one that does not start with a digit, is not an FTP
  // reply, and the session is dropped.
  if (line.size() < 3 || !std::isdigit(static_cast<unsigned char>(line[0]))) {
    Drop();
    return false;
  }
  std::string code = line.substr(0, 3);
  reply.code = std::atoi(code.c_str());
  // "123-" opens a multi-line reply that ends with "123 ".
  if (line.size() > 3 && line[3] == '-') {
    for (;;) {
      if (!ReadLine(r, line)) {
        Drop();
        return false;
      }
      reply.text += "\n" + line;
      // The closing line must repeat the same code followed by a space; the text gathers every
      // line, joined by newlines.
      if (line.size() >= 4 && line.compare(0, 3, code) == 0 && line[3] == ' ') break;
    }
  }
  return true;
}

bool FtpClient::Command(TRakuBase& r, const std::string& line, int expected, std::string& message) {
  Reply reply;
  if (!SendLine(r, line) || !ReadReply(r, reply)) {
    message = kBroken;
    return false;
  }
  message = reply.text;
  // Only the first digit is compared: 230 / 100 is 2.
  return reply.code / 100 == expected;
}

int FtpClient::OpenData(TRakuBase& r, std::string& message) {
  if (passive) {
    sockaddr_storage address = peer_;
    int port = 0;
    if (peer_.ss_family == AF_INET6) {
      if (!Command(r, "EPSV", 2, message)) return -1;
      std::size_t open = message.find("(|||");
      // An EPSV reply holds "(|||port|)", so the port starts four characters after the
      // parenthesis.
      if (open == std::string::npos) return -1;
      port = std::atoi(message.c_str() + open + 4);
      reinterpret_cast<sockaddr_in6*>(&address)->sin6_port = htons(static_cast<std::uint16_t>(port));
    } else {
      if (!Command(r, "PASV", 2, message)) return -1;
      // 227 Entering Passive Mode (h1,h2,h3,h4,p1,p2): the port from it, the
      // host of the control connection.
      std::size_t open = message.find('(');
      int h[6] = {0};
      if (open == std::string::npos ||
          std::sscanf(message.c_str() + open + 1, "%d,%d,%d,%d,%d,%d", &h[0], &h[1], &h[2], &h[3], &h[4], &h[5]) != 6)
        return -1;
      // The last two numbers give the port: 19,136 is 19 * 256 + 136 = 5000.
      port = h[4] * 256 + h[5];
      reinterpret_cast<sockaddr_in*>(&address)->sin_port = htons(static_cast<std::uint16_t>(port));
    }
    int fd = ConnectTo(r, reinterpret_cast<sockaddr*>(&address), peerLength_);
    if (fd < 0) message = std::strerror(errno);
    return fd;
  }
  // Active: a listening socket on the control connection's own address.
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  getsockname(control_, reinterpret_cast<sockaddr*>(&local), &length);
  // Port 0 lets the kernel pick a free port, which getsockname reads back after listen.
  if (local.ss_family == AF_INET6)
    reinterpret_cast<sockaddr_in6*>(&local)->sin6_port = 0;
  else
    reinterpret_cast<sockaddr_in*>(&local)->sin_port = 0;
  int fd = socket(local.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&local), length) != 0 || listen(fd, 1) != 0) {
    message = std::strerror(errno);
    if (fd >= 0) close(fd);
    return -1;
  }
  length = sizeof local;
  getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
  std::string line;
  if (local.ss_family == AF_INET6) {
    char text[INET6_ADDRSTRLEN] = {0};
    auto* a6 = reinterpret_cast<sockaddr_in6*>(&local);
    inet_ntop(AF_INET6, &a6->sin6_addr, text, sizeof text);
    line = "EPRT |2|" + std::string(text) + "|" + std::to_string(ntohs(a6->sin6_port)) + "|";
  } else {
    auto* a4 = reinterpret_cast<sockaddr_in*>(&local);
    unsigned char* b = reinterpret_cast<unsigned char*>(&a4->sin_addr);
    int port = ntohs(a4->sin_port);
    char text[64];
    // Port 5000 goes out as 19,136.
    std::snprintf(text, sizeof text, "PORT %d,%d,%d,%d,%d,%d", b[0], b[1], b[2], b[3], port / 256, port % 256);
    line = text;
  }
  if (!Command(r, line, 2, message)) {
    close(fd);
    return -1;
  }
  return fd;
}

int FtpClient::FinishData(TRakuBase& r, int fd) {
  // In passive mode the data socket is already connected. In active mode the server connects to
  // the listener, which is closed both after an accept and after a failure.
  if (passive) return fd;
  int accepted = -1;
  if (WaitReady(r, fd, POLLIN)) accepted = accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  close(fd);
  return accepted;
}

int FtpClient::StartTransfer(TRakuBase& r, const std::string& line, std::string& message) {
  int data = OpenData(r, message);
  if (data < 0) return -1;
  Reply reply;
  // The server must first answer with a 1xx preliminary reply before the data connection is used.
  if (!SendLine(r, line) || !ReadReply(r, reply) || reply.code / 100 != 1) {
    message = reply.text.empty() ? kBroken : reply.text;
    close(data);
    return -1;
  }
  data = FinishData(r, data);
  if (data < 0) {
    // The server could not open the data connection: its failure reply
    // ends the transfer.
    message = ReadReply(r, reply) ? reply.text : kBroken;
  }
  return data;
}

bool FtpClient::Receive(TRakuBase& r, const std::string& line, const std::function<bool(std::string_view)>& sink,
                        std::string& message) {
  int data = StartTransfer(r, line, message);
  if (data < 0) return false;
  Reply reply;
  bool ok = true;
  while (ok) {
    if (!WaitReady(r, data, POLLIN)) {
      ok = false;
      break;
    }
    char chunk[65536];
    ssize_t n = recv(data, chunk, sizeof chunk, 0);
    if (n > 0) {
      // A sink that returns false stops the transfer as a failure.
      if (!sink(std::string_view(chunk, static_cast<std::size_t>(n)))) ok = false;
    } else if (n == 0) {
      // Zero bytes means the server closed the data connection: the end of the file.
      break;
    } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
      ok = false;
    }
  }
  close(data);
  if (!ok) {
    // A broken or stopped transfer: the server is asked to abort, and the
    // session goes on only if it answers.
    message = r.StopRequested ? "stopped" : kBroken;
    if (SendLine(r, "ABOR")) {
      ReadReply(r, reply);
      // An aborted transfer may get a 4xx reply for the transfer followed by the reply to ABOR, so
      // a second reply is read.
      if (reply.code / 100 == 4) ReadReply(r, reply);
    }
    return false;
  }
  if (!ReadReply(r, reply)) {
    message = kBroken;
    return false;
  }
  message = reply.text;
  return reply.code / 100 == 2;
}

bool FtpClient::Send(TRakuBase& r, const std::string& line, std::string_view bytes, std::string& message) {
  int data = StartTransfer(r, line, message);
  if (data < 0) return false;
  Reply reply;
  bool ok = WriteAllWaiting(r, data, bytes);
  // Closing the data socket marks the end of the file for the server before its final reply is
  // read.
  close(data);
  if (!ReadReply(r, reply)) {
    message = kBroken;
    return false;
  }
  message = reply.text;
  // A short write fails the send even when the server answers 2xx.
  return ok && reply.code / 100 == 2;
}

}  // namespace raku
