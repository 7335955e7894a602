/*
 * Holds a spreadsheet package in memory as named parts, reads its sheets into cell maps keyed by
 * row and column, and writes edits back into the sheet XML. Load reads the zip and finds the main
 * workbook part through the root relationships; ReadSheets then resolves sheets, shared strings
 * and date styles before it parses every cell. Set and Get work on the active sheet: Set
 * classifies text and marks the cell and its sheet changed, and Get turns a stored value into
 * Shift-JIS text. Save re-parses only changed sheets, applies only changed cells, asks for
 * recalculation on opening, drops the calculation chain, writes the zip, and clears the change
 * flags afterwards.
 */
#include "automation/workbook.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "base/csvdb.h"
#include "base/encoding.h"
#include "base/numbers.h"

namespace raku {

namespace {

const char* const kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Prepended to each part of a new workbook, since the fixed texts below carry no XML declaration
// of their own.
const char* const kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// ---- XML helpers: elements are matched by local name, so both the usual
// and the strict namespaces are read.

struct DocFree {
  // Lets a unique_ptr free a parsed document with libxml2's own call, so every early return in the
  // readers releases it.
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// Parses a part's text with network access off, the parser's size limits lifted and its messages
// silenced; text it cannot parse gives an empty Doc, which the callers test.
Doc ParseXml(const std::string& text) {
  return Doc(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                           XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

// Serializes a changed document back to UTF-8 text for storing in its part; the buffer that
// libxml2 allocates is freed once it has been copied.
std::string DumpXml(xmlDoc* doc) {
  xmlChar* buffer = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(doc, &buffer, &size, "UTF-8");
  std::string out(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
  xmlFree(buffer);
  return out;
}

// Compares only the local name, never the namespace; text and comment nodes never match, and a
// null node gives false, so chained Child calls just give null when an outer level is missing.
bool Is(const xmlNode* n, const char* local) {
  return n && n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), local) == 0;
}

// The first element child with this local name, or null; a null parent gives null.
xmlNode* Child(xmlNode* parent, const char* local) {
  for (xmlNode* c = parent ? parent->children : nullptr; c; c = c->next)
    if (Is(c, local)) return c;
  return nullptr;
}

// An attribute by local name, whatever its namespace; `found` tells whether it was there.
std::string Attr(const xmlNode* n, const char* local, bool* found = nullptr) {
  if (found) *found = false;
  for (xmlAttr* a = n->properties; a; a = a->next) {
    if (std::strcmp(reinterpret_cast<const char*>(a->name), local) != 0) continue;
    // The attribute's text children are joined with entities substituted. The first attribute
    // whose local name matches wins, so asking for "id" also finds r:id, as ReadSheets does for
    // sheet elements.
    xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    if (found) *found = true;
    return s;
  }
  return "";
}

// All the text under the node, its descendants' text included, as one string.
std::string Content(const xmlNode* n) {
  xmlChar* v = xmlNodeGetContent(n);
  std::string s = v ? reinterpret_cast<const char*>(v) : "";
  xmlFree(v);
  return s;
}

// The text of a string item (a shared string or an inline one): its plain
// text or its rich-text runs; phonetic readings are left out.
std::string StringItemText(xmlNode* item) {
  std::string text;
  for (xmlNode* part = item ? item->children : nullptr; part; part = part->next) {
    // Plain text is a t directly under the item, rich text is one t inside each r run, and rPh
    // readings match neither test, so they are skipped.
    if (Is(part, "t")) text += Content(part);
    if (Is(part, "r")) text += Content(Child(part, "t"));
  }
  return text;
}

// Casts a C string to libxml2's unsigned character type for its calls.
const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// ---- cell references

// "B12" -> column 1, row 11; false for anything else.
bool ParseRef(const std::string& ref, std::uint32_t& col, std::uint32_t& row) {
  std::size_t i = 0;
  std::uint64_t c = 0, r = 0;
  // Takes at most four upper-case letters as a base-26 number. Example: "AA3" gives c = 1 * 26 + 1
  // = 27 and r = 3, so column 26 and row 2.
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 4)
    c = c * 26 + static_cast<std::uint64_t>(ref[i++] - 'A' + 1);
  // No letters at all, or letters with no digits after them, is not a reference.
  if (c == 0 || i == ref.size()) return false;
  for (; i < ref.size(); ++i) {
    // Any character that is not a digit fails, and the bound stops r before it grows past about
    // 10^8.
    if (ref[i] < '0' || ref[i] > '9' || r > 10000000) return false;
    r = r * 10 + static_cast<std::uint64_t>(ref[i] - '0');
  }
  // Row 0 does not exist in A1 references.
  if (r == 0) return false;
  col = static_cast<std::uint32_t>(c - 1);
  row = static_cast<std::uint32_t>(r - 1);
  return true;
}

std::string ColumnName(std::uint32_t col) {
  std::string s;
  // Bijective base 26: each step takes (c - 1) % 26 as the letter and moves on to (c - 1) / 26.
  // Example: col 27 gives c = 28, letter B, then c = 1, letter A, so "AB".
  for (std::uint64_t c = col + 1ull; c > 0; c = (c - 1) / 26)
    s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
  return s;
}

// From a zero-based column and row to A1 text, the inverse of ParseRef.
std::string RefText(std::uint32_t col, std::uint32_t row) { return ColumnName(col) + std::to_string(row + 1ull); }

// ---- package paths

std::string FolderOf(const std::string& part) {
  // The part's folder with its trailing slash, or empty for a part at the package root, so a
  // target can be appended to it directly.
  std::size_t slash = part.rfind('/');
  return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}

// The relationships part that belongs to a part: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels", and a name at the root gives one under "_rels/".
std::string RelsOf(const std::string& part) {
  std::size_t slash = part.rfind('/');
  std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
  return folder + "_rels/" + file + ".rels";
}

// A relationship's target, relative to the folder of its source, as a part name.
std::string ResolveTarget(const std::string& sourceFolder, const std::string& target) {
  // A target beginning with "/" is taken from the package root; any other is joined to the folder
  // of its source.
  std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : sourceFolder + target;
  std::vector<std::string> segments;
  std::size_t start = 0;
  // Segments are walked in order: ".." drops the last kept one, never climbing above the root, and
  // empty or "." segments are dropped. Example: folder "xl/" with "../docProps/app.xml" gives
  // "docProps/app.xml".
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string seg = path.substr(start, end - start);
    if (seg == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!seg.empty() && seg != ".") {
      segments.push_back(seg);
    }
    start = end + 1;
  }
  std::string out;
  // Joined again without a leading slash, the form of the names that New stores and FindPart
  // compares.
  for (const std::string& s : segments) out += (out.empty() ? "" : "/") + s;
  return out;
}

// Relationship types are full URIs, so they are matched here by their last path segment alone.
bool EndsWith(const std::string& s, const char* suffix) {
  std::size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// ---- number formats

bool BuiltinDateFormat(int id) {
  // Ranges of built-in number format ids counted as dates or times. A cell format with one of
  // these ids makes its numbers read as dates; custom formats are judged by their code in
  // ReadSheets instead.
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// A format code shows a date or time when, outside quoted text, escapes and
// bracketed colours or conditions, it uses y, m, d, h or s.
bool DateFormatCode(const std::string& code) {
  // Tracks quoted text, so "0 \"days\"" counts no d and gives false.
  bool inQuote = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    if (inQuote) {
      if (c == '"') inQuote = false;
      continue;
    }
    if (c == '"') {
      inQuote = true;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      // A bracket whose text starts with h, m or s is an elapsed-time field. Any other bracket,
      // such as a colour [Red] or a condition [<100], is skipped whole, and a bracket that is
      // never closed ends the scan.
      std::size_t close = code.find(']', i);
      std::string inside = code.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
      // [h], [mm], [ss]: elapsed time
      if (!inside.empty() && (inside[0] == 'h' || inside[0] == 'H' || inside[0] == 'm' || inside[0] == 'M' ||
                              inside[0] == 's' || inside[0] == 'S'))
        return true;
      if (close == std::string::npos) break;
      i = close;
    } else if (std::strchr("ymdhsYMDHS", c)) {
      return true;
    }
  }
  return false;
}

// ---- the minimal package of a new workbook

const char* const kContentTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";
// The root relationships name xl/workbook.xml as the main document, which Load finds again the
// same way.
const char* const kRootRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
// A single sheet whose r:id, rId1, matches the worksheet relationship in kWorkbookRels.
const char* const kWorkbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// rId1 links the sheet and rId2 the styles part, both relative to the xl/ folder.
const char* const kWorkbookRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";
// One font, two fills, one border and a single cell format with numFmtId 0, which
// BuiltinDateFormat does not count as a date.
const char* const kStyles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";
// An empty sheetData, which ApplyCell fills with rows on the first save.
const char* const kEmptySheet =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/></worksheet>";

// ---- writing one changed cell into a sheet's XML

// Characters that XML 1.0 cannot hold are left out of cell text.
std::string XmlSafe(const std::string& utf8) {
  // Drops every byte below 0x20 except tab, line feed and carriage return; bytes from 0x80 up
  // pass, so multibyte UTF-8 stays whole.
  std::string out;
  for (char c : utf8) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
    out += c;
  }
  return out;
}

// The row's r attribute, or `fallback` when it has none; an r that is no number gives 0, which
// ReadSheets skips.
std::uint32_t RowNumber(xmlNode* row, std::uint32_t fallback) {
  bool found = false;
  std::string r = Attr(row, "r", &found);
  if (!found) return fallback;
  return static_cast<std::uint32_t>(std::strtoul(r.c_str(), nullptr, 10));
}

void WriteCellContent(xmlNode* c, const TCellValue& v) {
  // Every old child (f, v or is) is removed before the new content goes in, so the cell never
  // holds two values.
  xmlNode* child = c->children;
  while (child) {
    xmlNode* next = child->next;
    xmlUnlinkNode(child);
    xmlFreeNode(child);
    child = next;
  }
  // The type goes with the old value, and so does any metadata of it.
  for (const char* attr : {"t", "cm", "vm", "ph"}) xmlUnsetProp(c, X(attr));
  // New children take the cell's own namespace, so they match it whether the sheet uses the usual
  // or the strict one.
  xmlNs* ns = c->ns;
  // A formula is written with no v: it has no result yet, and the recalculation that Save requests
  // supplies one when the file is opened.
  if (v.formula) {
    xmlNewTextChild(c, ns, X("f"), X(XmlSafe(v.formulaText).c_str()));
  } else if (v.kind == TCellValue::Number) {
    // A number is written as a plain v with no t attribute.
    xmlNewTextChild(c, ns, X("v"), X(v.value.c_str()));
  } else {
    // Text is written inline rather than into the shared strings, so the shared-strings part is
    // left as it was; xml:space="preserve" keeps leading and trailing blanks.
    xmlSetProp(c, X("t"), X("inlineStr"));
    xmlNode* is = xmlNewChild(c, ns, X("is"), nullptr);
    xmlNode* t = xmlNewTextChild(is, ns, X("t"), X(XmlSafe(v.value).c_str()));
    xmlNodeSetSpacePreserve(t, 1);
  }
}

// The cell holds the text of a formula that other cells share (they hold
// only a reference to it): rewriting it would break them.
bool SharedFormulaMaster(xmlNode* c) {
  // A master carries t="shared" and a ref range such as "B2:B10"; a cell with t="shared" and no
  // range only points to a master, and may be rewritten.
  xmlNode* f = Child(c, "f");
  if (!f || Attr(f, "t") != "shared") return false;
  bool found = false;
  std::string ref = Attr(f, "ref", &found);
  return found && ref.find(':') != std::string::npos;
}

// False (with the reason) when the cell cannot be rewritten.
bool ApplyCell(xmlNode* sheetData, std::uint32_t row, std::uint32_t col, const TCellValue& v, std::string& error) {
  // Rows in the XML are numbered from 1, while `row` and `col` count from 0.
  std::uint32_t rowNo = row + 1;
  xmlNode* rowNode = nullptr;
  xmlNode* before = nullptr;
  std::uint32_t last = 0;
  // Rows are walked in document order, and one without r counts as one past the row before. The
  // walk stops at the row itself, or at the first later row, before which a new row goes, so rows
  // stay in ascending order.
  for (xmlNode* n = sheetData->children; n; n = n->next) {
    if (!Is(n, "row")) continue;
    std::uint32_t r = RowNumber(n, last + 1);
    last = r;
    if (r == rowNo) {
      rowNode = n;
      break;
    }
    if (r > rowNo) {
      before = n;
      break;
    }
  }
  if (!rowNode) {
    // Clearing a cell in a row that does not exist changes nothing, and no empty row is made.
    if (v.kind == TCellValue::Empty && !v.formula) return true;
    rowNode = xmlNewNode(sheetData->ns, X("row"));
    xmlSetProp(rowNode, X("r"), X(std::to_string(rowNo).c_str()));
    if (before)
      xmlAddPrevSibling(before, rowNode);
    else
      xmlAddChild(sheetData, rowNode);
  }
  // The span hint of the row may no longer hold.
  xmlUnsetProp(rowNode, X("spans"));
  std::string ref = RefText(col, row);
  xmlNode* cell = nullptr;
  xmlNode* cellBefore = nullptr;
  std::uint32_t lastCol = 0;
  bool first = true;
  // Cells are found the same way: one without r follows the cell before it, and the first such
  // cell is column 0; a new cell goes before the first later one, keeping column order.
  for (xmlNode* n = rowNode->children; n; n = n->next) {
    if (!Is(n, "c")) continue;
    std::uint32_t cc = first ? 0 : lastCol + 1, rr = 0;
    bool found = false;
    std::string r = Attr(n, "r", &found);
    // A ref that does not parse leaves cc at its counted value, since ParseRef writes its outputs
    // only on success.
    if (found) ParseRef(r, cc, rr);
    first = false;
    lastCol = cc;
    if (cc == col) {
      cell = n;
      break;
    }
    if (cc > col) {
      cellBefore = n;
      break;
    }
  }
  // Checked before the clearing below as well, so an empty value cannot delete a master either.
  if (cell && SharedFormulaMaster(cell)) {
    error = "cell " + ref + " holds a formula that other cells share and cannot be changed here";
    return false;
  }
  // An empty value removes the c element; a row left with no cells stays in place.
  if (v.kind == TCellValue::Empty && !v.formula) {
    if (cell) {
      xmlUnlinkNode(cell);
      xmlFreeNode(cell);
    }
    return true;
  }
  if (!cell) {
    cell = xmlNewNode(rowNode->ns, X("c"));
    if (cellBefore)
      xmlAddPrevSibling(cellBefore, cell);
    else
      xmlAddChild(rowNode, cell);
  }
  // r is set on a found cell too, so a cell that was placed only by its position gets an explicit
  // reference.
  xmlSetProp(cell, X("r"), X(ref.c_str()));
  WriteCellContent(cell, v);
  return true;
}

// The elements of a workbook that stand before calcPr.
bool BeforeCalcPr(const xmlNode* n) {
  // The schema puts calcPr after these; Save places a new calcPr after the last of them that is
  // present.
  for (const char* name : {"fileVersion", "fileSharing", "workbookPr", "workbookProtection", "bookViews", "sheets",
                           "functionGroups", "externalReferences", "definedNames"})
    if (Is(n, name)) return true;
  return false;
}

// A strict number: blanks around, a sign, digits with one ".", an exponent.
bool ReadsAsNumber(const std::string& text, long double& value) {
  // Only spaces are trimmed. The character check turns away text that strtold would also take,
  // such as "inf", "nan" or "0x1A".
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  if (b == e) return false;
  std::string t = text.substr(b, e - b);
  for (char c : t)
    if (!std::strchr("0123456789+-.eE", c)) return false;
  char* end = nullptr;
  value = std::strtold(t.c_str(), &end);
  // The end check turns away partial numbers: "1-2" and "1e" stop early. isfinite turns away
  // overflow: "1e9999" reads as infinity.
  return end == t.c_str() + t.size() && std::isfinite(value);
}

}  // namespace

// Turns text from a script or a CSV file into a changed cell value: empty text clears the cell,
// "=" followed by text is a formula with no cached result, a strict number becomes Number, and
// anything else becomes Text, a lone "=" included.
TCellValue ClassifyCellValue(const std::string& utf8Value) {
  TCellValue v;
  v.changed = true;
  long double number = 0;
  if (utf8Value.empty()) {
    v.kind = TCellValue::Empty;
  } else if (utf8Value[0] == '=' && utf8Value.size() > 1) {
    v.formula = true;
    v.cached = false;
    v.formulaText = utf8Value.substr(1);
  } else if (ReadsAsNumber(utf8Value, number)) {
    v.kind = TCellValue::Number;
    // As a spreadsheet stores it: a whole number in digits, any other the
    // shortest text that reads back as the same double.
    double d = static_cast<double>(number);
    char buffer[64];
    // Example: "007" reads as 7 and is stored as "7"; "0.1" is tried with 1 digit as "0.1", which
    // reads back equal, so the loop stops there. Whole numbers from 1e15 up take the %g path.
    if (d == std::trunc(d) && std::fabs(d) < 1e15) {
      std::snprintf(buffer, sizeof buffer, "%.0f", d);
    } else {
      // Seventeen significant digits are enough to read any finite double back exactly.
      for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, d);
        if (std::strtod(buffer, nullptr) == d) break;
      }
    }
    v.value = buffer;
  } else {
    v.kind = TCellValue::Text;
    v.value = utf8Value;
  }
  return v;
}

