/*
 * Polls in 50 ms slices so that host events and control-channel requests are served between slices
 * while the socket is awaited.
 */
#include "net/wait_ready.h"

#include <poll.h>

#include <cerrno>

#include "core/raku.h"

namespace raku {

bool WaitReady(TRakuBase& r, int fd, short events) {
  for (;;) {
    pollfd p{fd, events, 0};
    int n = poll(&p, 1, 50);
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
    r.host.ProcessEvents();
    r.PollControlChannel();
    if (r.StopRequested) return false;
  }
}

}  // namespace raku
