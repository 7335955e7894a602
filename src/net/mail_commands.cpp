// メール送信: the message is built here (mail_message.cpp) and libcurl's
// SMTP carries it; the envelope's recipients are To, Cc and Bcc. An address
// holding a line break is refused before anything is sent.
// メール受信: every message of a POP3 mailbox into a folder (mail_receive.cpp).
#include "net/mail_commands.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <random>

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/file_search.h"
#include "core/raku.h"
#include "net/curl_transfer.h"
#include "net/host_port.h"
#include "net/mail_message.h"
#include "net/mail_receive.h"
#include "net/transfer_progress.h"
#include "os/file_ops.h"
#include "os/ospath.h"

namespace raku {

namespace {

// The default ports when メールホスト names none: SMTP for sending, POP3 for receiving.
constexpr int kSmtpPort = 25;
constexpr int kPop3Port = 110;

std::string VariableText(TRakuBase& r, const char* utf8Name) {
  THashNode* v = r.Words.FindAny(Sj(utf8Name), false);
  return v ? v->Value() : std::string();
}

// The lines of a list variable, each trimmed, empty ones left out.
std::vector<std::string> ListVariable(TRakuBase& r, const char* utf8Name) {
  // For example, lines " a@x ", "" and "b@y" give the two items "a@x" and "b@y".
  std::vector<std::string> lines, out;
  SplitLines(VariableText(r, utf8Name), lines);
  for (const std::string& line : lines)
    if (std::string item = TrimBlankStr(line); !item.empty()) out.push_back(item);
  return out;
}

// Works on an upper-cased copy, so `word` must be given in upper case. "apop" and "Apop" both
// match "APOP".
bool ContainsNoCase(std::string text, const char* word) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text.find(word) != std::string::npos;
}

[[noreturn]] void FailSend(const char* utf8Reason) { Fail(Msg::MailSendError, {Sj(utf8Reason)}); }

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The part of the message not yet handed to libcurl. It views the caller's string, which must
// outlive the transfer.
struct Upload {
  std::string_view rest;
};

// Copies as much as fits in libcurl's buffer and advances past it. Once rest is empty it returns
// 0, which tells libcurl the upload is complete.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  size_t n = std::min(size * count, upload->rest.size());
  std::memcpy(buffer, upload->rest.data(), n);
  upload->rest.remove_prefix(n);
  return n;
}

// Sixteen lowercase hex digits from one 64-bit draw of a generator seeded by random_device. The
// result goes into the Message-ID and the MIME boundary.
std::string RandomToken() {
  std::random_device device;
  std::mt19937_64 generator(device());
  char text[32];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(generator()));
  return text;
}