// Example: serial 2.25 gives 194400 seconds, so days 2 and seconds 21600, and " 06:00:00" follows
// the date.
std::string SerialDateText(long double serial, bool date1904) {
  using namespace std::chrono;
  // Whole seconds, rounded: the fraction of a day is the time.
  long double secondsTotal = std::floor(serial * 86400.0L + 0.5L);
  // floor, not truncation, keeps the seconds within 0 to 86399 for negative serials: -0.25 gives
  // days -1 and seconds 64800.
  long long days = static_cast<long long>(std::floor(secondsTotal / 86400.0L));
  long long seconds = static_cast<long long>(secondsTotal - static_cast<long double>(days) * 86400.0L);
  sys_days base = date1904 ? sys_days{year{1904} / 1 / 1} : sys_days{year{1899} / 12 / 30};
  // The 1900 system counts a 29 February 1900 that never was (serial 60):
  // the serials before it are one day later than the count from 30 December.
  if (!date1904 && days > 0 && days < 60) base += std::chrono::days{1};
  year_month_day ymd{base + std::chrono::days{days}};
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d/%02u/%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  // Serial 60 has no calendar day to land on, so its text is written out and the date computed
  // from the base is not used.
  std::string out = !date1904 && days == 60 ? std::string("1900/02/29") : std::string(buffer);
  // A whole day prints the date alone; otherwise hours, minutes and seconds follow, taken from the
  // day's seconds.
  if (seconds != 0) {
    std::snprintf(buffer, sizeof buffer, " %02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    out += buffer;
  }
  return out;
}

// A one-sheet package built from the fixed texts above. Its sheet is not marked changed, so saving
// an untouched new workbook writes these parts as they are.
TWorkbook TWorkbook::New() {
  TWorkbook w;
  w.parts_ = {{"[Content_Types].xml", std::string(kXmlHead) + kContentTypes},
              {"_rels/.rels", std::string(kXmlHead) + kRootRels},
              {"xl/workbook.xml", std::string(kXmlHead) + kWorkbook},
              {"xl/_rels/workbook.xml.rels", std::string(kXmlHead) + kWorkbookRels},
              {"xl/styles.xml", std::string(kXmlHead) + kStyles},
              {"xl/worksheets/sheet1.xml", std::string(kXmlHead) + kEmptySheet}};
  w.workbookPart_ = "xl/workbook.xml";
  TSheet sheet;
  sheet.name = "Sheet1";
  sheet.part = "xl/worksheets/sheet1.xml";
  w.sheets_.push_back(std::move(sheet));
  return w;
}

// CSV cells go through the same classification as Set, so "=A1" becomes a formula and "12" a
// number. Each cell kept is marked changed, and the first save writes it into the empty sheet.
TWorkbook TWorkbook::FromCsv(const std::string& csv) {
  TWorkbook w = New();
  TCsvDb table;
  table.LoadCsv(csv);
  TSheet& sheet = w.sheets_[0];
  for (std::size_t r = 0; r < table.Rows.size(); ++r) {
    for (std::size_t c = 0; c < table.Rows[r].size(); ++c) {
      TCellValue v = ClassifyCellValue(SjisToUtf8(table.Rows[r][c]));
      if (v.kind == TCellValue::Empty && !v.formula) continue;
      // Cells are keyed {row, column}, the reverse of the order in which Get and Set take their
      // arguments.
      sheet.cells[{static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(c)}] = v;
      sheet.changed = true;
    }
  }
  return w;
}

// A linear search by exact name; the pointer it returns is good only until parts_ changes size.
PackagePart* TWorkbook::FindPart(const std::string& name) {
  for (PackagePart& p : parts_)
    if (p.name == name) return &p;
  return nullptr;
}

bool TWorkbook::Load(const std::string& osPath, TWorkbook& out, std::string& error) {
  // Reads into a local workbook and moves it into `out` only on success, so a failed load leaves
  // `out` as it was.
  TWorkbook w;
  if (!ReadZipPackage(osPath, w.parts_, error)) return false;
  // The main part, named by the package's relationships.
  w.workbookPart_ = "xl/workbook.xml";
  if (PackagePart* rels = w.FindPart("_rels/.rels")) {
    if (Doc doc = ParseXml(rels->data)) {
      for (xmlNode* n = xmlDocGetRootElement(doc.get())->children; n; n = n->next)
        if (Is(n, "Relationship") && EndsWith(Attr(n, "Type"), "/officeDocument"))
          w.workbookPart_ = ResolveTarget("", Attr(n, "Target"));
    }
  }
  if (!w.ReadSheets(error)) return false;
  out = std::move(w);
  return true;
}

bool TWorkbook::ReadSheets(std::string& error) {
  // The relationships come first, then the shared strings and styles, because cells refer to both
  // by index.
  PackagePart* book = FindPart(workbookPart_);
  if (!book) {
    error = "no workbook part";
    return false;
  }
  std::string folder = FolderOf(workbookPart_);
  // Relationships of the workbook: sheets, shared strings, styles.
  std::map<std::string, std::string> targets;
  std::string sharedPart, stylesPart;
  if (PackagePart* rels = FindPart(RelsOf(workbookPart_))) {
    if (Doc doc = ParseXml(rels->data)) {
      for (xmlNode* n = xmlDocGetRootElement(doc.get())->children; n; n = n->next) {
        if (!Is(n, "Relationship")) continue;
        std::string type = Attr(n, "Type");
        std::string target = ResolveTarget(folder, Attr(n, "Target"));
        // Worksheets are keyed by relationship id, which each sheet element names through its
        // r:id.
        if (EndsWith(type, "/worksheet")) targets[Attr(n, "Id")] = target;
        if (EndsWith(type, "/sharedStrings")) sharedPart = target;
        if (EndsWith(type, "/styles")) stylesPart = target;
      }
    }
  }
  std::vector<std::string> shared;
  if (PackagePart* p = FindPart(sharedPart)) {
    Doc doc = ParseXml(p->data);
    // Broken shared strings fail the load, while broken styles only lose date detection and broken
    // relationships only leave parts unfound.
    if (!doc) {
      error = "broken shared strings";
      return false;
    }
    for (xmlNode* si = xmlDocGetRootElement(doc.get())->children; si; si = si->next) {
      if (!Is(si, "si")) continue;
      shared.push_back(StringItemText(si));
    }
  }
  // Indexed by a cell's s attribute: entry i tells whether the i-th format in cellXfs shows a
  // date.
  std::vector<bool> dateStyles;
  if (PackagePart* p = FindPart(stylesPart)) {
    if (Doc doc = ParseXml(p->data)) {
      xmlNode* root = xmlDocGetRootElement(doc.get());
      std::set<int> customDates;
      // Custom format ids whose code reads as a date, as DateFormatCode judges.
      for (xmlNode* f = Child(Child(root, "numFmts"), "numFmt"); f; f = f->next)
        if (Is(f, "numFmt") && DateFormatCode(Attr(f, "formatCode")))
          customDates.insert(std::atoi(Attr(f, "numFmtId").c_str()));
      for (xmlNode* xf = Child(Child(root, "cellXfs"), "xf"); xf; xf = xf->next) {
        if (!Is(xf, "xf")) continue;
        int id = std::atoi(Attr(xf, "numFmtId").c_str());
        dateStyles.push_back(BuiltinDateFormat(id) || customDates.count(id) > 0);
      }
    }
  }
  Doc bookDoc = ParseXml(book->data);
  if (!bookDoc) {
    error = "broken workbook part";
    return false;
  }
  xmlNode* root = xmlDocGetRootElement(bookDoc.get());
  if (xmlNode* pr = Child(root, "workbookPr")) {
    std::string v = Attr(pr, "date1904");
    // date1904 picks the serial base that CellText uses for dated numbers.
    date1904_ = v == "1" || v == "true";
  }
  std::size_t activeTab = 0;
  // activeTab counts sheet elements in order. tab keeps that count over every element, skipped
  // ones included, while active_ indexes only the sheets kept.
  if (xmlNode* view = Child(Child(root, "bookViews"), "workbookView"))
    activeTab = static_cast<std::size_t>(std::atoi(Attr(view, "activeTab").c_str()));
  std::size_t tab = 0;
  for (xmlNode* s = Child(Child(root, "sheets"), "sheet"); s; s = s->next) {
    if (!Is(s, "sheet")) continue;
    auto it = targets.find(Attr(s, "id"));
    // A sheet whose relationship or part is missing is left out of sheets_.
    if (it != targets.end() && FindPart(it->second)) {
      if (tab == activeTab) active_ = sheets_.size();
      TSheet sheet;
      sheet.name = Attr(s, "name");
      sheet.part = it->second;
      sheets_.push_back(std::move(sheet));
    }
    ++tab;
  }
  if (sheets_.empty()) {
    error = "no worksheet";
    return false;
  }
  // Every kept sheet is parsed now, not on first use; any one without sheetData fails the whole
  // load.
  for (TSheet& sheet : sheets_) {
    Doc doc = ParseXml(FindPart(sheet.part)->data);
    xmlNode* data = doc ? Child(xmlDocGetRootElement(doc.get()), "sheetData") : nullptr;
    if (!data) {
      error = "broken worksheet " + sheet.part;
      return false;
    }
    std::uint32_t rowNo = 0;
    for (xmlNode* row = data->children; row; row = row->next) {
      if (!Is(row, "row")) continue;
      // A row without r counts on from the row before, as in ApplyCell; a row whose r reads as 0
      // is skipped.
      rowNo = RowNumber(row, rowNo + 1);
      if (rowNo == 0) continue;
      std::uint32_t col = 0;
      bool first = true;
      for (xmlNode* c = row->children; c; c = c->next) {
        if (!Is(c, "c")) continue;
        std::uint32_t cc = first ? 0 : col + 1, rr = rowNo - 1;
        bool found = false;
        std::string ref = Attr(c, "r", &found);
        // A cell with an unreadable r is skipped and does not move the column count on.
        if (found && !ParseRef(ref, cc, rr)) continue;
        first = false;
        col = cc;
        TCellValue v;
        std::string type = Attr(c, "t");
        xmlNode* f = Child(c, "f");
        xmlNode* valueNode = Child(c, "v");
        std::string value = valueNode ? Content(valueNode) : "";
        // An empty v counts as no value.
        bool hasValue = valueNode && !value.empty();
        if (type == "s") {
          // An index beyond the shared strings gives empty text.
          std::size_t index = static_cast<std::size_t>(std::strtoul(value.c_str(), nullptr, 10));
          v.kind = TCellValue::Text;
          v.value = hasValue && index < shared.size() ? shared[index] : "";
        } else if (type == "inlineStr") {
          v.kind = TCellValue::Text;
          v.value = StringItemText(Child(c, "is"));
          // Inline text counts as a value, even when it is empty.
          hasValue = true;
        } else if (type == "str") {
          v.kind = TCellValue::Text;
          v.value = value;
          // A formula's string result is cached whenever v is present, even when it is empty.
          hasValue = valueNode != nullptr;
        } else if (type == "b") {
          v.kind = TCellValue::Bool;
          v.value = value;
        } else if (type == "e") {
          v.kind = TCellValue::Error;
          v.value = value;
        } else if (hasValue) {
          v.kind = TCellValue::Number;
          v.value = value;
          std::size_t style = static_cast<std::size_t>(std::strtoul(Attr(c, "s").c_str(), nullptr, 10));
          v.date = style < dateStyles.size() && dateStyles[style];
        }
        if (f) {
          v.formula = true;
          v.formulaText = Content(f);
          // cached tells Get and ActiveSheetCsv whether the formula has a result to show.
          v.cached = hasValue;
        }
        // Empty cells without a formula are not stored, so cells holds only cells that have
        // something in them.
        if (v.kind == TCellValue::Empty && !v.formula) continue;
        sheet.cells[{rr, cc}] = std::move(v);
      }
    }
  }
  return true;
}

// Numbers print through NumberText, or as a date when dated; Bool prints TRUE or FALSE; text and
// error codes are converted to Shift-JIS, and `lost` is set when a character has no Shift-JIS
// form.
std::string TWorkbook::CellText(const TCellValue& cell, bool& lost) const {
  std::string utf8;
  switch (cell.kind) {
    case TCellValue::Number: {
      long double x = std::strtold(cell.value.c_str(), nullptr);
      return cell.date ? SerialDateText(x, date1904_) : NumberText(x);
    }
    case TCellValue::Bool:
      return cell.value == "1" || cell.value == "true" ? "TRUE" : "FALSE";
    case TCellValue::Text:
    case TCellValue::Error:
      utf8 = cell.value;
      break;
    case TCellValue::Empty:
      return "";
  }
  std::size_t bad = std::string::npos;
  std::string sjis = Utf8ToSjis(utf8, bad);
  if (bad != std::string::npos) lost = true;
  return sjis;
}

// A cell that is not stored reads as empty text. Only a formula without a cached result gives
// false, which the spreadsheet command reports as no cached result.
bool TWorkbook::Get(std::uint32_t col, std::uint32_t row, std::string& out, bool& lost) {
  const TSheet& sheet = ActiveSheet();
  auto it = sheet.cells.find({row, col});
  if (it == sheet.cells.end()) {
    out.clear();
    return true;
  }
  if (it->second.formula && !it->second.cached) return false;
  out = CellText(it->second, lost);
  return true;
}

void TWorkbook::Set(std::uint32_t col, std::uint32_t row, const std::string& sjisValue) {
  TSheet& sheet = ActiveSheet();
  TCellValue v = ClassifyCellValue(SjisToUtf8(sjisValue));
  // A number set where a dated number stood keeps the cell's date format.
  auto old = sheet.cells.find({row, col});
  // Example: a dated cell set to "45000" stays dated and reads back as a date; set to text, it
  // loses the flag.
  if (old != sheet.cells.end() && old->second.date && v.kind == TCellValue::Number) v.date = true;
  sheet.cells[{row, col}] = std::move(v);
  sheet.changed = true;
}

// Cells are taken from the {row, column} keys and put into the table by column and row. A formula
// without a result is written as "=" and its text; any other cell is written as Get would read it.
std::string TWorkbook::ActiveSheetCsv(bool& lost) {
  TCsvDb table;
  for (const auto& [at, cell] : ActiveSheet().cells) {
    std::string text;
    if (cell.formula && !cell.cached) {
      std::size_t bad = std::string::npos;
      text = Utf8ToSjis("=" + cell.formulaText, bad);
      if (bad != std::string::npos) lost = true;
    } else {
      text = CellText(cell, lost);
    }
    table.SetCell(at.second, at.first, std::move(text));
  }
  // Every row as wide as the widest, empty rows too, as a spreadsheet
  // writes its used range (a row without cells would be an empty line).
  for (std::size_t row = 0; row < table.Rows.size(); ++row)
    if (table.Rows[row].empty()) table.SetCell(0, row, "");
  return table.ToCsv();
}

// Only changed sheets are re-parsed and only changed cells applied, so sheets that were not
// touched keep their part text exactly as it was read.
bool TWorkbook::Save(const std::string& osPath, std::string& error) {
  bool anyChange = false;
  for (TSheet& sheet : sheets_) {
    if (!sheet.changed) continue;
    anyChange = true;
    PackagePart* part = FindPart(sheet.part);
    Doc doc = ParseXml(part->data);
    xmlNode* data = doc ? Child(xmlDocGetRootElement(doc.get()), "sheetData") : nullptr;
    if (!data) {
      error = "broken worksheet " + sheet.part;
      return false;
    }
    // The first cell that ApplyCell refuses ends the save with its reason, before anything is
    // written to disk.
    for (auto& [at, cell] : sheet.cells)
      if (cell.changed && !ApplyCell(data, at.first, at.second, cell, error)) return false;
    part->data = DumpXml(doc.get());
  }
  if (anyChange) {
    // Ask for recalculation on opening, and drop the calculation chain,
    // which may no longer match the formulas.
    PackagePart* book = FindPart(workbookPart_);
    Doc doc = book ? ParseXml(book->data) : nullptr;
    if (!doc) {
      error = "broken workbook part";
      return false;
    }
    xmlNode* root = xmlDocGetRootElement(doc.get());
    xmlNode* calc = Child(root, "calcPr");
    // A workbook without calcPr gets one after the last element that the schema puts before it, or
    // at the end when there is none.
    if (!calc) {
      xmlNode* after = nullptr;
      for (xmlNode* n = root->children; n; n = n->next)
        if (BeforeCalcPr(n)) after = n;
      calc = xmlNewNode(root->ns, X("calcPr"));
      if (after)
        xmlAddNextSibling(after, calc);
      else
        xmlAddChild(root, calc);
    }
    xmlSetProp(calc, X("fullCalcOnLoad"), X("1"));
    book->data = DumpXml(doc.get());

    std::string relsName = RelsOf(workbookPart_);
    std::string chainPart;
    if (PackagePart* rels = FindPart(relsName)) {
      if (Doc relsDoc = ParseXml(rels->data)) {
        // The next node is saved before a node is freed, so the walk can go on past it.
        for (xmlNode* n = xmlDocGetRootElement(relsDoc.get())->children; n;) {
          xmlNode* next = n->next;
          if (Is(n, "Relationship") && EndsWith(Attr(n, "Type"), "/calcChain")) {
            chainPart = ResolveTarget(FolderOf(workbookPart_), Attr(n, "Target"));
            xmlUnlinkNode(n);
            xmlFreeNode(n);
          }
          n = next;
        }
        // The relationships part is rewritten only when a chain was found and removed.
        if (!chainPart.empty()) rels->data = DumpXml(relsDoc.get());
      }
    }
    if (!chainPart.empty()) {
      // The chain part leaves the package and its content-type override is removed, so the package
      // names no part that it lacks.
      std::erase_if(parts_, [&](const PackagePart& p) { return p.name == chainPart; });
      if (PackagePart* types = FindPart("[Content_Types].xml")) {
        if (Doc typesDoc = ParseXml(types->data)) {
          for (xmlNode* n = xmlDocGetRootElement(typesDoc.get())->children; n;) {
            xmlNode* next = n->next;
            // PartName values begin with a slash that the part names here lack.
            if (Is(n, "Override") && Attr(n, "PartName") == "/" + chainPart) {
              xmlUnlinkNode(n);
              xmlFreeNode(n);
            }
            n = next;
          }
          types->data = DumpXml(typesDoc.get());
        }
      }
    }
  }
  // The change flags are cleared only after the write succeeds, so after a failed write the next
  // save applies the same cells again.
  if (!WriteZipPackage(osPath, parts_, error)) return false;
  // What is saved is the workbook's state now: nothing is changed any more.
  for (TSheet& sheet : sheets_) {
    sheet.changed = false;
    for (auto& [at, cell] : sheet.cells) cell.changed = false;
  }
  return true;
}

}  // namespace raku
