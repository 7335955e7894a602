// An FTP client on one control connection with a working folder, as the
// FTP commands use it: replies are read whole (multi-line ones too), data
// connections are passive (PASV/EPSV) or active (PORT/EPRT), and transfers
// carry bytes unchanged in either transfer type. Every wait pumps the
// host's loop and ends on a stop request.
#pragma once
#include <netinet/in.h>
#include <sys/socket.h>

#include <functional>
#include <string>
#include <string_view>

namespace raku {

class TRakuBase;

class FtpClient {
 public:
  ~FtpClient() { Drop(); }

  bool Connected() const { return control_ >= 0; }
  // Connects and logs in. `message` receives the reason of a failure.
  bool Connect(TRakuBase& r, const std::string& host, int port, const std::string& user, const std::string& password,
               std::string& message);
  // QUIT (its reply is not awaited long) and close.
  void Quit(TRakuBase& r);

  // Sends one command line (without CR LF) and reads the reply; true when
  // its code is in the class `expected` (2 or 3). `message` gets the
  // reply's text, or what broke.
  bool Command(TRakuBase& r, const std::string& line, int expected, std::string& message);

  // A transfer from the server (RETR, NLST, LIST): the bytes go to `sink`.
  bool Receive(TRakuBase& r, const std::string& line, const std::function<bool(std::string_view)>& sink,
               std::string& message);
  // A transfer to the server (STOR).
  bool Send(TRakuBase& r, const std::string& line, std::string_view bytes, std::string& message);

  bool passive = true;
  // Names travel as UTF-8 when the server's FEAT lists UTF8.
  bool utf8Names = false;

 private:
  struct Reply {
    int code = 0;
    std::string text;  // all lines, CR LF removed, joined with LF
  };
  bool ReadReply(TRakuBase& r, Reply& reply);
  bool ReadLine(TRakuBase& r, std::string& line);
  bool SendLine(TRakuBase& r, const std::string& line);
  // Opens the data connection's first half: for passive mode the connected
  // socket, for active mode the listening one (accepted by FinishData).
  int OpenData(TRakuBase& r, std::string& message);
  int FinishData(TRakuBase& r, int fd);
  // Opens the data connection and starts the transfer `line`: the data
  // socket, or -1 (`message` says why).
  int StartTransfer(TRakuBase& r, const std::string& line, std::string& message);
  void Drop();

  int control_ = -1;
  std::string buffer_;
  sockaddr_storage peer_{};
  socklen_t peerLength_ = 0;
};

}  // namespace raku
