/*
 * Reads and writes the table's CSV and TSV text and sorts its data rows. LoadCsv walks the text
 * with a CsvReader cursor, one ReadRow per line, and ToCsv and RowText write cells through
 * AppendCell, quoting where needed. Sort trims empty rows and builds one SortKey per data row for
 * the chosen order. RowSorter then permutes a vector of row indexes, and the rows are moved into
 * that order, with the header row left in place.
 */
#include "base/csvdb.h"

#include <algorithm>
#include <numeric>

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"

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

  // Each field is trimmed of blanks. A comma before the line end is consumed by ReadField, so
  // "a,b,\r\n" gives two cells, while an empty line gives one empty cell; the CR or LF itself is
  // left for LoadCsv to step over.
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

  // A field is quoted only when its first non-space byte is a quote; an unterminated quoted field
  // runs to the end of the text, taking in commas and line breaks. The quote rules also apply
  // unquoted: a""b reads as a"b.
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
        // Example: for "x"  ,y the spaces after the closing quote are skipped, the field is x, and
        // the comma is stepped over at the end.
        std::size_t j = SkipSpaces(i_ + 1);
        if (j >= s_.size() || s_[j] == '\n' || s_[j] == '\r' || s_[j] == ',') {
          i_ = j;  // a closing quote: dropped, the cursor goes to the delimiter
          break;
        }
        field += c;
        Step();
      } else {
        // A double-byte character is copied whole, so its trail byte is never tested as a quote or
        // delimiter.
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

// Besides delimiters and quotes, any cell containing the text ID is quoted as well.
bool NeedsQuotes(const std::string& cell) {
  return cell.find_first_of(",\"\r\n") != std::string::npos ||
         cell.find("ID") != std::string::npos;
}

// Example: a"b is written as "a""b", which ReadField reads back as a"b.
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

bool IsBlankCell(const std::string& cell) { return TrimBlank(cell).empty(); }

// A sort key of one row; only the member of the chosen order is used.
struct SortKey {
  std::string bytes;
  long double number = 0;
  std::u16string units;
};

// ASCII A-Z folded to a-z, then the text as UTF-16 code units.
std::u16string DictionaryKey(std::string_view cell) {
  // Only positions that start a character are folded, so a trail byte in the A-Z range is left as
  // it is.
  std::string folded(cell);
  for (std::size_t i = 0; i < folded.size(); i += CharLen(folded, i)) {
    if (folded[i] >= 'A' && folded[i] <= 'Z') folded[i] = static_cast<char>(folded[i] - 'A' + 'a');
  }
  std::string utf8 = SjisToUtf8(folded);
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    std::size_t len;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c >> 5) == 6) { cp = c & 0x1F; len = 2; }
    else if ((c >> 4) == 14) { cp = c & 0x0F; len = 3; }
    else { cp = c & 0x07; len = 4; }
    if (i + len > utf8.size()) break;
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += len;
    // Code points above U+FFFF become surrogate pairs, so U+1F600 (D83D DE00) sorts below U+E000
    // in dictionary order.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

// The merge sort of the table rows over the permutation `idx`, on the keys
// of the rows. Ranges are inclusive, as the run lengths are counted.
class RowSorter {
 public:
  RowSorter(const std::vector<SortKey>& keys, TCsvOrder order) : keys_(keys), order_(order) {}

  void Sort(std::vector<std::size_t>& idx) {
    if (idx.size() < 2) return;
    scratch_.resize(idx.size());
    SortRange(idx, 0, idx.size() - 1);
  }

 private:
  int Compare(std::size_t a, std::size_t b) const {
    const SortKey& x = keys_[a];
    const SortKey& y = keys_[b];
    switch (order_) {
      case TCsvOrder::Bytes: {
        int c = x.bytes.compare(y.bytes);  // unsigned bytes
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
      }
      // A NaN key is neither less nor greater than any other key, so it compares equal to every
      // key.
      case TCsvOrder::Numbers: return x.number < y.number ? -1 : (y.number < x.number ? 1 : 0);
      case TCsvOrder::Dictionary: return x.units < y.units ? -1 : (x.units == y.units ? 0 : 1);
    }
    return 0;
  }

  void SortRange(std::vector<std::size_t>& idx, std::size_t lo, std::size_t hi) {
    const bool dictionary = order_ == TCsvOrder::Dictionary;
    if (hi - lo < 20) {
      for (std::size_t p = lo; p < hi; ++p) {
        std::size_t m = p;
        for (std::size_t q = p + 1; q <= hi; ++q) {
          int c = Compare(idx[q], idx[m]);
          if (c < 0 || (dictionary && c == 0)) m = q;
        }
        std::swap(idx[p], idx[m]);
      }
      return;
    }
    // Halving each bound separately cannot overflow; when both are odd, mid is one below the true
    // midpoint (lo 21, hi 43 gives 31), still splitting a range of more than 20 rows.
    std::size_t mid = lo / 2 + hi / 2;
    SortRange(idx, lo, mid);
    SortRange(idx, mid + 1, hi);
    std::size_t i = lo, j = mid + 1, k = lo;
    while (i <= mid && j <= hi) {
      int c = Compare(idx[i], idx[j]);
      bool takeLeft = dictionary ? c < 0 : c <= 0;
      scratch_[k++] = takeLeft ? idx[i++] : idx[j++];
    }
    while (i <= mid) scratch_[k++] = idx[i++];
    while (j <= hi) scratch_[k++] = idx[j++];
    // scratch_ is sized once in Sort; each merge writes only its own [lo, hi] slice, so the
    // recursion can share it.
    std::copy(scratch_.begin() + lo, scratch_.begin() + hi + 1, idx.begin() + lo);
  }

