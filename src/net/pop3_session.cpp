#include "net/pop3_session.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "base/encoding.h"
#include "base/sjis.h"
#include "net/curl_transfer.h"

namespace raku {

namespace {

// A server that stops answering fails the command after this long (a
// download in progress is not limited by it).
constexpr long kResponseTimeoutSeconds = 60;

}  // namespace

Pop3Session::Pop3Session(TRakuBase& r, const Login& login)
    : r_(r),
      url_(ServerUrl("pop3", login.server) + "/"),
      user_(SjisToUtf8(login.user)),
      password_(SjisToUtf8(login.password)) {
  EnsureCurlReady();
  easy_ = curl_easy_init();
  multi_ = curl_multi_init();
  if (!easy_ || !multi_) return;
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "pop3");
  curl_easy_setopt(easy_, CURLOPT_USERNAME, user_.c_str());
  curl_easy_setopt(easy_, CURLOPT_PASSWORD, password_.c_str());
  if (login.apop) curl_easy_setopt(easy_, CURLOPT_LOGIN_OPTIONS, "AUTH=+APOP");
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_PROXY, "");
  curl_easy_setopt(easy_, CURLOPT_SERVER_RESPONSE_TIMEOUT, kResponseTimeoutSeconds);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, OnBody);
  // The server's replies reach us only through the debug stream.
  curl_easy_setopt(easy_, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(easy_, CURLOPT_DEBUGFUNCTION, OnDebug);
  curl_easy_setopt(easy_, CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(easy_, CURLOPT_SOCKOPTFUNCTION, OnSocketOpened);
  curl_easy_setopt(easy_, CURLOPT_SOCKOPTDATA, this);
  curl_easy_setopt(easy_, CURLOPT_CLOSESOCKETFUNCTION, OnSocketClosed);
  curl_easy_setopt(easy_, CURLOPT_CLOSESOCKETDATA, this);
}

Pop3Session::~Pop3Session() {
  // libcurl says QUIT to a connection it closes; a connection still open
  // here belongs to a session that did not end well (or that said QUIT
  // itself), so it is cut first and that QUIT never reaches the server.
  Cut();
  if (easy_) curl_easy_cleanup(easy_);
  if (multi_) curl_multi_cleanup(multi_);
}

void Pop3Session::Cut() {
  if (socket_ != CURL_SOCKET_BAD) shutdown(socket_, SHUT_RDWR);
}

int Pop3Session::OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* session = static_cast<Pop3Session*>(user);
  std::string_view line(data, size);
  if (type == CURLINFO_HEADER_OUT) {
    session->lastCommand_ = std::string(line.substr(0, line.find_first_of(" \r\n")));
  } else if (type == CURLINFO_HEADER_IN && line.starts_with("-ERR")) {
    line.remove_prefix(4);
    session->lastError_ = std::string(TrimBlank(line));
    // libcurl closes the connection after a refused command with a QUIT of
    // its own, which would carry out the deletions marked so far: a session
    // that fails in the middle of the mailbox is cut before that. (Refusals
    // of CAPA or of a login mechanism are part of logging in.)
    if (session->lastCommand_ == "RETR" || session->lastCommand_ == "DELE") session->Cut();
  }
  return 0;
}

int Pop3Session::OnSocketOpened(void* user, curl_socket_t fd, curlsocktype) {
  static_cast<Pop3Session*>(user)->socket_ = fd;
  return CURL_SOCKOPT_OK;
}

int Pop3Session::OnSocketClosed(void* user, curl_socket_t fd) {
  auto* session = static_cast<Pop3Session*>(user);
  if (session->socket_ == fd) session->socket_ = CURL_SOCKET_BAD;
  return close(fd);
}

size_t Pop3Session::OnBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// `path`: "" for the mailbox, a message number otherwise; `command`: a
// command of its own (its reply has no body), or null for LIST or RETR.
bool Pop3Session::Run(const std::string& path, const char* command, std::string* body) {
  failure_.clear();
  lastError_.clear();
  if (!easy_ || !multi_) {
    failure_ = curl_easy_strerror(CURLE_FAILED_INIT);
    return false;
  }
  std::string url = url_ + path;
  std::string sink;
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, command);
  curl_easy_setopt(easy_, CURLOPT_NOBODY, command ? 1L : 0L);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, body ? body : &sink);
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer);
  CurlOutcome outcome = RunCurlTransfer(r_, easy_, errorBuffer, multi_, progress_);
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, nullptr);
  stopped_ = outcome.stopped;
  if (outcome.code == CURLE_OK) return true;
  Cut();  // the session goes no further
  if (!outcome.stopped && !lastError_.empty())
    failure_ = lastError_;
  else if (outcome.code == CURLE_LOGIN_DENIED)
    failure_ = curl_easy_strerror(outcome.code);
  else
    failure_ = outcome.message;
  return false;
}

bool Pop3Session::List(std::vector<int>& numbers) {
  std::string listing;
  if (!Run("", nullptr, &listing)) return false;
  numbers.clear();
  std::vector<std::string> lines;
  SplitLines(listing, lines);
  for (const std::string& line : lines) {
    int number = std::atoi(line.c_str());
    if (number > 0) numbers.push_back(number);
  }
  return true;
}

bool Pop3Session::Retrieve(int number, std::string& message) {
  message.clear();
  return Run(std::to_string(number), nullptr, &message);
}

bool Pop3Session::Delete(int number) { return Run(std::to_string(number), "DELE", nullptr); }

bool Pop3Session::Quit() { return Run("", "QUIT", nullptr); }

}  // namespace raku
