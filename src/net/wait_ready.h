// Waiting on one socket inside a command: the host keeps handling its
// events (they queue) and the control channel its requests meanwhile.
#pragma once

namespace raku {

class TRakuBase;

// Waits until `fd` is ready for `events` (or broken). False when a stop
// request ends the wait.
bool WaitReady(TRakuBase& r, int fd, short events);

}  // namespace raku
