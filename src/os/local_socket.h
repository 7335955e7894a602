// A listening Unix domain socket for one-line requests: the control channel
// of a companion editor uses it.
#pragma once
#include <string>

namespace raku {

// The user's runtime folder ($XDG_RUNTIME_DIR, else /tmp), without a
// trailing "/".
std::string RuntimeFolder();

// Listens at `path` (a stale socket there is removed first); -1 when the
// socket cannot be made.
int OpenListeningSocket(const std::string& path);
// Stops listening and removes the socket file.
void CloseListeningSocket(int fd, const std::string& path);

// Takes the next waiting connection without blocking and reads its first
// line (a peer that sends nothing within a moment gives an empty line).
// Returns the connection, or -1 when none is waiting.
int AcceptRequest(int listenFd, std::string& firstLine);
// Whether a connection waits to be taken, without taking it.
bool RequestWaiting(int listenFd);
// Writes one line (a line feed is added) to a connection.
void ReplyLine(int fd, const std::string& text);
void CloseConnection(int fd);

}  // namespace raku
