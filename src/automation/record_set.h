// The result of a query, held whole in memory, with a position that scrolls
// as the database commands expect: before the first row (Bof), on a row, or
// after the last (Eof). An empty result is both Bof and Eof. A statement that
// gives no rows (INSERT, CREATE...) leaves a closed record set.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace raku {

class TRecordSet {
 public:
  // A closed record set (no columns, no rows).
  TRecordSet() = default;
  // An open one, on its first row (or Bof and Eof when there is none). A
  // NULL field is held as "".
  TRecordSet(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows);

  bool IsOpen() const { return open_; }
  void Close();
  std::size_t FieldCount() const { return columns_.size(); }
  std::size_t RowCount() const { return rows_.size(); }
  bool Bof() const { return rows_.empty() || pos_ < 0; }
  bool Eof() const { return rows_.empty() || pos_ >= static_cast<long>(rows_.size()); }
  // The fields of the current row; the caller checks that there is one.
  const std::vector<std::string>& Current() const { return rows_[static_cast<std::size_t>(pos_)]; }

  // Moves; false when the move is impossible (past an end, or no rows for
  // first and last), and the position stays.
  bool MoveFirst();
  bool MoveLast();
  bool MoveNext();
  bool MovePrevious();

 private:
  bool open_ = false;
  std::vector<std::string> columns_;
  std::vector<std::vector<std::string>> rows_;
  long pos_ = 0;
};

}  // namespace raku
