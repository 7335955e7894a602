/*
 * Runs HTTP GET and form POST requests on one libcurl easy handle held in the interpreter's
 * FamilyState, so cookies and open connections carry over between requests. HttpRequest sets every
 * option again on each call. It hands body pieces to the caller through OnBody and keeps the last
 * status line through OnHeader. Before returning it clears the handle's pointers to its own
 * locals. FormEncodeLines builds form bodies, and UrlForWire escapes URL bytes that cannot travel
 * raw.
 */
#include "net/http_client.h"

#include <curl/curl.h>

#include <vector>

#include "base/sjis.h"
#include "core/raku.h"
#include "net/curl_transfer.h"

namespace raku {

namespace {

// The client's fixed settings.
constexpr const char* kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";
// Sent as the Accept header of every request.
constexpr const char* kAccept = "Accept: text/html, */*";
// Redirects are followed, this many at most.
constexpr long kMaxRedirects = 10;

// Owns the easy handle. Copying is deleted, so the handle is cleaned up only once. A failed init
// leaves easy null, which HttpRequest reports as "no HTTP client".
struct HttpClient {
  HttpClient() {
    EnsureCurlReady();
    easy = curl_easy_init();
    // The cookie engine, on for the handle's life: enabled once (each
    // enabling adds to a list libcurl keeps).
    if (easy) curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  }
  ~HttpClient() {
    if (easy) curl_easy_cleanup(easy);
  }
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  CURL* easy = nullptr;
};

// Lives on HttpRequest's stack. Both callbacks get a pointer to it, so it must outlast
// RunCurlTransfer.
struct RequestState {
  const std::function<bool(std::string_view)>* onBody;
  std::string statusLine;  // of the last response (after redirects)
};

// Returning anything other than n makes libcurl abort with a write error. This is how a false from
// onBody ends the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<RequestState*>(user);
  size_t n = size * count;
  return (*state->onBody)(std::string_view(data, n)) ? n : 0;
}

// Called for every header line of every response, redirects included. Each status line overwrites
// the one before, so after a 302 and then a 404 it holds the 404 line.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<RequestState*>(user);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) state->statusLine = std::string(TrimBlank(line));
  return size * count;
}

// The RFC 3986 unreserved characters, which are the only bytes PercentEncode leaves as they are.
bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Each byte is escaped on its own. A space becomes %20, '&' becomes %26 and '=' becomes %3D, and a
// two-byte Shift-JIS character gives two escapes.
std::string PercentEncode(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// A URL as the script wrote it, with the bytes a URL cannot hold (outside
// ASCII, controls, blanks) percent-encoded.
std::string UrlForWire(std::string_view url) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : url) {
    // Reserved characters such as '?', '&' and '%' pass through, so escapes already in the URL are
    // kept. A space becomes %20.
    if (c <= 0x20 || c >= 0x7F) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

std::string FormEncodeLines(std::string_view lines) {
  std::vector<std::string> fields;
  SplitLines(lines, fields);
  std::string body;
  for (const std::string& field : fields) {
    // Empty lines are dropped, so they leave no stray '&'.
    if (field.empty()) continue;
    if (!body.empty()) body += '&';
    std::size_t eq = field.find('=');
    // A field without '=' goes as a bare encoded name. Only the first '=' splits, so "a=b=c" gives
    // a=b%3Dc.
    if (eq == std::string::npos) {
      body += PercentEncode(field);
    } else {
      body += PercentEncode(std::string_view(field).substr(0, eq)) + "=" +
              PercentEncode(std::string_view(field).substr(eq + 1));
    }
  }
  return body;
}

HttpResult HttpRequest(TRakuBase& r, const std::string& url, const std::string* postBody,
                       const std::function<bool(std::string_view)>& onBody, TransferProgress* progress) {
  CURL* easy = r.FamilyState<HttpClient>().easy;
  HttpResult result;
  if (!easy) {
    result.message = "no HTTP client";
    return result;
  }
  // The handle keeps its cookies and open connections; every setting a
  // request makes is made again by the next one.
  RequestState state{&onBody, {}};
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  std::string wireUrl = UrlForWire(url);
  curl_slist* headers = curl_slist_append(nullptr, kAccept);
  if (postBody) headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
  curl_easy_setopt(easy, CURLOPT_URL, wireUrl.c_str());
  // Only http and https are allowed, both for the first URL and for redirects, so a Location to
  // any other scheme fails the transfer.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  // An empty proxy string turns proxies off, including those set through environment variables.
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &state);
  if (!postBody) {
    // HTTPGET also resets the POST mode an earlier request left on the shared handle.
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // The size is given, so a body holding zero bytes is not cut at the first one. POSTFIELDS does
    // not copy, so `postBody` must live until the transfer ends.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postBody->data());
  }
  CurlOutcome outcome = RunCurlTransfer(r, easy, errorBuffer, nullptr, progress);
  // The status stays 0 when no response arrived.
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
  // The handle must not keep pointers to what is freed here.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr);
  curl_slist_free_all(headers);
  result.stopped = outcome.stopped;
  // A transport error comes before the status. A status of 400 or more fails with the server's
  // status line, or with text such as "HTTP 404" when no status line was seen.
  if (outcome.code != CURLE_OK) {
    result.message = outcome.message;
  } else if (result.status >= 400) {
    result.message = state.statusLine.empty() ? "HTTP " + std::to_string(result.status) : state.statusLine;
  } else {
    result.ok = true;
  }
  return result;
}

}  // namespace raku
