// The mail メール送信 sends, built as text: headers in ISO-2022-JP encoded
// words (one word per run of Japanese characters, never folded), the body
// in JIS, attachments in base64 parts of a multipart/mixed message.
#pragma once
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace raku {

struct MailAttachment {
  std::string name;  // bare file name, Shift-JIS
  std::string bytes;
};

struct MailDraft {  // every text Shift-JIS
  std::string from, fromName;
  std::vector<std::string> to, cc;  // Bcc travels in the envelope only
  std::string subject, body;
  std::vector<MailAttachment> attachments;
  std::time_t date = 0;
  std::string messageId;  // without the angle brackets
};

// A header text as an encoded word sequence: ASCII double quotes become the
// full-width "”", CR and LF blanks, and every run of double-byte characters
// and half-width katakana one "=?ISO-2022-JP?B?...?=" word.
std::string MailHeaderText(std::string_view text);

// The whole message, CR LF line ends, ready for SMTP's DATA.
std::string BuildMail(const MailDraft& draft, const std::string& boundary);

}  // namespace raku
