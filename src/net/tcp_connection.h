// One TCP socket on the host's loop. It reads all that arrives and hands
// it on, and writes what a send queued as the socket takes it, so a send
// never drops a byte and never blocks the script.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace raku {

class Host;

class TcpConnection {
 public:
  using DataHandler = std::function<void(std::string bytes)>;
  // `reason` is 0 for an orderly end by the peer, else an errno value.
  using ClosedHandler = std::function<void(int reason)>;
  using ConnectedHandler = std::function<void(int error)>;

  // Takes over `fd` (non-blocking).
  TcpConnection(Host& host, int fd);
  ~TcpConnection();
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  // For a connect in progress: `onConnected` gets 0 or the connect's error
  // once it is decided; the connection reads after a success.
  void AwaitConnect(ConnectedHandler onConnected, DataHandler onData, ClosedHandler onClosed);
  // For a connected socket.
  void Start(DataHandler onData, ClosedHandler onClosed);
  // Queues the bytes; false (errno value in `error`) when the socket is
  // already broken or closed.
  bool Send(std::string_view bytes, int& error);
  void Close();
  bool Open() const { return fd_ >= 0; }

 private:
  void Watch();
  void OnReady(short revents);
  // Reads all there is; false when the connection ended (handler called).
  bool ReadAll();
  bool Flush(int& error);

  Host& host_;
  int fd_;
  int watch_ = 0;
  short watched_ = 0;
  bool connecting_ = false;
  std::string pending_;
  ConnectedHandler onConnected_;
  DataHandler onData_;
  ClosedHandler onClosed_;
};

}  // namespace raku
