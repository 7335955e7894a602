#include "net/mail_receive.h"

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/errors.h"
#include "net/mail_reader.h"
#include "net/mail_store.h"
#include "net/transfer_progress.h"

namespace raku {

namespace {

[[noreturn]] void FailReceive(const std::string& reason) { Fail(Msg::MailReceiveError, {reason}); }

[[noreturn]] void FailSession(const Pop3Session& session) {
  FailReceive(Text(Msg::MailReceiveFailed, {Utf8ToSjis(session.Failure())}));
}

// The text of n.txt: the header lines, the attachment lines and the body.
std::string MailSummary(const ReceivedMail& mail, const std::string& attachmentLines) {
  std::string text;
  if (!mail.replyTo.empty()) text += Sj("返信先:") + mail.replyTo + "\r\n";
  text += Sj("送信者:") + mail.from + "\r\n";
  text += Sj("受信者:") + mail.to + "\r\n";
  text += Sj("日時:") + mail.date + "\r\n";
  text += Sj("件名:") + mail.subject + "\r\n";
  text += attachmentLines;
  text += Sj("本文:") + "\r\n\r\n";
  text += mail.body;
  return text;
}

// Attachments first (each under a name that is free), then the mail itself.
bool StoreMail(const std::string& folder, const std::string& raw, int& next) {
  ReceivedMail mail = ReadMail(raw);
  std::string attachmentLines;
  for (const ReceivedAttachment& attachment : mail.attachments) {
    std::string name = AttachmentFileName(attachment.name);
    attachmentLines += Sj("添付ファイル:") + name + "\r\n";
    if (!SaveAttachment(folder, name, attachment.bytes)) return false;
  }
  return SaveNumberedMail(folder, MailSummary(mail, attachmentLines), raw, next);
}

}  // namespace

void ReceiveAllMail(TRakuBase& r, const std::string& folder, const Pop3Session::Login& login, bool deleteFromServer) {
  // Its stop button cuts the session: the server keeps every message.
  TransferProgress progress(r, Text(Msg::MailReceiveConnecting), true);
  Pop3Session session(r, login);
  session.FollowProgress(&progress);
  std::vector<int> numbers;
  // The first command connects and logs in: its failure is the client's alone.
  if (!session.List(numbers)) FailReceive(Utf8ToSjis(session.Failure()));
  const std::string count = std::to_string(numbers.size());
  progress.SetMessage(Text(Msg::MailReceiveCount, {count}));
  int next = 1;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int number = numbers[i];
    progress.Update(0, 100);
    progress.SetMessage(Text(Msg::MailReceiving, {std::to_string(i + 1), count}));
    std::string raw;
    if (!session.Retrieve(number, raw)) {
      if (session.Stopped()) FailSession(session);
      FailReceive(Text(Msg::MailRetrieveFailed, {std::to_string(number)}));
    }
    if (!StoreMail(folder, raw, next)) FailReceive(Text(Msg::MailRetrieveFailed, {std::to_string(number)}));
    if (deleteFromServer && !session.Delete(number)) FailSession(session);
    progress.Update(100, 100);
  }
  if (!session.Quit()) FailSession(session);
}

}  // namespace raku
