// A small media control interface over the shared media player: open (with
// type and alias), play (repeat, wait, notify), pause, resume, stop,
// close (or close all) and status mode, length and position.
#pragma once
#include <string>

namespace raku {

class TRakuBase;

// The reply to a command string (Shift-JIS), or "MCIエラー:" followed by
// what went wrong; at most 512 bytes.
std::string SendMciCommand(TRakuBase& r, const std::string& command);

}  // namespace raku