void CmdSendMail(TRakuBase& r, Args&) {
  std::string hostSetting = TrimBlankStr(VariableText(r, "メールホスト"));
  MailDraft draft;
  draft.to = ListVariable(r, "メール送信先");
  draft.cc = ListVariable(r, "メールCC");
  std::vector<std::string> bcc = ListVariable(r, "メールBCC");
  draft.body = VariableText(r, "メール本文");
  // The host is checked first, so its message wins when other settings are missing too.
  if (hostSetting.empty()) Fail(Msg::MailSendError, {Text(Msg::MailNoHost)});
  if (draft.to.empty()) FailSend("送信先が未設定です。");
  if (draft.body.empty()) FailSend("本文が未設定です。");
  draft.from = TrimBlankStr(VariableText(r, "メール送信元"));
  draft.fromName = VariableText(r, "メール送信者名");
  draft.subject = VariableText(r, "メールタイトル");
  // Bcc is kept out of the draft that BuildMail turns into the message and only joins the envelope
  // recipients.
  std::vector<std::string> envelope = draft.to;
  envelope.insert(envelope.end(), draft.cc.begin(), draft.cc.end());
  envelope.insert(envelope.end(), bcc.begin(), bcc.end());
  // Every envelope address, Bcc included, is checked before any attachment is read or any
  // connection is made.
  for (const std::string& address : envelope)
    if (HasLineBreak(address)) FailSend("宛先に改行があります。");
  for (const std::string& name : ListVariable(r, "メール添付ファイル")) {
    std::string path = FindFileForReading(r, name);
    MailAttachment attachment;
    FileFacts facts;
    // A missing file, a folder and an unreadable file all give the same failure. Each attachment
    // is read whole into memory.
    if (!QueryFile(ToOsPath(path), facts) || facts.folder || !ReadFileBytes(path, attachment.bytes))
      FailText(Sj("メールのデコードに失敗"));
    // Only the last part of the script's name becomes the attachment's name.
    attachment.name = LastName(name);
    draft.attachments.push_back(std::move(attachment));
  }
  HostPort where = SplitHostPort(hostSetting, kSmtpPort);
  // A bad port in メールホスト fails like a refused connection.
  if (!where.ok) FailText(Sj("接続に失敗"));
  draft.date = std::time(nullptr);
  char machine[256] = {0};
  // One byte of the zeroed buffer is left unused, so the name stays terminated even when it is cut
  // short. An empty name falls back to localhost.
  gethostname(machine, sizeof machine - 1);
  // The form is token.pid@machine, with the 16-digit token from RandomToken.
  draft.messageId = RandomToken() + "." + std::to_string(getpid()) + "@" + (machine[0] ? machine : "localhost");
  std::string message = BuildMail(draft, "----rakupo-" + RandomToken());

  // Its stop button drops the connection, and the send fails as for a broken one.
  TransferProgress progress(r, Text(Msg::MailConnecting), true);
  EnsureCurlReady();
  CURL* easy = curl_easy_init();
  if (!easy) FailText(Sj("接続に失敗"));
  std::string url = ServerUrl("smtp", where);
  // Addresses are wrapped in angle brackets, the form MAIL FROM and RCPT TO take. An empty From
  // gives "<>".
  std::string mailFrom = "<" + SjisToUtf8(draft.from) + ">";
  curl_slist* recipients = nullptr;
  for (const std::string& address : envelope)
    recipients = curl_slist_append(recipients, ("<" + SjisToUtf8(address) + ">").c_str());
  Upload upload{message};
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  std::string user = SjisToUtf8(VariableText(r, "メールID"));
  std::string password = SjisToUtf8(VariableText(r, "メールパスワード"));
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "smtp");
  curl_easy_setopt(easy, CURLOPT_MAIL_FROM, mailFrom.c_str());
  curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(easy, CURLOPT_READFUNCTION, ReadUpload);
  curl_easy_setopt(easy, CURLOPT_READDATA, &upload);
  curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
  // The size of the whole message is given up front.
  curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
  // Credentials are sent only when メール認証方式 contains LOGIN in any case. Otherwise the mail goes
  // unauthenticated.
  if (ContainsNoCase(VariableText(r, "メール認証方式"), "LOGIN")) {
    curl_easy_setopt(easy, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(easy, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
  }
  progress.SetMessage(Text(Msg::MailSending));
  CurlOutcome outcome = RunCurlTransfer(r, easy, errorBuffer, nullptr, &progress);
  // Both are freed before any failure below is raised.
  curl_slist_free_all(recipients);
  curl_easy_cleanup(easy);
  // Resolve and connect failures give the short connection message. Any other error adds libcurl's
  // text.
  if (outcome.code == CURLE_COULDNT_CONNECT || outcome.code == CURLE_COULDNT_RESOLVE_HOST) FailText(Sj("接続に失敗"));
  if (outcome.code != CURLE_OK) Fail(Msg::MailSendError, {Sj("送信に失敗。") + Utf8ToSjis(outcome.message)});
  // The bar is set full only after a successful send.
  progress.Update(100, 100);
  progress.SetMessage(Text(Msg::MailSent));
}

// The receive folder: a relative name is taken from the script's folder,
// whatever the working folder is.
std::string ReceiveFolder(TRakuBase& r, const std::string& name) {
  // For example "inbox" gives ScriptDir followed directly by "inbox/", while a name starting with
  // a separator is kept as it is.
  std::string folder = name.empty() || !IsFolderSeparator(name[0]) ? r.ScriptDir + name : name;
  if (!EndsWithSeparator(folder)) folder += "/";
  return folder;
}

[[noreturn]] void FailReceive(Msg reason) { Fail(Msg::MailReceiveError, {Text(reason)}); }

void CmdReceiveMail(TRakuBase& r, Args& a) {
  std::string folder = ReceiveFolder(r, a.Text(0));
  if (r.CheckWriteAccess(folder, Text(Msg::AskWrite, {folder}))) return;
  // The folder is made before the settings are checked, so it exists even when a missing setting
  // then fails the command.
  if (!MakeFolders(ToOsPath(folder))) FailReceive(Msg::MailNoReceiveFolder);
  std::string hostSetting = TrimBlankStr(VariableText(r, "メールホスト"));
  Pop3Session::Login login;
  login.user = VariableText(r, "メールID");
  login.password = VariableText(r, "メールパスワード");
  if (hostSetting.empty()) FailReceive(Msg::MailNoHost);
  if (login.user.empty()) FailReceive(Msg::MailNoUserId);
  if (login.password.empty()) FailReceive(Msg::MailNoPassword);
  login.server = SplitHostPort(hostSetting, kPop3Port);
  // A bad port is reported with libcurl's malformed-URL text.
  if (!login.server.ok) Fail(Msg::MailReceiveError, {curl_easy_strerror(CURLE_URL_MALFORMAT)});
  // A line break would end the login command and start another.
  if (HasLineBreak(login.user) || HasLineBreak(login.password)) FailReceive(Msg::LoginHasLineBreak);
  login.apop = ContainsNoCase(VariableText(r, "メール認証方式"), "APOP");
  // Any nonzero number asks ReceiveAllMail to delete the messages from the server.
  bool deleteFromServer = ToNumber(VariableText(r, "メールサーバーから削除")) != 0;
  ReceiveAllMail(r, folder, login, deleteFromServer);
}

// The command rows come from the table file named here, expanded by handler_rows.inc.
const CommandRow kCommands[] = {
#define RAKUPO_TABLE_FILE "net/mail_commands.inc"
#include "core/handler_rows.inc"
};

}  // namespace

const Family kMailFamily = {"mail", kCommands, {}};

}  // namespace raku
