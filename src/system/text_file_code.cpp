/*
 * Chooses the encoding of text files from the variable テキストファイル文字コード and converts file text
 * between UTF-8 and the interpreter's Shift-JIS. Errors and cautions give a line found by LineOf,
 * counted from the caller's firstLine, and the caller-held warned flag allows one caution per
 * flag.
 */
#include "system/text_file_code.h"

#include <cctype>

#include "base/encoding.h"
#include "core/raku.h"

namespace raku {

namespace {

const char kVariableName[] = "テキストファイル文字コード";

// The line (counted from `firstLine`) that holds byte `offset`; CR, LF and
// CR LF each end a line.
std::int64_t LineOf(std::string_view text, std::size_t offset, std::int64_t firstLine) {
  std::int64_t line = firstLine;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    // A lone CR or an LF ends a line; a CR followed by LF is skipped so the pair counts once, at
    // its LF. For "a\r\nb\rc" and offset 5, the count rises at bytes 2 and 4, giving firstLine +
    // 2.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  }
  return line;
}

// The value the variable starts with follows the start setting utf8TextFiles.
std::string StartValue(TRakuBase& r) { return r.Start.utf8TextFiles ? "UTF8" : "SJIS"; }

}  // namespace

const VariableRow kTextFileCodeVariable = {kVariableName, "SJIS", "s", false, StartValue};

TextFileCode CurrentTextFileCode(TRakuBase& r) {
  THashNode* var = r.Words.FindAny(Sj(kVariableName), false);
  if (!var) return TextFileCode::Sjis;
  std::string v = var->Value();
  // ASCII upper-casing makes the match ignore case, so "utf-8" selects UTF-8; an absent variable
  // means Shift-JIS.
  for (char& c : v) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (v == "SJIS" || v == "SHIFT_JIS" || v == "SHIFT-JIS" || v == "CP932") return TextFileCode::Sjis;
  if (v == "UTF8" || v == "UTF-8") return TextFileCode::Utf8;
  Fail(Msg::TextFileCodeUnknown, {var->Value()});
}

std::string Utf8FileTextToSjis(TRakuBase& r, std::string_view text, const std::string& fileName, std::int64_t firstLine,
                               bool& warned) {
  // The mark is dropped only when the text begins the file (firstLine 1); offsets below are
  // counted in the text after its removal.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF" && firstLine == 1) text.remove_prefix(3);
  std::size_t bad = FirstMalformedUtf8(text);
  if (bad != std::string_view::npos)
    Fail(Msg::Utf8FileMalformed, {fileName, std::to_string(LineOf(text, bad, firstLine))});
  std::size_t lost;
  std::string sjis = Utf8ToSjis(text, lost);
  // npos means nothing was lost.
  if (lost != std::string_view::npos && !warned) {
    warned = true;
    r.Caution(Text(Msg::Utf8FileUnconvertible, {fileName, std::to_string(LineOf(text, lost, firstLine))}));
  }
  return sjis;
}

std::string SjisToUtf8FileText(TRakuBase& r, std::string_view text, const std::string& fileName, std::int64_t firstLine,
                               bool& warned) {
  std::size_t lost;
  std::string utf8 = SjisToUtf8(text, lost);
  if (lost != std::string_view::npos && !warned) {
    warned = true;
    r.Caution(Text(Msg::Utf8FileUnwritable, {fileName, std::to_string(LineOf(text, lost, firstLine))}));
  }
  return utf8;
}

}  // namespace raku
