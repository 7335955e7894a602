// Runs one libcurl transfer to its end while the command waits: the host
// keeps handling its events (they queue; no script code runs here) and the
// control channel its requests. A stop request ends the transfer; so does
// the stop button of the progress window, as a broken connection would.
#pragma once
#include <curl/curl.h>

#include <string>

namespace raku {

class TRakuBase;
class TransferProgress;

struct CurlOutcome {
  CURLcode code = CURLE_OK;
  bool stopped = false;  // ended by a stop request
  std::string message;   // the library's text for a failure (UTF-8/ASCII)
};

// `easy` is fully set up by the caller (its error buffer included, when it
// wants the details); it is handed back as it is after the transfer.
// `multi`: a handle whose connection cache outlives the transfer, so that a
// session of several transfers keeps one connection (a POP3 login holds for
// the connection); without it the connection ends with the transfer.
// `progress`: the progress window that follows the bytes received.
CurlOutcome RunCurlTransfer(TRakuBase& r, CURL* easy, const char* errorBuffer, CURLM* multi = nullptr,
                            TransferProgress* progress = nullptr);

// libcurl's global set-up, once for the process.
void EnsureCurlReady();

}  // namespace raku
