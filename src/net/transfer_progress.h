// The progress window of a network command: open (when 進行度表示ダイアログ
// is "1") while the object lives, closed when the command ends, whether the
// transfer worked or failed. Its stop button, when the command offers one,
// only takes note: the transfer loop sees it and breaks the connection off.
#pragma once
#include <cstdint>
#include <string>

namespace raku {

class TRakuBase;

class TransferProgress {
 public:
  // `message` is Shift-JIS.
  TransferProgress(TRakuBase& r, const std::string& message, bool stoppable);
  ~TransferProgress();
  TransferProgress(const TransferProgress&) = delete;
  TransferProgress& operator=(const TransferProgress&) = delete;

  // The bar follows the bytes moved (`total` 0 or less: not known yet).
  void Update(std::int64_t done, std::int64_t total);
  // `message` is Shift-JIS.
  void SetMessage(const std::string& message);
  bool StopPressed() const { return stopPressed_; }

 private:
  TRakuBase& r_;
  bool shown_ = false;
  bool stopPressed_ = false;
  std::int64_t done_ = -1, total_ = -1;  // as last shown
};

}  // namespace raku
