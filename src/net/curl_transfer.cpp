/*
 * Drives one libcurl easy handle through a multi handle, polling in 50 ms steps so that host
 * events, the control channel and stop requests are served between steps. The outcome's code comes
 * from the multi handle's completion message unless the loop ended early on a multi error, a stop
 * request or the progress window's stop button.
 */
#include "net/curl_transfer.h"

#include <mutex>

#include "core/raku.h"
#include "net/transfer_progress.h"

namespace raku {

void EnsureCurlReady() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlOutcome RunCurlTransfer(TRakuBase& r, CURL* easy, const char* errorBuffer, CURLM* sessionMulti,
                            TransferProgress* progress) {
  EnsureCurlReady();
  CurlOutcome out;
  // A temporary multi handle is made, and later cleaned up, when the caller gives none.
  CURLM* multi = sessionMulti ? sessionMulti : curl_multi_init();
  curl_multi_add_handle(multi, easy);
  int running = 1;
  while (running) {
    CURLMcode mc = curl_multi_perform(multi, &running);
    if (mc != CURLM_OK) {
      out.code = CURLE_FAILED_INIT;
      out.message = curl_multi_strerror(mc);
      break;
    }
    if (!running) break;
    // Short waits keep the host's events and a stop request answered.
    curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    if (progress) {
      curl_off_t done = 0, total = -1;
      curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &done);
      curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
      progress->Update(done, total);
    }
    r.host.ProcessEvents();
    r.PollControlChannel();
    if (r.StopRequested) {
      out.stopped = true;
      out.code = CURLE_ABORTED_BY_CALLBACK;
      out.message = curl_easy_strerror(out.code);
      break;
    }
    if (progress && progress->StopPressed()) {
      // The connection is dropped: the command fails as for a broken one.
      out.code = CURLE_ABORTED_BY_CALLBACK;
      out.message = curl_easy_strerror(out.code);
      break;
    }
  }
  // Results are read only when the loop ended by itself; the easy handle's error buffer text is
  // preferred over the generic text for its code.
  if (!out.stopped && out.message.empty()) {
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
      if (m->msg == CURLMSG_DONE && m->easy_handle == easy) out.code = m->data.result;
    }
    if (out.code != CURLE_OK) out.message = errorBuffer && errorBuffer[0] ? errorBuffer : curl_easy_strerror(out.code);
  }
  // The easy handle is removed in every case, so a session's multi handle can take the next
  // transfer.
  curl_multi_remove_handle(multi, easy);
  if (!sessionMulti) curl_multi_cleanup(multi);
  return out;
}

}  // namespace raku
