/*
 * Keeps the shared MediaPlayer state in step with the mixer: OpenMedia loads music, PlayMedia
 * starts or resumes it, and PauseMedia, StopMedia and CloseMedia wind it down, while the length
 * and position queries fall back to the player's own clock when the mixer cannot tell. The end of
 * play arrives on a descriptor: the mixer's ended descriptor, watched by WatchEnds, or a timerfd
 * armed for music of known length. Each watch callback only posts PlayEnded to the interpreter's
 * event queue. PlayEnded then repeats, closes or stops the player, and drops the ended watch once
 * nothing sounds.
 */
#include "media/media_player.h"

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>

#include "base/encoding.h"
#include "core/raku.h"
#include "media/audio.h"
#include "os/ospath.h"

namespace raku {

namespace {

// Between statements: what an end of play means to the player.
void PlayEnded(TRakuBase& r) {
  MediaPlayer& p = PlayerOf(r);
  std::string why;
  Audio* audio = Audio::Get(why);
  if (!audio) return;
  // Only a player still marked Playing whose music has stopped has reached its end; a pause or
  // stop has already changed the mode.
  if (p.mode == PlayerMode::Playing && !audio->MusicPlaying()) {
    p.playedMs = 0;
    // With notify set, repeat replays from the start, and a failed replay closes the player rather
    // than leaving it marked Playing.
    if (p.notify && !p.fileName.empty() && p.repeat) {
      if (!PlayMedia(r, why)) CloseMedia(r);
    } else if (p.notify && !p.fileName.empty()) {
      CloseMedia(r);
    } else {
      p.mode = PlayerMode::Stopped;
    }
  }
  // The ended watch stays while waveforms still sound, so the program keeps waiting for them.
  if (!audio->MusicPlaying() && !audio->WavesPlaying() && p.watch >= 0) {
    r.host.UnwatchDescriptor(p.watch);
    p.watch = -1;
  }
}

// How long a note released at the end may still sound.
constexpr long kTailMs = 300;

void ArmEnd(TRakuBase& r, long ms) {
  MediaPlayer& p = PlayerOf(r);
  // The timerfd is made once and kept across plays and closes; only its setting changes.
  if (p.timer < 0) {
    p.timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (p.timer < 0) return;
  }
  itimerspec due{};
  // A zero it_value would disarm the timer, so at least 1 ms is set; for example, 1500 ms becomes
  // 1 s and 500000000 ns.
  ms = std::max(ms, 1L);
  due.it_value.tv_sec = ms / 1000;
  due.it_value.tv_nsec = (ms % 1000) * 1000000;
  timerfd_settime(p.timer, 0, &due, nullptr);
  // The watch is registered once; arming again while it exists only resets the time.
  if (p.timerWatch >= 0) return;
  p.timerWatch = r.host.WatchDescriptor(p.timer, POLLIN, [&r](short) {
    MediaPlayer& p = PlayerOf(r);
    std::uint64_t expirations;
    // Reading the expiration count clears the descriptor's readiness, so the watch does not fire
    // again.
    ssize_t n = read(p.timer, &expirations, sizeof expirations);
    (void)n;
    r.host.UnwatchDescriptor(p.timerWatch);
    p.timerWatch = -1;
    // The sound stops now; the player learns of it between statements.
    if (p.mode == PlayerMode::Playing) {
      std::string why;
      // Stopping the mixer here makes PlayEnded see the music no longer playing and treat it as an
      // end.
      if (Audio* audio = Audio::Get(why)) audio->StopMusic();
    }
    r.PostEvent(PlayEnded);
  });
}

void DisarmEnd(TRakuBase& r) {
  MediaPlayer& p = PlayerOf(r);
  if (p.timerWatch >= 0) r.host.UnwatchDescriptor(p.timerWatch);
  p.timerWatch = -1;
  if (p.timer >= 0) {
    itimerspec off{};
    timerfd_settime(p.timer, 0, &off, nullptr);
  }
}

}  // namespace

MediaPlayer& PlayerOf(TRakuBase& r) { return r.FamilyState<MediaPlayer>(); }

Audio& AudioOf(TRakuBase& r) {
  std::string why;
  Audio* audio = Audio::Get(why);
  if (!audio) Fail(Msg::AudioUnavailable, {Utf8ToSjis(why)});
  return *audio;
}

const char* ModeName(PlayerMode mode) {
  switch (mode) {
    case PlayerMode::Stopped:
      return "停止中";
    case PlayerMode::Playing:
      return "演奏中";
    case PlayerMode::Recording:
      return "録音中";
    case PlayerMode::Seeking:
      return "準備中";
    case PlayerMode::Paused:
      return "一時停止";
    case PlayerMode::Open:
      return "再生待ち";
    default:
      return "未設定";
  }
}

void WatchEnds(TRakuBase& r) {
  MediaPlayer& p = PlayerOf(r);
  if (p.watch >= 0) return;
  Audio& audio = AudioOf(r);
  p.watch = r.host.WatchDescriptor(audio.EndedFd(), POLLIN, [&r, &audio](short) {
    audio.DrainEnded();
    r.PostEvent(PlayEnded);
  });
}

bool OpenMedia(TRakuBase& r, const std::string& path, std::string& why) {
  CloseMedia(r);
  Audio& audio = AudioOf(r);
  MediaPlayer& p = PlayerOf(r);
  if (!audio.LoadMusic(ToOsPath(path), why)) return false;
  p.openPath = path;
  p.mode = PlayerMode::Stopped;
  p.playedMs = 0;
  return true;
}

bool PlayMedia(TRakuBase& r, std::string& why) {
  MediaPlayer& p = PlayerOf(r);
  Audio& audio = AudioOf(r);
  if (p.mode == PlayerMode::Paused) {
    // Resuming keeps playedMs, the position reached at the pause.
    audio.ResumeMusic();
  } else {
    p.playedMs = 0;
    if (!audio.PlayMusic(why)) return false;
  }
  p.started = std::chrono::steady_clock::now();
  p.mode = PlayerMode::Playing;
  WatchEnds(r);
  // The timer gets the remaining length plus the tail: with 10000 ms known and a pause at 4000, it
  // arms 10000 - 4000 + 300 = 6300 ms.
  if (p.knownLengthMs >= 0) ArmEnd(r, p.knownLengthMs - p.playedMs + kTailMs);
  return true;
}

void PauseMedia(TRakuBase& r) {
  MediaPlayer& p = PlayerOf(r);
  if (p.mode != PlayerMode::Playing) return;
  // The timer is disarmed first so it cannot stop the paused music. playedMs is read while the
  // mode is still Playing, so MediaPositionMs can use the running clock.
  DisarmEnd(r);
  AudioOf(r).PauseMusic();
  p.playedMs = MediaPositionMs(r);
  p.mode = PlayerMode::Paused;
}

void StopMedia(TRakuBase& r) {
  MediaPlayer& p = PlayerOf(r);
  if (p.mode == PlayerMode::NotReady) return;
  DisarmEnd(r);
  p.playedMs = 0;
  p.mode = PlayerMode::Stopped;
  AudioOf(r).StopMusic();
}

void CloseMedia(TRakuBase& r) {
  MediaPlayer& p = PlayerOf(r);
  if (p.mode == PlayerMode::NotReady && p.openPath.empty()) return;
  DisarmEnd(r);
  AudioOf(r).FreeMusic();
  // The descriptors survive the reset, so WatchEnds and ArmEnd reuse them.
  int watch = p.watch, timer = p.timer;
  p = MediaPlayer();
  p.watch = watch;
  p.timer = timer;
}

long MediaLengthMs(TRakuBase& r) {
  MediaPlayer& p = PlayerOf(r);
  if (p.mode == PlayerMode::NotReady) return 0;
  long length = AudioOf(r).MusicLengthMs();
  // The mixer's length comes first, then the length known from making the file, else 0.
  if (length < 0) length = p.knownLengthMs;
  return length < 0 ? 0 : length;
}

long MediaPositionMs(TRakuBase& r) {
  MediaPlayer& p = PlayerOf(r);
  if (p.mode == PlayerMode::NotReady) return 0;
  long position = AudioOf(r).MusicPositionMs();
  if (position >= 0) return position;
  // The own clock gives playedMs plus the time since started, capped at the length; for example,
  // 4000 plus 2500 elapsed in a 6000 ms piece gives 6000.
  if (p.mode != PlayerMode::Playing) return p.playedMs;
  auto since = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - p.started);
  long at = p.playedMs + static_cast<long>(since.count());
  long length = MediaLengthMs(r);
  return length > 0 ? std::min(at, length) : at;
}

}  // namespace raku
