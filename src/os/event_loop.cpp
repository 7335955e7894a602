#include "os/event_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace raku {

int EventLoop::Watch(int fd, short events, Callback onReady) {
  int id = nextId_++;
  entries_.push_back({id, fd, events, std::move(onReady), true});
  ++live_;
  return id;
}

void EventLoop::Unwatch(int id) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->id != id || !it->live) continue;
    it->live = false;
    --live_;
    // While callbacks run, the entry stays (its callback may be the one
    // running); the sweep after the wait removes it.
    if (depth_ == 0) entries_.erase(it);
    return;
  }
}

bool EventLoop::Wait(std::chrono::milliseconds timeout) {
  std::vector<pollfd> fds;
  std::vector<int> ids;
  for (const Entry& e : entries_) {
    if (!e.live) continue;
    fds.push_back({e.fd, e.events, 0});
    ids.push_back(e.id);
  }
  int ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, timeout.count()));
  int n = poll(fds.data(), fds.size(), ms);
  if (n <= 0) return false;  // nothing ready, or a signal: the caller waits again
  bool called = false;
  ++depth_;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    if (fds[i].revents == 0) continue;
    // Look the entry up again: an earlier callback may have ended it.
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == ids[i]; });
    if (it == entries_.end() || !it->live) continue;
    Callback onReady = it->onReady;  // the callback may end its own watch
    onReady(fds[i].revents);
    called = true;
  }
  --depth_;
  if (depth_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.live; });
  return called;
}

}  // namespace raku
