// Where メール受信 puts what it receives. Every file is written whole under
// a temporary name first and then takes a name that nothing has: no file of
// the folder is ever replaced, and a broken write leaves nothing behind.
#pragma once
#include <string>
#include <string_view>

namespace raku {

// The file name an attachment is saved under, from the name the mail
// states (Shift-JIS): the text after its first blank when there is any,
// trimmed; then only its last component (split at "/" and "\"), without
// "..", control characters and leading dots, short enough for the file
// system; "noname" when nothing is left.
std::string AttachmentFileName(std::string_view stated);

// Saves `bytes` in `folder` (ending in a separator) as `name`, or as
// "_" + name, "__" + name... when that name is taken. False when it could
// not be written.
bool SaveAttachment(const std::string& folder, const std::string& name, std::string_view bytes);

// Saves a mail as n.eml (its raw bytes) and n.txt (its summary) for the
// first number n from `next` on for which neither file exists; `next` then
// follows it. False when it could not be written.
bool SaveNumberedMail(const std::string& folder, std::string_view summary, std::string_view raw, int& next);

}  // namespace raku
