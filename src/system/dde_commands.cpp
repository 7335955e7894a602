// DDE between Rakupo processes (os/dde_channel.h). A server conversation
// listens for the whole run; each command it receives sets DDE文字列 and
// enters the script at the server's label through the event entry, as the
// timer does. The service is the running executable's name.
#include "system/dde_commands.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "os/dde_channel.h"
#include "os/ospath.h"
#include "os/platform.h"
#include "system/process_commands.h"

namespace raku {

namespace {

constexpr int kMostServers = 10;
// How long a client waits for a server to take its command, and for a
// server it has started to begin listening.
constexpr std::chrono::milliseconds kReplyTimeout(5000);
constexpr std::chrono::milliseconds kStartTimeout(10000);

struct Server {
  int listenFd = -1;
  int watch = -1;
  std::string path;
  const char* target = nullptr;  // the label's body
  std::string file;              // the label's file
  std::map<int, int> clients;    // connection -> watch
};

struct DdeState {
  Host* host = nullptr;
  std::vector<std::unique_ptr<Server>> servers;
  ~DdeState() {
    for (auto& s : servers) {
      for (auto [fd, watch] : s->clients) {
        host->UnwatchDescriptor(watch);
        close(fd);
      }
      host->UnwatchDescriptor(s->watch);
      close(s->listenFd);
      unlink(s->path.c_str());
    }
  }
};

std::string ServiceName() {
  std::string path = ExecutablePath();
  return FromOsPath(path.substr(path.rfind('/') + 1));
}

bool ValidTopic(const std::string& topic) {
  if (topic.empty() || (topic[0] >= '0' && topic[0] <= '9')) return false;
  for (char c : topic)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

[[noreturn]] void FailServer(const std::string& service, const std::string& topic, Msg reason) {
  FailText(Text(Msg::DdeErrorPrefix, {service, topic}) + RawText(reason));
}

// Lines of a command end in CR LF, as the script's texts do.
std::string CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  SplitLines(text, lines);
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\r\n";
    out += lines[i];
  }
  return out;
}

void EnterCommand(TRakuBase& r, const char* target, const std::string& file, const std::string& command) {
  static const std::string& kVariable = Sj("DDE文字列");
  THashNode* word = r.Words.FindAny(kVariable, false);
  if (!word) word = r.NewVariable(kVariable);
  r.StoreWhole(word, kVariable, command, "s");
  r.SourceName = file;
  r.EnterEvent(target);
}

void WatchClient(TRakuBase& r, Server* server, int fd) {
  server->clients[fd] = r.host.WatchDescriptor(fd, POLLIN, [&r, server, fd](short) {
    std::string text;
    int got;
    while ((got = ReceiveDdeCommand(fd, text)) == 1) {
      AcknowledgeDdeCommand(fd);
      std::string command = CrLfLines(text);
      const char* target = server->target;
      std::string file = server->file;
      r.PostEvent([target, file, command](TRakuBase& rr) { EnterCommand(rr, target, file, command); });
    }
    if (got == 0) {
      r.host.UnwatchDescriptor(server->clients[fd]);
      server->clients.erase(fd);
      close(fd);
    }
  });
}

void CmdCreateServer(TRakuBase& r, Args& a) {
  static const std::string& kSelf = Sj("自身");
  std::string labelName = a.RawIsLiteral(0) ? a.Text(0) : a.Raw(0);
  std::string topic = a.Text(1);
  THashNode* label = r.Words.FindAny(labelName, false);
  if (!label || label->Kind != KindLabel) FailServer(kSelf, topic, Msg::DdeNoLabel);
  DdeState& state = r.FamilyState<DdeState>();
  state.host = &r.host;
  if (static_cast<int>(state.servers.size()) >= kMostServers) FailServer(kSelf, topic, Msg::DdeTooManyServers);
  if (!ValidTopic(topic)) FailServer(kSelf, topic, Msg::DdeServerFailed);
  auto server = std::make_unique<Server>();
  server->listenFd = ListenDde(ServiceName(), topic, server->path);
  if (server->listenFd < 0) FailServer(kSelf, topic, Msg::DdeServerFailed);
  server->target = label->Body();
  server->file = label->Info;
  Server* s = server.get();
  s->watch = r.host.WatchDescriptor(s->listenFd, POLLIN, [&r, s](short) {
    int fd;
    while ((fd = AcceptDdeClient(s->listenFd)) >= 0) WatchClient(r, s, fd);
  });
  state.servers.push_back(std::move(server));
}

void CmdSend(TRakuBase& r, Args& a) {
  std::string service = a.Text(0);
  std::string topic = a.Text(1);
  std::string command = a.Text(2);
  auto whileWaiting = [&r] { r.host.ProcessEvents(); };
  auto send = [&] { return SendDdeCommand(service, topic, command, kReplyTimeout, whileWaiting); };
  DdeSendResult result = send();
  if (result == DdeSendResult::NoServer) {
    static const std::string& kProgram = Sj("DDEファイル名");
    THashNode* word = r.Words.FindAny(kProgram, false);
    std::string program = word ? TrimBlankStr(word->Value()) : "";
    // Nothing to wait for when nothing was started (an empty text, or the
    // high security level, which starts no program).
    if (!program.empty() && StartProgram(r, program)) {
      auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
      while (result == DdeSendResult::NoServer && std::chrono::steady_clock::now() < deadline) {
        r.host.WaitForActivity(std::chrono::milliseconds(100));
        r.PollControlChannel();
        if (r.StopRequested) break;
        result = send();
      }
    }
  }
  if (result == DdeSendResult::NoServer) FailServer(service, topic, Msg::DdeNoLink);
  if (result == DdeSendResult::Refused) FailServer(service, topic, Msg::DdeSendFailed);
}

const CommandRow kCommands[] = {
    {"DDE送信", "?の,?に,?を", "サービス?のトピック?にコマンド?を送る", CmdSend},
    {"DDEサーバー作成", "?を呼ぶ,?という", "トピック?というDDEサーバーを作り、受け取るとラベル?を呼ぶ",
     CmdCreateServer},
};

const VariableRow kVariables[] = {
    {"DDEファイル名", "", "s", false},
    {"DDE文字列", "", "s", false},
};

}  // namespace

const Family kDdeFamily = {"dde", kCommands, kVariables};

}  // namespace raku
