// Base64, MIME header words and mailbox messages.
// Every function takes and returns Shift-JIS bytes (or the bytes of the
// target encoding) and never reads past the end of its input: a lead byte at
// the very end is one single-byte character.
#pragma once
#include <string>
#include <string_view>

#include "core/registry.h"

namespace raku {

std::string Base64Encode(std::string_view bytes);
// CR and LF are skipped; false (and `out` empty) for any other character
// outside the alphabet or a malformed end.
bool Base64Decode(std::string_view text, std::string& out);
// Every run of double-byte characters becomes "=?ISO-2022-JP?B?...?=".
std::string MimeHeaderEncode(std::string_view text);
// Decodes the ISO-2022-JP B-words, converts the result to Shift-JIS and cuts
// it at the first byte that is no character of a text. False on a malformed
// word.
bool MimeHeaderDecode(std::string_view text, std::string& out);
// Takes the first message (through the line that is exactly ".") from the
// mailbox text; `box` keeps the rest.
std::string TakeMbxMessage(std::string& box);

extern const Family kBase64MimeFamily;

}  // namespace raku
