// The media player the media commands share: a file name, a mode, the
// repeat flag, and the end of play reaching the script only through the
// interpreter's event queue (the mixer's thread only notes it).
#pragma once
#include <chrono>
#include <string>

namespace raku {

class TRakuBase;
class Audio;

enum class PlayerMode { NotReady, Stopped, Playing, Recording, Seeking, Paused, Open };

struct MediaPlayer {
  std::string fileName;  // Shift-JIS; set while a file started by 演奏 plays
  std::string openPath;  // what the player holds (Shift-JIS), "" when closed
  std::string alias;     // its MCI name
  PlayerMode mode = PlayerMode::NotReady;
  bool repeat = false;
  bool notify = false;      // the end of play closes or repeats (演奏)
  long knownLengthMs = -1;  // the length when we made the file (MML)
  // The player's own clock, for formats whose position the mixer cannot say.
  std::chrono::steady_clock::time_point started;
  long playedMs = 0;
  int watch = -1;
  // Ends music of a known length on time: a synthesiser may keep a silent
  // tail of released notes going for seconds.
  int timer = -1, timerWatch = -1;
};

MediaPlayer& PlayerOf(TRakuBase& r);
// The audio device, or the script error that it cannot be opened.
Audio& AudioOf(TRakuBase& r);

// The name of a mode for 演奏状態.
const char* ModeName(PlayerMode mode);

// Opens a file (Shift-JIS path) in the player, closing what it held; false
// with the mixer's reason.
bool OpenMedia(TRakuBase& r, const std::string& path, std::string& why);
bool PlayMedia(TRakuBase& r, std::string& why);
void PauseMedia(TRakuBase& r);
void StopMedia(TRakuBase& r);
void CloseMedia(TRakuBase& r);
long MediaLengthMs(TRakuBase& r);
long MediaPositionMs(TRakuBase& r);
// Starts watching for ends of play (a waveform's too, so the program waits
// for what it plays).
void WatchEnds(TRakuBase& r);

}  // namespace raku
