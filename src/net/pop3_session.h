// One POP3 session on one connection, carried by libcurl's POP3: every
// command is a transfer of the same handle through a connection cache that
// outlives it, so the login of the first command holds for the rest.
// Deletions take effect only when Quit() succeeds; a session that ends any
// other way drops its connection without QUIT, and the server then keeps
// every message.
#pragma once
#include <curl/curl.h>

#include <string>
#include <vector>

#include "net/host_port.h"

namespace raku {

class TRakuBase;
class TransferProgress;

class Pop3Session {
 public:
  struct Login {
    HostPort server;
    std::string user, password;  // Shift-JIS
    bool apop = false;           // APOP only (the server's greeting must offer it)
  };

  Pop3Session(TRakuBase& r, const Login& login);
  ~Pop3Session();
  Pop3Session(const Pop3Session&) = delete;
  Pop3Session& operator=(const Pop3Session&) = delete;

  // The message numbers of the mailbox; the first command connects and logs in.
  bool List(std::vector<int>& numbers);
  bool Retrieve(int number, std::string& message);  // dot-stuffing undone
  bool Delete(int number);
  bool Quit();

  // Why the last command failed: the server's own text when it answered
  // "-ERR", otherwise the client's (UTF-8).
  const std::string& Failure() const { return failure_; }
  bool Stopped() const { return stopped_; }
  // The progress window whose stop button cuts the session (may be null).
  void FollowProgress(TransferProgress* progress) { progress_ = progress; }

 private:
  bool Run(const std::string& path, const char* command, std::string* body);
  // Ends the connection where it stands: nothing more reaches the server.
  void Cut();

  TRakuBase& r_;
  TransferProgress* progress_ = nullptr;
  std::string url_, user_, password_;
  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;
  std::string failure_;
  std::string lastError_;    // the text of the server's last "-ERR" line
  std::string lastCommand_;  // the first word of the last command sent
  bool stopped_ = false;
  curl_socket_t socket_ = CURL_SOCKET_BAD;  // the connection's socket while it is open

  static int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user);
  static int OnSocketOpened(void* user, curl_socket_t fd, curlsocktype purpose);
  static int OnSocketClosed(void* user, curl_socket_t fd);
  static size_t OnBody(char* data, size_t size, size_t count, void* user);
};

}  // namespace raku
