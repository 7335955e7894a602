#include "core/csvdb.h"

#include <algorithm>

#include "core/sjis.h"

namespace raku {

namespace {

// A cursor over CSV text. A Shift-JIS lead byte is always taken together
// with the byte after it, so a double-byte character never acts as a
// delimiter, whatever its second byte is.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : s_(text) {}

  bool AtEnd() const { return i_ >= s_.size(); }
  bool At(char c) const { return i_ < s_.size() && s_[i_] == c; }
  bool AtLineEnd() const { return At('\r') || At('\n'); }
  void Step() { ++i_; }

  TCsvCells ReadRow() {
    TCsvCells row;
    while (!AtEnd()) {
      row.push_back(TrimBlankStr(ReadField()));
      if (AtLineEnd()) break;
    }
    return row;
  }

 private:
  // The position of the first byte at or after `j` that is not a space.
  std::size_t SkipSpaces(std::size_t j) const {
    while (j < s_.size() && s_[j] == ' ') ++j;
    return j;
  }

  std::string ReadField() {
    std::string field;
    i_ = SkipSpaces(i_);
    bool quoted = At('"');
    if (quoted) Step();
    while (!AtEnd()) {
      char c = s_[i_];
      if (c == '\n' || c == '\r' || c == ',') {
        if (!quoted) break;
        field += c;
        Step();
      } else if (c == '"') {
        if (i_ + 1 < s_.size() && s_[i_ + 1] == '"') {
          field += '"';
          i_ += 2;
          continue;
        }
        std::size_t j = SkipSpaces(i_ + 1);
        if (j >= s_.size() || s_[j] == '\n' || s_[j] == '\r' || s_[j] == ',') {
          i_ = j;  // a closing quote: dropped, the cursor goes to the delimiter
          break;
        }
        field += c;
        Step();
      } else {
        std::size_t len = CharLen(s_, i_);
        field.append(s_.substr(i_, len));
        i_ += len;
      }
    }
    if (At(',')) Step();
    return field;
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

bool NeedsQuotes(const std::string& cell) {
  return cell.find_first_of(",\"\r\n") != std::string::npos ||
         cell.find("ID") != std::string::npos;
}

void AppendCell(std::string& out, const std::string& cell) {
  if (!NeedsQuotes(cell)) {
    out += cell;
    return;
  }
  out += '"';
  for (char c : cell) {
    if (c == '"') out += '"';  // a double quote is never the second byte of a character
    out += c;
  }
  out += '"';
}

}  // namespace

void TCsvDb::LoadCsv(std::string_view text) {
  Rows.clear();
  CsvReader reader(text);
  while (!reader.AtEnd()) {
    Rows.push_back(reader.ReadRow());
    if (reader.At(',') || reader.At('\r')) reader.Step();
    if (reader.At('\n')) reader.Step();
  }
}

std::string TCsvDb::ToCsv() const {
  std::string out;
  const std::size_t n = ColCount();
  for (const TCsvCells& row : Rows) {
    if (!row.empty()) {
      for (std::size_t c = 0; c < n; ++c) {
        if (c > 0) out += ',';
        if (c < row.size()) AppendCell(out, row[c]);
      }
    }
    out += "\r\n";
  }
  return out;
}

std::size_t TCsvDb::ColCount() const {
  std::size_t n = 0;
  for (const TCsvCells& row : Rows) n = std::max(n, row.size());
  return n;
}

std::string TCsvDb::Cell(std::size_t col, std::size_t row) const {
  if (row >= Rows.size() || col >= Rows[row].size()) return "";
  return Rows[row][col];
}

void TCsvDb::SetCell(std::size_t col, std::size_t row, std::string value) {
  if (row >= Rows.size()) Rows.resize(row + 1);
  TCsvCells& cells = Rows[row];
  if (col >= cells.size()) cells.resize(col + 1);
  cells[col] = std::move(value);
}

std::string TCsvDb::RowText(const TCsvCells& row) {
  std::string out;
  for (std::size_t c = 0; c < row.size(); ++c) {
    if (c > 0) out += ',';
    AppendCell(out, row[c]);
  }
  return out;
}

}  // namespace raku
