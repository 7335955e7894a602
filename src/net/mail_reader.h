// A received mail taken apart: the part tree and the transfer encodings are
// GMime's, every text is converted here (mail_text.h), never by GMime.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace raku {

struct ReceivedAttachment {
  std::string name;  // as the mail states it, Shift-JIS; may be empty or unsafe
  std::string bytes;
};

struct ReceivedMail {  // every text Shift-JIS, one line each unless said
  std::string replyTo, from, to, subject;
  std::string date;  // "yyyy/mm/dd hh:mm:ss" in local time; empty when the mail has no readable date
  std::string body;  // the text parts, lines ending in CR LF
  std::vector<ReceivedAttachment> attachments;
};

// Never fails: a text that is no mail at all is all body.
ReceivedMail ReadMail(std::string_view raw);

}  // namespace raku
