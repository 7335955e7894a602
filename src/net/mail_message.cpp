/*
 * Builds an outgoing mail as one text with CR LF line ends. BuildMail writes the headers and
 * passes the sender name, subject and attachment names through MailHeaderText, which splits
 * Shift-JIS text into alternating runs of Japanese and other characters and turns each Japanese
 * run into one base64 ISO-2022-JP encoded word. Addresses only lose their line breaks, through
 * OneLine and Join. The body is converted to JIS with its line ends normalized. With attachments
 * the mail becomes multipart/mixed, with the text as the first part, one base64 part per
 * attachment, and the caller's boundary.
 */
#include "net/mail_message.h"

#include <cstdio>

#include "base/sjis.h"
#include "text/base64_mime.h"
#include "text/code_pages.h"

namespace raku {

namespace {

constexpr const char* kMailer = "rakupo 1.82f";
const std::string kFullWidthQuote = "\x81\x68";  // ” in Shift-JIS

bool IsHalfWidthKana(std::string_view text, std::size_t i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  // Single-byte characters 0xA1 to 0xDF are half-width katakana; they are not ASCII, so they are
  // encoded like double-byte characters.
  return CharLen(text, i) == 1 && c >= 0xA1 && c <= 0xDF;
}

bool IsJapaneseAt(std::string_view text, std::size_t i) { return CharLen(text, i) == 2 || IsHalfWidthKana(text, i); }

// CR and LF of a header value become blanks: a value never starts a header.
std::string OneLine(std::string_view text) {
  std::string out(text);
  // Steps by whole characters, so only a byte that starts a character is tested and replaced.
  for (std::size_t i = 0; i < out.size(); i += CharLen(out, i))
    if (out[i] == '\r' || out[i] == '\n') out[i] = ' ';
  return out;
}

std::string CrLfLines(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      // A CR LF pair counts as one line end: "a\r\nb" stays "a\r\nb", and a lone "\r" or "\n" also
      // becomes CR LF.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (text[i] == '\n') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += ",";
    out += OneLine(item);
  }
  return out;
}

std::string Base64Lines(std::string_view bytes) {
  std::string encoded = Base64Encode(bytes);
  std::string out;
  // Encoded lines are at most 76 characters, each ending in CR LF: 100 encoded characters give
  // lines of 76 and 24, and no bytes give no lines.
  for (std::size_t i = 0; i < encoded.size(); i += 76) out += encoded.substr(i, 76) + "\r\n";
  return out;
}

std::string DateText(std::time_t when) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm t{};
  localtime_r(&when, &t);
  // tm_gmtoff is in seconds: +32400 gives 540 minutes, written "+0900".
  long offset = t.tm_gmtoff / 60;
  char sign = offset < 0 ? '-' : '+';
  if (offset < 0) offset = -offset;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[t.tm_wday], t.tm_mday,
                kMonths[t.tm_mon], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec, sign, offset / 60, offset % 60);
  return text;
}

}  // namespace

std::string MailHeaderText(std::string_view raw) {
  // Quotes are replaced before encoding, because the result may sit inside a quoted From name or
  // filename parameter.
  std::string text = ReplaceAll(OneLine(raw), "\"", kFullWidthQuote);
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    bool japanese = IsJapaneseAt(text, i);
    while (i < text.size() && IsJapaneseAt(text, i) == japanese) i += CharLen(text, i);
    std::string_view run = std::string_view(text).substr(start, i - start);
    if (japanese)
      out += "=?ISO-2022-JP?B?" + Base64Encode(SjisToJis(run)) + "?=";
    else
      out += run;
  }
  return out;
}

std::string BuildMail(const MailDraft& draft, const std::string& boundary) {
  std::string from = OneLine(draft.from);
  std::string h;
  h += "Date: " + DateText(draft.date) + "\r\n";
  std::string name = MailHeaderText(draft.fromName);
  if (name.empty())
    h += "From: " + from + "\r\n";
  else if (name.find("=?") != std::string::npos)
    h += "From: " + name + " <" + from + ">\r\n";
  else
    h += "From: \"" + name + "\" <" + from + ">\r\n";
  h += "Reply-To: " + from + "\r\n";
  h += "To: " + Join(draft.to) + "\r\n";
  if (!draft.cc.empty()) h += "Cc: " + Join(draft.cc) + "\r\n";
  h += "Subject: " + MailHeaderText(draft.subject) + "\r\n";
  h += "Message-ID: <" + draft.messageId + ">\r\n";
  h += "MIME-Version: 1.0\r\n";
  h += std::string("X-Mailer: ") + kMailer + "\r\n";
  std::string body = CrLfLines(SjisToJis(draft.body));
  // The body always ends in CR LF, even when empty, so the next boundary line starts on a line of
  // its own.
  if (body.size() < 2 || body.compare(body.size() - 2, 2, "\r\n") != 0) body += "\r\n";
  const std::string textHeaders =
      "Content-Type: text/plain; charset=\"iso-2022-jp\"\r\nContent-Transfer-Encoding: 7bit\r\n";
  if (draft.attachments.empty()) return h + textHeaders + "\r\n" + body;
  h += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  h += "This is a multi-part message in MIME format.\r\n";
  h += "--" + boundary + "\r\n" + textHeaders + "\r\n" + body;
  for (const MailAttachment& a : draft.attachments) {
    std::string encodedName = MailHeaderText(a.name);
    h += "--" + boundary + "\r\n";
    h += "Content-Type: application/octet-stream; name=\"" + encodedName + "\"\r\n";
    h += "Content-Transfer-Encoding: base64\r\n";
    h += "Content-Disposition: attachment; filename=\"" + encodedName + "\"\r\n\r\n";
    h += Base64Lines(a.bytes);
  }
  // The closing delimiter ends the multipart after the last attachment.
  h += "--" + boundary + "--\r\n";
  return h;
}

}  // namespace raku
