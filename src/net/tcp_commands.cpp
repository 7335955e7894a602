// The TCP client and server. Both sockets are non-blocking and live on the
// host's loop: what arrives is read at once and queued as an event, which
// sets TCP文字列 and TCP送信元 and enters the script's label between two
// statements. The connection status is one text shared by both.
#include "net/tcp_commands.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "net/socket_util.h"
#include "net/tcp_connection.h"

namespace raku {

namespace {

// How long TCP接続 keeps waiting for a non-blocking connect to be decided before it fails.
constexpr auto kConnectTimeLimit = std::chrono::milliseconds(20000);

// One accepted connection of the server. `text` is both the line the client list shows and what
// FindClient matches against.
struct ServerClient {
  std::unique_ptr<TcpConnection> connection;
  std::string text;  // address + "," + host name
};

// The family's state, one per interpreter, reached through FamilyState. The destructor drops the
// accepted clients and the client connection first, so each TcpConnection removes its own watch
// and closes its socket before the listener is closed.
struct TcpState {
  std::string status;
  std::unique_ptr<TcpConnection> client;
  std::string clientPeer;
  std::string clientLabel, serverLabel, connectLabel;  // label names, empty: none
  // The listening socket, or -1 when no server runs. listenWatch is its host watch id, 0 when
  // none.
  int listener = -1;
  int listenWatch = 0;
  std::vector<ServerClient> clients;
  ~TcpState() {
    clients.clear();
    client.reset();
    if (listener >= 0) close(listener);
  }
};

TcpState& State(TRakuBase& r) { return r.FamilyState<TcpState>(); }

// Every status is stored through Sj, and the comparisons in CmdTcpConnect build their text the
// same way, so both sides match.
void SetStatus(TRakuBase& r, const char* utf8) { State(r).status = Sj(utf8); }

// Only an existing variable is found. When it is missing, SetVariable does nothing and
// VariableText returns empty.
THashNode* Variable(TRakuBase& r, const char* utf8Name) { return r.Words.FindAny(Sj(utf8Name), false); }

void SetVariable(TRakuBase& r, const char* utf8Name, std::string value) {
  if (THashNode* v = Variable(r, utf8Name)) v->SetValue(std::move(value));
}

std::string VariableText(TRakuBase& r, const char* utf8Name) {
  THashNode* v = Variable(r, utf8Name);
  return v ? v->Value() : std::string();
}

// Enters the label named `label` (empty: none) as an event.
void EnterLabel(TRakuBase& r, const std::string& label) {
  // With no label set, an event only updates the variables.
  if (label.empty()) return;
  THashNode* node = r.Words.FindAny(label, false);
  // The name was checked when it was set, but it is looked up again here, so a name that is not a
  // label now raises an error at event time.
  if (!node || node->Kind != KindLabel) r.RaiseError(Msg::UndefinedLabelJump, {label});
  r.SourceName = node->Info;
  r.EnterEvent(node->Body());
}

// The label a setting command names: its name as written (a literal's
// text); empty clears. A name that is no label is refused.
std::string LabelArgument(TRakuBase& r, Args& a) {
  // A literal argument gives its text; any other argument is taken as written rather than
  // evaluated, so a bare label name also works.
  std::string name = a.RawIsLiteral(0) ? a.Text(0) : a.Raw(0);
  name = TrimBlankStr(name);
  if (name.empty()) return name;
  THashNode* node = r.Words.FindAny(name, false);
  // A bad name is refused when it is set, rather than when an event first needs it.
  if (!node || node->Kind != KindLabel) Fail(Msg::UndefinedLabelJump, {name});
  return name;
}

// The port of TCPポート, or of TCPサービス名 when that is set; 0 when
// neither names a port.
int PortSetting(TRakuBase& r) {
  // The service name takes precedence: a set but unknown service gives 0 even when TCPポート holds a
  // valid port.
  std::string service = TrimBlankStr(VariableText(r, "TCPサービス名"));
  if (!service.empty()) {
    servent* entry = getservbyname(SjisToUtf8(service).c_str(), "tcp");
    // s_port is in network byte order, hence ntohs; "http" gives 80.
    return entry ? ntohs(static_cast<std::uint16_t>(entry->s_port)) : 0;
  }
  long double port = ToNumber(TrimBlank(VariableText(r, "TCPポート")));
  // Written as a negation so any value failing the comparisons, NaN included, yields 0. "80" gives
  // 80, "0" and "65536" give 0, and "80.5" is truncated to 80.
  if (!(port >= 1 && port < 65536)) return 0;
  return static_cast<int>(port);
}

// ---- client

void OnClientData(TRakuBase& r, std::string bytes) {
  // Runs in the I/O callback. The variables are set only when the posted event runs between
  // statements, just before the label is entered.
  r.PostEvent([bytes = std::move(bytes)](TRakuBase& r) {
    TcpState& s = State(r);
    SetVariable(r, "TCP文字列", bytes);
    SetVariable(r, "TCP送信元", s.clientPeer);
    EnterLabel(r, s.clientLabel);
  });
}

void OnClientClosed(TRakuBase& r, int) {
  // In the order of the events: data read before the end comes first.
  r.PostEvent([](TRakuBase& r) {
    TcpState& s = State(r);
    // Tested when the event runs. After TCP切断 the client is gone and the status stays as set.
    // After a reconnect the new client is open and keeps its status.
    if (s.client && !s.client->Open()) SetStatus(r, "未接続");
  });
}

[[noreturn]] void FailConnect(const std::string& server, const std::string& reason) {
  Fail(Msg::TcpConnectFailed, {server, reason});
}

void CmdTcpConnect(TRakuBase& r, Args& a) {
  std::string server = TrimBlankStr(a.Text(0));
  TcpState& s = State(r);
  // The old client is closed before anything else. Close calls no closed handler, so it posts no
  // event.
  if (s.client) s.client->Close();
  if (server.empty()) Fail(Msg::TcpNoServer, {Sj("TCP接続")});
  SetStatus(r, "接続準備中");
  int port = PortSetting(r);
  sockaddr_in address{};
  // A bad port setting and an unresolved host both fail, with the status text as the reason.
  if (port == 0 || !ResolveIpv4(SjisToUtf8(server), address)) {
    SetStatus(r, "未接続");
    FailConnect(server, s.status);
  }
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SetStatus(r, "未接続");
    FailConnect(server, s.status);
  }
  s.client = std::make_unique<TcpConnection>(r.host, fd);
  // HostNameOf may make a reverse lookup through getnameinfo, so this step can block briefly. The
  // peer text is computed once per connect.
  s.clientPeer = Utf8ToSjis(Ipv4Text(address) + "," + HostNameOf(address));
  auto onData = [&r](std::string bytes) { OnClientData(r, std::move(bytes)); };
  auto onClosed = [&r](int reason) { OnClientClosed(r, reason); };
  // Only the status changes here; the wait loop below learns the outcome by watching the status.
  auto onConnected = [&r](int error) { SetStatus(r, error == 0 ? "接続中" : "未接続"); };
  // A non-blocking connect normally gives EINPROGRESS. An immediate success starts reading at
  // once. Any other error leaves "未接続", which fails at the final check.
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    SetStatus(r, "接続中");
    s.client->Start(onData, onClosed);
  } else if (errno == EINPROGRESS) {
    s.client->AwaitConnect(onConnected, onData, onClosed);
  } else {
    s.client->Close();
    SetStatus(r, "未接続");
  }
  // Waits for the connect to be decided; a refusal is known at once.
  const std::string connecting = Sj("接続準備中");
  auto limit = std::chrono::steady_clock::now() + kConnectTimeLimit;
  // Turns the host's loop in 20 ms slices so the connect watch can fire. The loop ends once
  // onConnected, a stop or the time limit changes the status.
  while (s.status == connecting) {
    if (std::chrono::steady_clock::now() >= limit) {
      s.client->Close();
      SetStatus(r, "未接続");
      FailConnect(server, Sj("タイムアップ"));
    }
    r.host.WaitForActivity(std::chrono::milliseconds(20));
    r.PollControlChannel();
    // A stop request closes the client and sets "未接続". That ends the loop, and the final check
    // fails with that status as the reason.
    if (r.StopRequested) {
      s.client->Close();
      SetStatus(r, "未接続");
    }
  }
  // The reason is the status text itself, for example "未接続" after a refused connect.
  if (s.status != Sj("接続中")) FailConnect(server, s.status);
}

