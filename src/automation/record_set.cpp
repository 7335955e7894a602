/*
 * Builds the in-memory record set and moves its row position; each move checks the current ends
 * first and leaves pos_ as it was when it refuses.
 */
#include "automation/record_set.h"

namespace raku {

TRecordSet::TRecordSet(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows)
    : open_(true), columns_(std::move(columns)), rows_(std::move(rows)) {}

// Assigning a default set clears the columns and rows, sets open_ false and puts pos_ back to 0.
void TRecordSet::Close() { *this = TRecordSet(); }

bool TRecordSet::MoveFirst() {
  if (rows_.empty()) return false;
  pos_ = 0;
  return true;
}

bool TRecordSet::MoveLast() {
  if (rows_.empty()) return false;
  pos_ = static_cast<long>(rows_.size()) - 1;
  return true;
}

bool TRecordSet::MoveNext() {
  if (Eof()) return false;
  ++pos_;
  return true;
}

bool TRecordSet::MovePrevious() {
  if (Bof()) return false;
  --pos_;
  return true;
}

}  // namespace raku
