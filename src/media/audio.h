// The sound device through SDL2_mixer, opened on first use: one music
// player (any format the mixer reads, MIDI through a General MIDI
// soundfont), waveform sounds on mixer channels of their own, and a beep.
// Without an audio device SDL's dummy driver stands in, so states and
// durations stay what they would be. The only file that includes SDL.
#pragma once
#include <string>

namespace raku {

class Audio {
 public:
  // The opened device, or null with the reason (UTF-8) in `why`.
  static Audio* Get(std::string& why);

  // Music: loads a file (an OS path), plays it once, stops, frees it.
  bool LoadMusic(const std::string& osPath, std::string& why);
  bool PlayMusic(std::string& why);
  void PauseMusic();
  void ResumeMusic();
  void StopMusic();
  void FreeMusic();
  bool MusicLoaded() const;
  bool MusicPlaying() const;
  // Length and position in milliseconds; -1 when the format does not say.
  long MusicLengthMs() const;
  long MusicPositionMs() const;

  // Waveform sounds: a file played once or looping; all stopped.
  bool PlayWave(const std::string& osPath, bool loop, std::string& why);
  void StopWaves();
  bool WavesPlaying() const;
  // A short tone (the system beep).
  void Beep();

  // Readable whenever music or a sound has ended since it was last
  // drained; the mixer's thread writes it, nothing else happens there.
  int EndedFd() const;
  void DrainEnded();

 private:
  Audio() = default;
  bool Open(std::string& why);
};

}  // namespace raku
