// The message channel that stands in for DDE between Rakupo processes of one
// user: a server conversation is an AF_UNIX SOCK_SEQPACKET socket in a
// folder only the user can enter, named by the hex of its service and topic
// and the server's pid. A client connects, sends one command as one message
// and waits (bounded) for the reply "received"; the server accepts only
// peers of its own user.
#pragma once
#include <chrono>
#include <functional>
#include <string>

namespace raku {

// The folder of the sockets ($XDG_RUNTIME_DIR/rakupo-dde, else
// rakupo-dde-<uid> in the temporary folder), made when missing with mode
// 0700 and checked to be the user's own. Empty (and `error` set) when it
// cannot be used.
std::string DdeFolder(std::string& error);

// Listens as a server of `service` and `topic`; the socket's path comes back
// in `path`. -1 when the socket cannot be made.
int ListenDde(const std::string& service, const std::string& topic, std::string& path);
// Takes a waiting client; -1 when none waits or it is another user's.
int AcceptDdeClient(int listenFd);
// Reads one command from a client: 1 a command in `text`, 0 the client has
// gone, -1 nothing yet.
int ReceiveDdeCommand(int fd, std::string& text);
// Tells the client its command has arrived.
void AcknowledgeDdeCommand(int fd);

enum class DdeSendResult { Sent, NoServer, Refused };
// Sends `command` to a server of `service` and `topic`, if one listens (a
// socket left by a process that has ended is removed). `whileWaiting` runs
// while the reply is awaited.
DdeSendResult SendDdeCommand(const std::string& service, const std::string& topic, const std::string& command,
                             std::chrono::milliseconds replyTimeout, const std::function<void()>& whileWaiting);

}  // namespace raku
