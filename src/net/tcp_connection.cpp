/*
 * Drives one non-blocking TCP socket through the host's descriptor watches. A watch calls OnReady,
 * which finishes a pending connect, flushes queued sends and reads everything available into the
 * data handler. Watch keeps the mask in step with the state: POLLOUT while connecting, otherwise
 * POLLIN plus POLLOUT while bytes are queued. Close only releases the socket; the closed handler
 * runs only when the peer ends the connection or I/O fails.
 */
#include "net/tcp_connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "core/host.h"

namespace raku {

TcpConnection::TcpConnection(Host& host, int fd) : host_(host), fd_(fd) {}

TcpConnection::~TcpConnection() { Close(); }

void TcpConnection::AwaitConnect(ConnectedHandler onConnected, DataHandler onData, ClosedHandler onClosed) {
  connecting_ = true;
  onConnected_ = std::move(onConnected);
  onData_ = std::move(onData);
  onClosed_ = std::move(onClosed);
  Watch();
}

void TcpConnection::Start(DataHandler onData, ClosedHandler onClosed) {
  onData_ = std::move(onData);
  onClosed_ = std::move(onClosed);
  Watch();
}

void TcpConnection::Watch() {
  short wanted = connecting_ ? POLLOUT : static_cast<short>(POLLIN | (pending_.empty() ? 0 : POLLOUT));
  // The watch is registered again only when the wanted mask changes, and a closed socket is never
  // watched.
  if (fd_ < 0 || (watch_ && wanted == watched_)) return;
  if (watch_) host_.UnwatchDescriptor(watch_);
  watched_ = wanted;
  watch_ = host_.WatchDescriptor(fd_, wanted, [this](short revents) { OnReady(revents); });
}

void TcpConnection::Close() {
  if (watch_) host_.UnwatchDescriptor(watch_);
  watch_ = 0;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  pending_.clear();
}

bool TcpConnection::Send(std::string_view bytes, int& error) {
  if (fd_ < 0 || connecting_) {
    error = ENOTCONN;
    return false;
  }
  // Bytes join the back of the queue, so earlier unsent bytes keep their order. Whatever the
  // socket refuses now waits for POLLOUT.
  pending_.append(bytes);
  if (!Flush(error)) return false;
  Watch();
  return true;
}

bool TcpConnection::Flush(int& error) {
  while (!pending_.empty()) {
    // MSG_NOSIGNAL turns a peer's reset into an EPIPE error instead of a SIGPIPE.
    ssize_t n = send(fd_, pending_.data(), pending_.size(), MSG_NOSIGNAL);
    if (n > 0) {
      pending_.erase(0, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return true;
    } else {
      // A send that returns 0 is treated as a broken pipe.
      error = n < 0 ? errno : EPIPE;
      return false;
    }
  }
  return true;
}

bool TcpConnection::ReadAll() {
  std::string got;
  char buffer[65536];
  int ended = -1;  // -1: still open
  for (;;) {
    ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n > 0) {
      got.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      ended = 0;
      break;
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      break;
    } else {
      ended = errno;
      break;
    }
  }
  // What arrived before the end is handed on first: the events keep their order.
  if (!got.empty()) onData_(std::move(got));
  if (ended < 0) return true;
  Close();
  // The handler may destroy this connection: nothing here is touched after it.
  ClosedHandler closed = std::move(onClosed_);
  closed(ended);
  return false;
}

void TcpConnection::OnReady(short revents) {
  if (connecting_) {
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    // Cleared before Watch so the new mask is for reading.
    connecting_ = false;
    if (error != 0)
      Close();
    else
      Watch();
    ConnectedHandler connected = std::move(onConnected_);
    connected(error);
    return;
  }
  if (revents & POLLOUT) {
    int error = 0;
    if (!Flush(error)) {
      Close();
      ClosedHandler closed = std::move(onClosed_);
      closed(error);
      return;
    }
    Watch();
  }
  // POLLHUP and POLLERR also go through ReadAll, where recv reports the end or the error and the
  // closed handler runs.
  if (revents & (POLLIN | POLLHUP | POLLERR)) ReadAll();
}

}  // namespace raku