void CmdTcpDisconnect(TRakuBase& r, Args&) {
  TcpState& s = State(r);
  if (s.client) s.client->Close();
  // Destroying the connection removes its watch, so nothing more is read from this client.
  s.client.reset();
  SetStatus(r, "切断");
}

void CmdTcpStatus(TRakuBase& r, Args&) { r.SetResult(State(r).status, "s"); }

void CmdTcpSend(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  TcpState& s = State(r);
  int error = ENOTCONN;
  // error starts as ENOTCONN so a missing client reports that; Send overwrites it for a closed,
  // connecting or broken socket. Bytes that are queued but not yet written are not an error.
  if (!s.client || !s.client->Send(text, error)) Fail(Msg::TcpSendFailed, {Utf8ToSjis(std::strerror(error))});
}

void CmdTcpReceiveLabel(TRakuBase& r, Args& a) { State(r).clientLabel = LabelArgument(r, a); }

// ---- server

void RemoveServerClient(TRakuBase& r, TcpConnection* connection) {
  // Called from the connection's own closed handler. Erasing destroys that TcpConnection, which
  // the connection allows because it touches nothing of itself after calling the handler.
  auto& clients = State(r).clients;
  for (auto it = clients.begin(); it != clients.end(); ++it) {
    if (it->connection.get() == connection) {
      clients.erase(it);
      return;
    }
  }
}

