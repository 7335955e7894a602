#include "net/mail_reader.h"

#include <gmime/gmime.h>

#include <ctime>
#include <mutex>

#include "base/sjis.h"
#include "net/mail_text.h"

namespace raku {

namespace {

void EnsureGMime() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

// The header's value as it stands in the mail (folded, undecoded), or "".
std::string RawHeader(GMimeObject* object, const char* name) {
  GMimeHeaderList* list = g_mime_object_get_header_list(object);
  GMimeHeader* header = list ? g_mime_header_list_get_header(list, name) : nullptr;
  const char* value = header ? g_mime_header_get_raw_value(header) : nullptr;
  return value ? value : "";
}

std::string MemoryBytes(GMimeStream* memory) {
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory));
  return bytes ? std::string(reinterpret_cast<const char*>(bytes->data), bytes->len) : std::string();
}

// A leaf part's bytes with its transfer encoding undone (no character set
// conversion).
std::string PartContent(GMimePart* part) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (!content) return {};
  GMimeStream* memory = g_mime_stream_mem_new();
  g_mime_data_wrapper_write_to_stream(content, memory);
  std::string out = MemoryBytes(memory);
  g_object_unref(memory);
  return out;
}

// An object written out as a mail of its own (a forwarded message).
std::string ObjectBytes(GMimeObject* object) {
  GMimeStream* memory = g_mime_stream_mem_new();
  g_mime_object_write_to_stream(object, nullptr, memory);
  std::string out = MemoryBytes(memory);
  g_object_unref(memory);
  return out;
}

// The name a part states for itself: Content-Disposition's filename, else
// Content-Type's name.
bool StatedName(GMimeObject* part, std::string& name) {
  return HeaderParameter(RawHeader(part, "Content-Disposition"), "filename", name) ||
         HeaderParameter(RawHeader(part, "Content-Type"), "name", name);
}

bool IsAttachmentDisposition(GMimeObject* part) {
  GMimeContentDisposition* disposition = g_mime_object_get_content_disposition(part);
  return disposition && g_mime_content_disposition_is_attachment(disposition);
}

bool HasType(GMimeObject* object, const char* type, const char* subtype) {
  GMimeContentType* contentType = g_mime_object_get_content_type(object);
  // A part without a Content-Type is text/plain.
  if (!contentType) return std::string_view(type) == "text";
  return g_mime_content_type_is_type(contentType, type, subtype);
}

bool IsPlainTextPart(GMimeObject* object) {
  std::string name;
  return GMIME_IS_PART(object) && HasType(object, "text", "plain") && !IsAttachmentDisposition(object) &&
         !StatedName(object, name);
}

// Lines end in CR LF, and a text that follows another starts on a line of its own.
void AppendText(std::string& body, std::string_view text) {
  if (!body.empty() && !body.ends_with("\r\n")) body += "\r\n";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) body += '\r';
    body += text[i];
  }
}

struct Walk {
  ReceivedMail& mail;
  std::string prologue;  // of the outermost multipart

  void Visit(GMimeObject* object) {
    if (GMIME_IS_MULTIPART(object)) {
      VisitMultipart(GMIME_MULTIPART(object));
    } else if (GMIME_IS_MESSAGE_PART(object)) {
      std::string name;
      StatedName(object, name);
      GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
      mail.attachments.push_back({name, inner ? ObjectBytes(GMIME_OBJECT(inner)) : std::string()});
    } else if (GMIME_IS_PART(object)) {
      std::string name;
      bool named = StatedName(object, name);
      std::string content = PartContent(GMIME_PART(object));
      if (named || IsAttachmentDisposition(object) || !HasType(object, "text", "*")) {
        mail.attachments.push_back({name, std::move(content)});
      } else {
        const char* charset = g_mime_object_get_content_type_parameter(object, "charset");
        AppendText(mail.body, CharsetToSjisText(content, charset ? charset : ""));
      }
    }
  }

  void VisitMultipart(GMimeMultipart* multipart) {
    const char* text = g_mime_multipart_get_prologue(multipart);
    if (prologue.empty() && text) prologue = text;
    int count = g_mime_multipart_get_count(multipart);
    if (count > 0 && HasType(GMIME_OBJECT(multipart), "multipart", "alternative")) {
      // One form of the same text: the plain one when there is one.
      GMimeObject* chosen = g_mime_multipart_get_part(multipart, 0);
      for (int i = 0; i < count; ++i) {
        GMimeObject* form = g_mime_multipart_get_part(multipart, i);
        if (IsPlainTextPart(form)) {
          chosen = form;
          break;
        }
      }
      Visit(chosen);
      return;
    }
    for (int i = 0; i < count; ++i) Visit(g_mime_multipart_get_part(multipart, i));
  }
};

std::string LocalDate(GDateTime* date) {
  std::time_t when = static_cast<std::time_t>(g_date_time_to_unix(date));
  std::tm local{};
  if (!localtime_r(&when, &local)) return {};
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
  return text;
}

// A subject that begins "$B$R" is JIS whose escape byte was lost on the way.
std::string SubjectText(const std::string& raw) {
  std::string subject = TrimBlankStr(raw);
  if (subject.starts_with("$B$R")) subject.insert(0, "\x1B");
  return HeaderText(subject);
}

}  // namespace

ReceivedMail ReadMail(std::string_view raw) {
  EnsureGMime();
  ReceivedMail mail;
  GMimeStream* stream = g_mime_stream_mem_new_with_buffer(raw.data(), raw.size());
  GMimeParser* parser = g_mime_parser_new_with_stream(stream);
  GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
  if (!message) {
    AppendText(mail.body, CharsetToSjisText(raw, ""));
  } else {
    GMimeObject* head = GMIME_OBJECT(message);
    mail.replyTo = HeaderText(RawHeader(head, "Reply-To"));
    mail.from = ReplaceAll(HeaderText(RawHeader(head, "From")), "\"", "");
    mail.to = HeaderText(RawHeader(head, "To"));
    mail.subject = SubjectText(RawHeader(head, "Subject"));
    if (GDateTime* date = g_mime_message_get_date(message)) mail.date = LocalDate(date);
    Walk walk{mail, {}};
    if (GMimeObject* root = g_mime_message_get_mime_part(message)) walk.Visit(root);
    // A multipart whose parts could not be found keeps its text before them.
    if (mail.body.empty() && mail.attachments.empty() && !walk.prologue.empty())
      AppendText(mail.body, CharsetToSjisText(walk.prologue, ""));
    g_object_unref(message);
  }
  g_object_unref(parser);
  g_object_unref(stream);
  return mail;
}

}  // namespace raku
