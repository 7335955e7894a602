// The FTP session of a script: FTP接続 connects and logs in with the FTP
// variables, the other commands work in the session's working folder. A
// download is written beside its target and takes the target's name only
// when complete, never replacing a file; a name holding CR or LF is refused
// before anything is sent, since it would add commands of its own.
#include "net/ftp_commands.h"

#include <cctype>
#include <cstdint>

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/file_search.h"
#include "core/raku.h"
#include "net/ftp_client.h"
#include "net/ftp_listing.h"
#include "net/host_port.h"
#include "net/partial_file.h"
#include "net/transfer_progress.h"
#include "os/file_ops.h"
#include "os/folder_listing.h"
#include "os/ospath.h"

namespace raku {

namespace {

// The port used when FTPホスト names none.
constexpr int kFtpPort = 21;

// The session's state: the one client and the transfer type. The type is kept apart from the
// connection, so CmdConnect can send the script's earlier choice again after a new login.
struct FtpState {
  FtpClient client;
  bool binary = true;  // the transfer type before the script chooses one
};

// Every command reaches the client and the transfer type through this.
FtpState& State(TRakuBase& r) { return r.FamilyState<FtpState>(); }

// The value of the script variable whose name is `utf8Name` passed through Sj, or an empty string
// when no such variable exists.
std::string VariableText(TRakuBase& r, const char* utf8Name) {
  THashNode* v = r.Words.FindAny(Sj(utf8Name), false);
  return v ? v->Value() : std::string();
}

// Any CR or LF counts. Such text would end a command line early and start a second command on the
// control connection.
bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The session, or the not-connected error.
FtpClient& Session(TRakuBase& r) {
  FtpClient& client = State(r).client;
  if (!client.Connected()) Fail(Msg::FtpNotConnected);
  // The data mode is read again on every command, so a script may change FTP接続方式 between commands.
  // Only text that trims and upper-cases to PASV, such as " pasv ", gives passive mode. Empty or
  // any other text gives active mode (PORT/EPRT).
  client.passive = [&] {
    std::string mode = TrimBlankStr(VariableText(r, "FTP接続方式"));
    for (char& c : mode) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return mode == "PASV";
  }();
  return client;
}

// A name as it travels: UTF-8 when the server takes it, otherwise the
// script's bytes. Empty when it holds a line break (refused).
bool WireName(FtpClient& client, const std::string& name, std::string& out) {
  // The check comes before any conversion, so a refused name never reaches the server. The caller
  // sees false, as for a refusal from the server.
  if (HasLineBreak(name)) return false;
  // utf8Names is set by Connect from FEAT. Without it the script's Shift-JIS bytes go unchanged.
  out = client.utf8Names ? SjisToUtf8(name) : name;
  return true;
}

// The reverse of WireName, for reply and listing text.
std::string FromWire(FtpClient& client, const std::string& text) { return client.utf8Names ? Utf8ToSjis(text) : text; }

// One command on a name; false (the caller raises its message) when the
// name is refused or the server says no.
bool NameCommand(TRakuBase& r, FtpClient& client, const char* verb, const std::string& name, int expected,
                 std::string& reply) {
  // The verb and the name are joined by one space. The reply text stays in `reply`, so a caller
  // such as CmdMakeFolder can show it.
  std::string wire;
  if (!WireName(client, name, wire)) return false;
  return client.Command(r, std::string(verb) + " " + wire, expected, reply);
}

void SendType(TRakuBase& r) {
  FtpState& s = State(r);
  std::string reply;
  if (s.client.Connected()) s.client.Command(r, s.binary ? "TYPE I" : "TYPE A", 2, reply);
}

void CmdConnect(TRakuBase& r, Args&) {
  FtpState& s = State(r);
  // An earlier session is ended first, so a second FTP接続 does not keep the old control connection.
  s.client.Quit(r);
  std::string host = TrimBlankStr(VariableText(r, "FTPホスト"));
  std::string user = TrimBlankStr(VariableText(r, "FTPユーザーID"));
  std::string password = TrimBlankStr(VariableText(r, "FTPパスワード"));
  auto fail = [](const std::string& why) { Fail(Msg::FtpError, {Sj("接続に失敗。") + why}); };
  // For example "host:2121" gives port 2121 and a bare "host" gives 21. "host:x" gives ok false
  // and fails here.
  HostPort where = SplitHostPort(host, kFtpPort);
  if (host.empty() || !where.ok) fail(Sj("ホスト名が正しくありません。"));
  // User and password go into the USER and PASS lines, so a line break in either would add
  // commands of its own.
  if (HasLineBreak(user) || HasLineBreak(password)) fail(Text(Msg::LoginHasLineBreak));
  std::string message;
  // The client works in UTF-8 for host, user and password. Its failure message comes back in UTF-8
  // and is converted for the script.
  if (!s.client.Connect(r, SjisToUtf8(where.host), where.port, SjisToUtf8(user), SjisToUtf8(password), message))
    fail(Utf8ToSjis(message));
  // The new session starts in the type the script last chose, which is binary unless it was
  // changed.
  SendType(r);
}

void CmdDisconnect(TRakuBase& r, Args&) { Session(r).Quit(r); }

void CmdUpload(TRakuBase& r, Args& a) {
  std::string local = a.Text(0);
  std::string remote = a.Text(1);
  FtpClient& client = Session(r);
  TransferProgress progress(r, Text(Msg::FtpUploading, {remote}), false);
  std::string path = FindFileForReading(r, local);
  FileFacts facts;
  std::string bytes, wire, reply;
  // A folder, an unreadable file, a refused name and a failed STOR all give the same failure. The
  // whole file is read into memory before STOR is sent.
  if (!QueryFile(ToOsPath(path), facts) || facts.folder || !ReadFileBytes(path, bytes) ||
      !WireName(client, remote, wire) || !client.Send(r, "STOR " + wire, bytes, reply))
    Fail(Msg::FtpUploadFailed, {remote});
}

void CmdDownload(TRakuBase& r, Args& a) {
  std::string remote = a.Text(0);
  std::string local = a.Text(1);
  FtpClient& client = Session(r);
  // A true result ends the command with no transfer and no error.
  if (r.CheckWriteAccess(local, Text(Msg::AskWrite, {local}))) return;
  TransferProgress progress(r, Text(Msg::FtpDownloading, {local}), false);
  std::int64_t received = 0;
  std::string wire, reply;
  // QueryFile succeeding means something already exists at `local`. That fails the download before
  // PartialFile is opened, so no file is ever replaced.
  FileFacts facts;
  if (QueryFile(ToOsPath(local), facts, false) || !WireName(client, remote, wire))
    Fail(Msg::FtpDownloadFailed, {local});
  // PartialFile writes beside the target. Commit(false) gives it the target's name only after RETR
  // has completed.
  PartialFile file(local);
  if (!file.Open() ||
      !client.Receive(
          r, "RETR " + wire,
          [&](std::string_view bytes) {
            // The total size is unknown, so Update gets 0 as its second value. A false from Write
            // ends the transfer, and the download fails.
            received += static_cast<std::int64_t>(bytes.size());
            progress.Update(received, 0);
            return file.Write(bytes);
          },
          reply) ||
      !file.Commit(false))
    Fail(Msg::FtpDownloadFailed, {local});
}

void CmdRename(TRakuBase& r, Args& a) {
  std::string from = a.Text(0);
  std::string to = a.Text(1);
  FtpClient& client = Session(r);
  TransferProgress progress(r, Text(Msg::FtpRenaming, {from}), false);
  std::string reply;
  // RNFR must get a 3xx reply before RNTO is sent, so a failed RNFR never sends RNTO. A refused
  // `to` name fails only after RNFR was already accepted, and the message names `to` in both
  // cases.
  if (!NameCommand(r, client, "RNFR", from, 3, reply) || !NameCommand(r, client, "RNTO", to, 2, reply))
    Fail(Msg::FtpRenameFailed, {to});
}

void CmdChangeFolder(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  FtpClient& client = Session(r);
  TransferProgress progress(r, Text(Msg::FtpChangingFolder, {name}), false);
  std::string reply;
  if (!NameCommand(r, client, "CWD", name, 2, reply)) Fail(Msg::FtpChangeFolderFailed, {name});
}

void CmdParentFolder(TRakuBase& r, Args&) {
  FtpClient& client = Session(r);
  TransferProgress progress(r, Text(Msg::FtpGoingToParent), false);
  std::string reply;
  if (!client.Command(r, "CDUP", 2, reply)) Fail(Msg::FtpParentFailed);
}

void CmdMakeFolder(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  FtpClient& client = Session(r);
  TransferProgress progress(r, Text(Msg::FtpMakingFolder, {name}), false);
  std::string reply;
  // Only MKD's failure shows the server's reply, converted back from the wire encoding.
  if (!NameCommand(r, client, "MKD", name, 2, reply)) Fail(Msg::FtpMakeFolderFailed, {name, FromWire(client, reply)});
}

void CmdDeleteFile(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  FtpClient& client = Session(r);
  TransferProgress progress(r, Text(Msg::FtpDeletingFile, {name}), false);
  std::string reply;
  if (!NameCommand(r, client, "DELE", name, 2, reply)) Fail(Msg::FtpDeleteFailed, {name});
}

void CmdRemoveFolder(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  FtpClient& client = Session(r);
  TransferProgress progress(r, Text(Msg::FtpRemovingFolder, {name}), false);
  std::string reply;
  if (!NameCommand(r, client, "RMD", name, 2, reply)) Fail(Msg::FtpRemoveFolderFailed, {name});
}

void CmdChmod(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  std::int64_t mode = a.Int(1);
  FtpClient& client = Session(r);
  TransferProgress progress(r, Text(Msg::FtpChangingMode, {name}), false);
  std::string wire, reply;
  // The mode goes as decimal digits, just as the script gave it. For example 644 sends "SITE chmod
  // 644 name".
  if (!WireName(client, name, wire) || !client.Command(r, "SITE chmod " + std::to_string(mode) + " " + wire, 2, reply))
    Fail(Msg::FtpChmodFailed, {name});
}

void CmdTransferMode(TRakuBase& r, Args& a) {
  // Any text containing バイナリ selects binary. Anything else selects text (TYPE A).
  State(r).binary = a.Text(0).find(Sj("バイナリ")) != std::string::npos;
  SendType(r);
}

// A listing's text (Shift-JIS); empty when anything fails.
std::string Listing(TRakuBase& r, FtpClient& client, const char* verb, const std::string& name) {
  std::string wire, text, reply;
  if (!WireName(client, name, wire)) return "";
  // An empty name sends the bare verb, so the server lists its working folder.
  std::string line = wire.empty() ? verb : std::string(verb) + " " + wire;
  // Every piece is accepted and appended. The whole text is converted back once at the end, so a
  // multibyte character split across two pieces stays whole.
  if (!client.Receive(
          r, line,
          [&](std::string_view bytes) {
            text.append(bytes);
            return true;
          },
          reply))
    return "";
  return FromWire(client, text);
}

void CmdNameList(TRakuBase& r, Args& a) {
  std::string name = a.Omitted() ? "" : a.Text(0);
  FtpClient& client = Session(r);
  TransferProgress progress(r, Text(Msg::FtpListingNames, {name}), false);
  r.SetResult("", "s");
  // An empty result stands for a failed listing as well as an empty one.
  r.SetResult(TrimBlankStr(Listing(r, client, "NLST", name)), "s");
}

void CmdFolderList(TRakuBase& r, Args& a) {
  std::string filter = a.Omitted() ? "" : a.Text(0);
  FtpClient& client = Session(r);
  TransferProgress progress(r, Text(Msg::FtpListingFolders, {filter}), false);
  r.SetResult("", "s");
  // The whole working folder is listed and filtered here, because the filter is a wildcard pattern
  // matched by FolderNamesOfListing rather than a LIST argument.
  r.SetResult(FolderNamesOfListing(Listing(r, client, "LIST", ""), filter), "s");
}

void CmdFileInfo(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  FtpClient& client = Session(r);
  TransferProgress progress(r, Text(Msg::FtpReadingInfo, {name}), false);
  r.SetResult("", "s");
  std::vector<std::string> lines;
  // The lines are joined again with CR LF, whatever line ends the server sent. Each line gets one,
  // the last one too.
  SplitLines(Listing(r, client, "LIST", name), lines);
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  r.SetResult(std::move(out), "s");
}

// Uploads the files of a local folder into the working folder, then each
// subfolder into a remote folder of its name. Failures of single entries
// are skipped; a link to a folder is never followed.
void UploadTree(TRakuBase& r, FtpClient& client, const std::string& folder, TransferProgress& progress) {
  TGlob listing(folder);
  std::string wire, reply;
  for (const TGlob::Entry& file : listing.Files) {
    // Names that begin with a dot are skipped, which covers hidden entries and "." and "..".
    if (file.name.empty() || file.name[0] == '.') continue;
    std::string bytes;
    progress.SetMessage(Text(Msg::FtpUploadingInTree, {file.name}));
    // An unreadable file or a name with a line break is skipped. The STOR result itself is
    // ignored.
    if (!ReadFileBytes(folder + file.name, bytes) || !WireName(client, file.name, wire)) continue;
    client.Send(r, "STOR " + wire, bytes, reply);
    // Only a lost control connection stops the walk, since every later command would fail too.
    if (!client.Connected()) return;
  }
  for (const TGlob::Entry& sub : listing.Folders) {
    // Links are skipped along with dot names and refused names, so the walk cannot loop through a
    // link back into itself.
    if (sub.link || sub.name.empty() || sub.name[0] == '.' || !WireName(client, sub.name, wire)) continue;
    // MKD may fail because the folder already exists, so its result is ignored and CWD decides
    // whether the subfolder is entered.
    client.Command(r, "MKD " + wire, 2, reply);
    if (!client.Command(r, "CWD " + wire, 2, reply)) continue;
    // The trailing "/" lets the next level join entry names directly onto the path.
    UploadTree(r, client, folder + sub.name + "/", progress);
    // CDUP returns to this level, so the next subfolder is made beside this one. Its result is not
    // checked, only the connection.
    client.Command(r, "CDUP", 2, reply);
    if (!client.Connected()) return;
  }
}

void CmdFolderUpload(TRakuBase& r, Args& a) {
  std::string local = a.Text(0);
  std::string remote = a.Text(1);
  FtpClient& client = Session(r);
  TransferProgress progress(r, "", false);
  // With the separator added, UploadTree can append names directly. An empty local name stays
  // empty, so the paths are plain entry names.
  if (!local.empty() && !EndsWithSeparator(local)) local += "/";
  // With a remote name the tree goes into that folder, which is made if missing. Without one it
  // goes into the working folder. Either way the session stays in the folder it entered.
  if (!remote.empty()) {
    std::string wire, reply;
    if (!WireName(client, remote, wire)) Fail(Msg::FtpChangeFolderFailed, {remote});
    client.Command(r, "MKD " + wire, 2, reply);
    if (!client.Command(r, "CWD " + wire, 2, reply)) FailText(FromWire(client, reply));
  }
  UploadTree(r, client, local, progress);
}

// The command rows come from the table file named here, expanded by handler_rows.inc.
const CommandRow kCommands[] = {
#define RAKUPO_TABLE_FILE "net/ftp_commands.inc"
#include "core/handler_rows.inc"
};

}  // namespace

// The FTP family registered under "ftp" with this command table.
const Family kFtpFamily = {"ftp", kCommands, {}};

}  // namespace raku