void OnServerData(TRakuBase& r, const std::string& peer, std::string bytes) {
  // peer is captured by value because the client may already be removed when the event runs.
  r.PostEvent([peer, bytes = std::move(bytes)](TRakuBase& r) {
    SetVariable(r, "TCP文字列", bytes);
    SetVariable(r, "TCP送信元", peer);
    EnterLabel(r, State(r).serverLabel);
  });
}

void Accept(TRakuBase& r) {
  TcpState& s = State(r);
  for (;;) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // The listener is non-blocking, so one wake-up accepts every waiting connection and the loop
    // stops at the first error, normally EAGAIN. Accepted sockets are non-blocking and
    // close-on-exec from the start.
    int fd = accept4(s.listener, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // nothing more waiting (or a client gone already)
    std::string peer = Utf8ToSjis(Ipv4Text(address) + "," + HostNameOf(address));
    auto connection = std::make_unique<TcpConnection>(r.host, fd);
    TcpConnection* raw = connection.get();
    // raw is taken before the move so the handlers can name this connection. The unique_ptr keeps
    // the object at the same address even when push_back reallocates the vector.
    s.clients.push_back({std::move(connection), peer});
    raw->Start([&r, peer](std::string bytes) { OnServerData(r, peer, std::move(bytes)); },
               [&r, raw](int) { RemoveServerClient(r, raw); });
    // The connect label is read when the event runs, not at accept. With none set, TCP送信元 is not
    // touched either.
    r.PostEvent([peer](TRakuBase& r) {
      const std::string& label = State(r).connectLabel;
      if (label.empty()) return;
      SetVariable(r, "TCP送信元", peer);
      EnterLabel(r, label);
    });
  }
}

void StopServer(TRakuBase& r) {
  TcpState& s = State(r);
  // Clearing the clients first closes each accepted socket and removes its watch before the
  // listener goes.
  s.clients.clear();
  if (s.listenWatch) r.host.UnwatchDescriptor(s.listenWatch);
  s.listenWatch = 0;
  if (s.listener >= 0) close(s.listener);
  s.listener = -1;
}

void CmdServerStart(TRakuBase& r, Args&) {
  TcpState& s = State(r);
  SetStatus(r, "起動準備中");
  StopServer(r);
  // Each start clears the receive label, so it must be set again after every start. The connect
  // label is kept.
  s.serverLabel.clear();
  int port = PortSetting(r);
  // A failed start stops the half-built server before raising, so no listener or watch is left
  // behind.
  auto fail = [&](const std::string& reason) {
    StopServer(r);
    Fail(Msg::TcpServerStartFailed, {reason});
  };
  if (port == 0) fail(Sj("ポートが正しくありません。"));
  s.listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s.listener < 0) fail(Utf8ToSjis(std::strerror(errno)));
  int on = 1;
  // SO_REUSEADDR lets a restarted server bind the port while old connections on it are still in
  // TIME_WAIT.
  setsockopt(s.listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // All interfaces, as the server always listened.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  // bind and listen share one reason, the errno of whichever call failed.
  if (bind(s.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s.listener, 16) != 0)
    fail(Utf8ToSjis(std::strerror(errno)));
  // The listener stays watched until StopServer, and each readable wake-up runs Accept.
  s.listenWatch = r.host.WatchDescriptor(s.listener, POLLIN, [&r](short) { Accept(r); });
  SetStatus(r, "起動中");
}

void CmdServerStop(TRakuBase& r, Args&) {
  StopServer(r);
  SetStatus(r, "停止中");
}