  // Refers to the caller's keys, so the sorter must not outlive them.
  const std::vector<SortKey>& keys_;
  TCsvOrder order_;
  std::vector<std::size_t> scratch_;
};

}  // namespace

void TCsvDb::LoadCsv(std::string_view text) {
  Rows.clear();
  CsvReader reader(text);
  while (!reader.AtEnd()) {
    Rows.push_back(reader.ReadRow());
    // Steps over CR, then LF, so CR LF, a lone CR and a lone LF each end one line; a final CR LF
    // adds no empty row.
    if (reader.At(',') || reader.At('\r')) reader.Step();
    if (reader.At('\n')) reader.Step();
  }
}

std::string TCsvDb::ToCsv() const {
  std::string out;
  const std::size_t n = ColCount();
  for (const TCsvCells& row : Rows) {
    // A row without cells is written as an empty line; others are padded with commas, e.g. {a}
    // with ColCount 3 becomes a,,.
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

void TCsvDb::LoadTsv(std::string_view text) {
  Rows.clear();
  std::size_t row = 0;
  std::size_t start = 0;
  for (;;) {
    // Only CR LF ends a line, so a lone LF stays inside a cell. Lines with no cells create no row,
    // but the row number still advances, so a later line pads the gap with empty rows and trailing
    // empty lines add nothing.
    std::size_t end = text.find("\r\n", start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::size_t col = 0;
    for (std::size_t from = 0; from < line.size();) {
      std::size_t tab = line.find('\t', from);
      if (tab == std::string_view::npos) {
        SetCell(col, row, std::string(line.substr(from)));
        break;
      }
      SetCell(col++, row, std::string(line.substr(from, tab - from)));
      from = tab + 1;
    }
    if (end == std::string_view::npos) break;
    start = end + 2;
    ++row;
  }
}

std::string TCsvDb::ToTsv() const {
  std::string out;
  const std::size_t n = ColCount();
  for (const TCsvCells& row : Rows) {
    // Unlike ToCsv, a row without cells is padded too, e.g. three columns give two tabs.
    for (std::size_t c = 0; c < n; ++c) {
      if (c > 0) out += '\t';
      if (c < row.size()) out += row[c];
    }
    out += "\r\n";
  }
  return out;
}

void TCsvDb::TrimEmptyRows() {
  // Drops the trailing blank cells of a row; true when nothing is left.
  auto emptied = [](TCsvCells& row) {
    while (!row.empty() && IsBlankCell(row.back())) row.pop_back();
    return row.empty();
  };
  std::size_t top = 0;
  while (top < Rows.size() && emptied(Rows[top])) ++top;
  Rows.erase(Rows.begin(), Rows.begin() + static_cast<std::ptrdiff_t>(top));
  while (!Rows.empty() && emptied(Rows.back())) Rows.pop_back();
}

void TCsvDb::Sort(std::size_t col, TCsvOrder order, long double (*numberOf)(std::string_view)) {
  // The header row is trimmed like any other, so a blank first row is dropped before FirstDataRow
  // is read.
  TrimEmptyRows();
  const std::size_t first = FirstDataRow();
  // Fewer than two data rows: nothing to sort.
  if (Rows.size() <= first + 1) return;
  const std::size_t n = Rows.size() - first;
  std::vector<SortKey> keys(n);
  for (std::size_t i = 0; i < n; ++i) {
    const TCsvCells& row = Rows[first + i];
    // A row too short for the column keys as empty text, which ToNumber reads as 0.
    std::string_view cell = col < row.size() ? std::string_view(row[col]) : std::string_view();
    switch (order) {
      case TCsvOrder::Bytes: keys[i].bytes = cell; break;
      case TCsvOrder::Numbers: keys[i].number = numberOf ? numberOf(cell) : ToNumber(cell); break;
      case TCsvOrder::Dictionary: keys[i].units = DictionaryKey(cell); break;
    }
  }
  std::vector<std::size_t> idx(n);
  std::iota(idx.begin(), idx.end(), std::size_t{0});
  RowSorter(keys, order).Sort(idx);
  // The rows themselves are moved, never copied.
  std::vector<TCsvCells> sorted(n);
  // idx[i] is the old position of the row that ends up at position i.
  for (std::size_t i = 0; i < n; ++i) sorted[i] = std::move(Rows[first + idx[i]]);
  std::move(sorted.begin(), sorted.end(), Rows.begin() + static_cast<std::ptrdiff_t>(first));
}

void TCsvDb::ReverseData() {
  std::size_t first = FirstDataRow();
  if (Rows.size() > first) std::reverse(Rows.begin() + static_cast<std::ptrdiff_t>(first), Rows.end());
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
