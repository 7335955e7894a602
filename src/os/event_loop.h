// Waiting on file descriptors: the console's event loop. Sockets, servers
// and child processes register a descriptor with a callback; a wait calls
// the callbacks of the descriptors that became ready. Callbacks only take
// note of what happened (queue an event, read what arrived): they never run
// script code, which enters only between statements.
#pragma once
#include <chrono>
#include <functional>
#include <vector>

namespace raku {

class EventLoop {
 public:
  // Called with poll's revents of the descriptor.
  using Callback = std::function<void(short revents)>;

  // Watches `fd` for `events` (POLLIN, POLLOUT...); the id ends the watch.
  int Watch(int fd, short events, Callback onReady);
  // Ends a watch; safe inside a callback, and for an id already ended.
  void Unwatch(int id);
  bool HasWatches() const { return live_ > 0; }

  // Waits at most `timeout` (zero: only looks) for a watched descriptor and
  // calls the callbacks of those that are ready. True when one was called.
  bool Wait(std::chrono::milliseconds timeout);

 private:
  struct Entry {
    int id;
    int fd;
    short events;
    Callback onReady;
    bool live;
  };
  std::vector<Entry> entries_;
  int nextId_ = 1;
  int live_ = 0;
  int depth_ = 0;  // callbacks running: ended watches are swept afterwards
};

}  // namespace raku