// One client per CRLF-separated line, in accept order; empty when there are none.
void CmdServerClients(TRakuBase& r, Args&) {
  std::string out;
  for (const ServerClient& c : State(r).clients) {
    if (!out.empty()) out += "\r\n";
    out += c.text;
  }
  r.SetResult(std::move(out), "s");
}

// Compares Shift-JIS text ignoring ASCII case. Single bytes go through tolower, but the trail byte
// of a double-byte character compares exactly, since it can fall in the ASCII letter range. "HOST"
// matches "host".
bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (std::tolower(x) != std::tolower(y)) return false;
    if (IsLeadByte(x) && i + 1 < a.size()) {  // a double-byte character compares exactly
      ++i;
      if (a[i] != b[i]) return false;
    }
  }
  return true;
}

// The first client whose address is `name` exactly or whose host name is
// `name` in any letter case; clients.end() when none.
std::vector<ServerClient>::iterator FindClient(TcpState& s, const std::string& name) {
  for (auto it = s.clients.begin(); it != s.clients.end(); ++it) {
    // text is the address, a comma, then the host name, so the part before the first comma is the
    // dotted address.
    std::size_t comma = it->text.find(',');
    std::string_view address = std::string_view(it->text).substr(0, comma);
    std::string_view host = comma == std::string::npos ? "" : std::string_view(it->text).substr(comma + 1);
    // The address must match exactly; the host name may differ in case. When several clients share
    // a host, the earliest accepted one wins.
    if (address == name || SameNoCase(host, name)) return it;
  }
  return s.clients.end();
}

void CmdServerSend(TRakuBase& r, Args& a) {
  std::string name = TrimBlankStr(a.Text(0));
  std::string text = a.Text(1);
  TcpState& s = State(r);
  if (name.empty()) Fail(Msg::TcpNoPeerSend);
  if (s.listener < 0) Fail(Msg::TcpServerInactive);
  auto it = FindClient(s, name);
  // An unknown client is ignored without error, unlike a missing name or a stopped server.
  if (it == s.clients.end()) return;
  // A client whose connection broke is removed when its end is read; what
  // was meant for it has nowhere to go.
  int error = 0;
  it->connection->Send(text, error);
}

void CmdServerDisconnect(TRakuBase& r, Args& a) {
  std::string name = TrimBlankStr(a.Text(0));
  TcpState& s = State(r);
  if (name.empty()) Fail(Msg::TcpNoPeerDisconnect, {Sj("TCPサーバーから切断")});
  if (s.listener < 0) Fail(Msg::TcpServerInactive);
  auto it = FindClient(s, name);
  // Erasing destroys the connection, which closes its socket without calling its closed handler.
  if (it != s.clients.end()) s.clients.erase(it);
}

void CmdServerReceiveLabel(TRakuBase& r, Args& a) { State(r).serverLabel = LabelArgument(r, a); }
void CmdServerConnectLabel(TRakuBase& r, Args& a) { State(r).connectLabel = LabelArgument(r, a); }

// ---- this computer and the local network

void CmdEmptyList(TRakuBase& r, Args&) { r.SetResult("", "s"); }

void CmdUserName(TRakuBase& r, Args&) {
  std::string name;
  // getpwuid gives null for a uid without an entry; the name is then empty.
  if (passwd* entry = getpwuid(getuid())) name = entry->pw_name;
  r.SetResult(Utf8ToSjis(name), "s");
}

void CmdComputerName(TRakuBase& r, Args&) {
  char name[256] = {0};
  // One byte is held back so the buffer stays terminated even if gethostname truncates. On failure
  // the result is empty.
  if (gethostname(name, sizeof name - 1) != 0) name[0] = 0;
  r.SetResult(Utf8ToSjis(name), "s");
}

void CmdIpAddress(TRakuBase& r, Args& a) {
  sockaddr_in address{};
  std::string host = TrimBlankStr(a.Text(0));
  if (host.empty() || !ResolveIpv4(SjisToUtf8(host), address)) {
    // An empty or unresolved host gives the text "(N/A)" rather than an error.
    r.SetResult("(N/A)", "s");
    return;
  }
  r.SetResult(Ipv4Text(address), "s");
}

// The rows are expanded by core/handler_rows.inc from the table file that RAKUPO_TABLE_FILE names.
const CommandRow kCommands[] = {
#define RAKUPO_TABLE_FILE "net/tcp_commands.inc"
#include "core/handler_rows.inc"
};

}  // namespace

const Family kTcpFamily = {"tcp", kCommands, {}};

}  // namespace raku
