// The text encoding of files read and written by the text commands (読む,
// 保存, 追加保存 and the line commands of handles). Files are Shift-JIS bytes
// unless the script sets 「テキストファイル文字コード」 to "UTF8" (or starts
// with -utf8): then their text is converted at this edge. Binary commands
// never convert.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/registry.h"

namespace raku {

class TRakuBase;

enum class TextFileCode { Sjis, Utf8 };

// The setting now; an unknown value is an error.
TextFileCode CurrentTextFileCode(TRakuBase& r);

// What a script gets from a file's text in UTF-8: a byte-order mark dropped,
// line ends unchanged. Malformed UTF-8 is an error naming the file and its
// line; a character Shift-JIS cannot hold becomes "?" with one warning.
// `firstLine` numbers the text's first line; `warned` (kept per file) makes
// the warning come once.
std::string Utf8FileTextToSjis(TRakuBase& r, std::string_view text, const std::string& fileName, std::int64_t firstLine,
                               bool& warned);
// The text written to a UTF-8 file (no byte-order mark). Bytes that are not
// Shift-JIS become U+FFFD with one warning.
std::string SjisToUtf8FileText(TRakuBase& r, std::string_view text, const std::string& fileName, std::int64_t firstLine,
                               bool& warned);

// The variable row of 「テキストファイル文字コード」.
extern const VariableRow kTextFileCodeVariable;

}  // namespace raku
