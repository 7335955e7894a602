// The process's one HTTP client: a libcurl handle whose cookie engine keeps
// the cookies of every request for the rest of the run.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace raku {

class TRakuBase;
class TransferProgress;

struct HttpResult {
  bool ok = false;       // the transfer ended and the status was below 400
  bool stopped = false;  // a stop request ended it
  long status = 0;
  std::string message;  // why it failed: the status line or the client's text
};

// GET (`postBody` null) or a form POST of `postBody` (already form-encoded)
// to `url` (Shift-JIS; bytes outside ASCII are percent-encoded). Each piece
// of the body goes to `onBody`; returning false from it ends the transfer.
// `progress`: the progress window of the command, if it shows one.
HttpResult HttpRequest(TRakuBase& r, const std::string& url, const std::string* postBody,
                       const std::function<bool(std::string_view)>& onBody, TransferProgress* progress = nullptr);

// "name=value" lines as an application/x-www-form-urlencoded body: both
// sides percent-encoded from their bytes, the fields joined by "&".
std::string FormEncodeLines(std::string_view lines);

}  // namespace raku
