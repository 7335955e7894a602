/*
 * Opens a host progress window for the object's lifetime, but only when the word looked up in the
 * constructor holds "1". Otherwise shown_ stays false and every later call does nothing.
 */
#include "net/transfer_progress.h"

#include "base/encoding.h"
#include "core/raku.h"

namespace raku {

TransferProgress::TransferProgress(TRakuBase& r, const std::string& message, bool stoppable) : r_(r) {
  THashNode* v = r.Words.FindAny(Sj("進行度表示ダイアログ"), false);
  if (!v || v->Value() != "1") return;
  std::function<void()> stop;
  if (stoppable) stop = [this] { stopPressed_ = true; };
  r.host.OpenProgress(message, std::move(stop));
  shown_ = true;
  Update(0, 0);
}

TransferProgress::~TransferProgress() {
  if (shown_) r_.host.CloseProgress();
}

void TransferProgress::Update(std::int64_t done, std::int64_t total) {
  // done_ and total_ start at -1, so the constructor's Update(0, 0) always reaches the host; later
  // calls with an unchanged pair are skipped.
  if (!shown_ || (done == done_ && total == total_)) return;
  done_ = done;
  total_ = total;
  r_.host.SetProgress(done, total);
}

void TransferProgress::SetMessage(const std::string& message) {
  if (shown_) r_.host.SetProgressMessage(message);
}

}  // namespace raku
