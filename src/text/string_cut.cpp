// Splitting a text into pieces and paragraphs, and cutting pieces off the
// value of a variable: the cut piece is the result and the variable keeps
// what remains.
#include "text/string_cut.h"

#include "base/csvdb.h"
#include "base/encoding.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "text/string_args.h"

namespace raku {

namespace {

// The pieces between separators, one per line as a one-column table (a piece
// holding a comma, a quote or a line break is quoted). A text ending in the
// separator gives no empty last piece; an empty separator gives the whole
// text as one piece.
void CmdSplit(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  std::string sep = a.Text(1);
  TCsvDb table;
  for (std::size_t cursor = 0; cursor < text.size();) table.Rows.push_back({ReadUntil(sep, text, cursor)});
  r.SetResult(table.ToCsv(), "s");
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The n-th paragraph (1-based) with the line breaks that end it. A paragraph
// ends at a CR (with an optional LF) followed by another CR; every CR and LF
// after that point still belongs to it.
std::string_view Paragraph(std::string_view text, std::int64_t n) {
  if (n < 1) return {};
  std::size_t start = 0;
  for (std::int64_t k = 1;; ++k) {
    std::size_t end = text.size();
    for (std::size_t i = start; i < text.size(); i += CharLen(text, i)) {
      if (text[i] != '\r') continue;
      std::size_t j = i + 1;
      if (j < text.size() && text[j] == '\n') ++j;
      if (j < text.size() && text[j] == '\r') {
        while (j < text.size() && IsLineEnd(text[j])) ++j;
        end = j;
        break;
      }
    }
    if (k == n) return text.substr(start, end - start);
    if (end >= text.size()) return {};
    start = end;
  }
}

void CmdParagraph(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  std::int64_t n = IntArg(a, 1, -1);
  r.SetResultText(Paragraph(text, n), 's');
}

void CmdCutLeft(TRakuBase& r, Args& a) {
  CutSource src = ReadCutSource(r, a, 0);
  std::int64_t n = a.Int(1);
  if (n < 1) {
    r.SetResult("", "s");
    return;
  }
  std::size_t cut = CharOffset(src.value, static_cast<std::size_t>(n));
  std::string piece = src.value.substr(0, cut);
  if (src.variable) src.variable->MutableValue().erase(0, cut);
  r.SetResult(std::move(piece), "s");
}

void CmdCutRight(TRakuBase& r, Args& a) {
  CutSource src = ReadCutSource(r, a, 0);
  std::int64_t n = a.Int(1);
  if (n < 1) {
    r.SetResult("", "s");
    return;
  }
  std::size_t count = CharCount(src.value);
  std::size_t keep = static_cast<std::uint64_t>(n) >= count ? 0 : count - static_cast<std::size_t>(n);
  std::size_t cut = CharOffset(src.value, keep);
  std::string piece = src.value.substr(cut);
  if (src.variable) src.variable->MutableValue().resize(cut);
  r.SetResult(std::move(piece), "s");
}

// The value of 切り取る and 判別して切り取る: a word's value, or the argument
// evaluated, which must not be empty then.
CutSource CutValue(TRakuBase& r, Args& a, const char* command) {
  CutSource src = ReadCutSource(r, a, 0);
  if (!src.isWord && src.value.empty()) Fail(Msg::BadArguments, {Sj(command)});
  return src;
}

void CmdCut(TRakuBase& r, Args& a) {
  CutSource src = CutValue(r, a, "切り取る");
  std::string delimiter = a.Text(1);
  if (delimiter.empty()) {
    r.SetResult("", "s");
    return;
  }
  CutPieces pieces = CutAt(delimiter, src.value);
  if (src.variable) src.variable->SetValue(std::move(pieces.rest));
  r.SetResult(std::move(pieces.head), "s");
}

void CmdCutEscaped(TRakuBase& r, Args& a) {
  CutSource src = CutValue(r, a, "判別して切り取る");
  std::string delimiter = a.Text(1);
  std::string escape = a.Text(2);
  if (escape.size() != 1) Fail(Msg::BadEscapeChar, {Sj("判別して切り取る")});
  if (delimiter.empty()) {
    r.SetResult("", "s");
    return;
  }
  std::size_t cursor = 0;
  std::string head = ReadUntilEscaped(delimiter, src.value, cursor, escape[0]);
  if (src.variable) src.variable->MutableValue().erase(0, cursor);
  r.SetResult(std::move(head), "s");
}

// The text from the start marker through the end marker (or through the end
// of the value when the end marker is missing) is cut out of the variable.
void CmdCutRange(TRakuBase& r, Args& a) {
  std::string name = NameArg(a, 0);
  THashNode* n = r.Words.FindAny(name, false);
  if (!n) Fail(Msg::FirstArgNotVariable, {Sj("範囲を切り取る")});
  std::string startMark = a.Text(1);
  std::string endMark = a.Text(2);
  std::string value = n->Value();
  std::size_t b = FindAtBoundary(value, startMark);
  if (b == std::string::npos) {
    r.SetResult("", "s");
    return;
  }
  std::size_t e = FindAtBoundary(value, endMark, b);
  e = e == std::string::npos ? value.size() : e + endMark.size();
  std::string piece = value.substr(b, e - b);
  if (n != r.ResultWord) {
    if (n->Reserved) Fail(Msg::ReadOnly, {name});
    n->SetValue(value.substr(0, b) + value.substr(e));
  }
  r.SetResult(std::move(piece), "s");
}

const CommandRow kCommands[] = {
    {"区切る", "?を,?で", "文字列を区切り文字で区切って一行ずつに並べる", CmdSplit},
    {"段落を切り出す", "?から,?番目の", "文字列のn番目の段落を取り出す", CmdParagraph},
    {"左端を切り取る", "?から,?文字", "変数の値の左端n文字を切り取る。変数には残りが入る", CmdCutLeft},
    {"右端を切り取る", "?から,?文字", "変数の値の右端n文字を切り取る。変数には残りが入る", CmdCutRight},
    {"切り取る", "?の,?までを", "変数の値の区切り文字までを切り取る。変数には残りが入る", CmdCut},
    {"判別して切り取る", "?の,?までを,?で", "判別文字の付いた区切り文字を飛ばして切り取る", CmdCutEscaped},
    {"範囲を切り取る", "?の,?から,?までの", "変数の値から開始文字列から終了文字列までを切り取る", CmdCutRange},
};

}  // namespace

const Family kStringCutFamily = {"strings.cut", kCommands, {}};

}  // namespace raku
