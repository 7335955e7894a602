#include "media/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace raku {

namespace {

constexpr int kRate = 44100;
constexpr int kBeepChannel = 0;  // channels from 1 up carry waveform files

int endedFd = -1;
Mix_Music* music = nullptr;
std::vector<Mix_Chunk*> waves;
Mix_Chunk* beep = nullptr;

// Runs on the mixer's thread: only a note that something ended.
void NoteEnded() {
  std::uint64_t one = 1;
  ssize_t n = write(endedFd, &one, sizeof one);
  (void)n;
}
void MusicEnded() { NoteEnded(); }
void ChannelEnded(int) { NoteEnded(); }

// The General MIDI soundfont Debian installs, unless SDL_SOUNDFONTS names one.
void ChooseSoundFont() {
  if (std::getenv("SDL_SOUNDFONTS")) return;
  for (const char* path : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                           "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3"}) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
      Mix_SetSoundFonts(path);
      return;
    }
  }
}

// Whether a sound server or card may be there. Without one, probing the
// drivers only fills the terminal with the sound library's complaints, so
// the dummy driver is taken at once.
bool SoundDeviceLikely() {
  if (std::getenv("PULSE_SERVER")) return true;
  std::error_code ec;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
    std::filesystem::path dir(runtime);
    if (std::filesystem::exists(dir / "pulse" / "native", ec) || std::filesystem::exists(dir / "pipewire-0", ec))
      return true;
  }
  for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec))
    if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
  return false;
}

}  // namespace

Audio* Audio::Get(std::string& why) {
  static Audio* audio = nullptr;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    auto* a = new Audio();
    if (a->Open(failure))
      audio = a;
    else
      delete a;
  }
  if (!audio) why = failure;
  return audio;
}

bool Audio::Open(std::string& why) {
  endedFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (endedFd < 0) {
    why = "eventfd";
    return false;
  }
  // SDL's own notes (the disk driver announces itself) stay off the terminal.
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
  if (!std::getenv("SDL_AUDIODRIVER") && !SoundDeviceLikely()) setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto openDevice = [] {
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) == 0;
  };
  if (!openDevice()) {
    // No sound device (a server, a container): the dummy driver keeps time.
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!openDevice()) {
      why = SDL_GetError();
      return false;
    }
  }
  Mix_Init(MIX_INIT_MID | MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC);
  ChooseSoundFont();
  Mix_AllocateChannels(16);
  Mix_HookMusicFinished(MusicEnded);
  Mix_ChannelFinished(ChannelEnded);
  // Freed when the program ends, after the device stops calling back.
  std::atexit([] {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_Quit();
  });
  return true;
}

bool Audio::LoadMusic(const std::string& osPath, std::string& why) {
  FreeMusic();
  music = Mix_LoadMUS(osPath.c_str());
  if (!music) why = Mix_GetError();
  return music != nullptr;
}

bool Audio::PlayMusic(std::string& why) {
  if (!music || Mix_PlayMusic(music, 0) != 0) {
    why = Mix_GetError();
    return false;
  }
  return true;
}

void Audio::PauseMusic() { Mix_PauseMusic(); }
void Audio::ResumeMusic() { Mix_ResumeMusic(); }
void Audio::StopMusic() { Mix_HaltMusic(); }

void Audio::FreeMusic() {
  if (!music) return;
  Mix_HaltMusic();
  Mix_FreeMusic(music);
  music = nullptr;
}

bool Audio::MusicLoaded() const { return music != nullptr; }
bool Audio::MusicPlaying() const { return music && Mix_PlayingMusic(); }

long Audio::MusicLengthMs() const {
  double s = music ? Mix_MusicDuration(music) : -1;
  return s < 0 ? -1 : static_cast<long>(s * 1000 + 0.5);
}

long Audio::MusicPositionMs() const {
  double s = music ? Mix_GetMusicPosition(music) : -1;
  return s < 0 ? -1 : static_cast<long>(s * 1000 + 0.5);
}

bool Audio::PlayWave(const std::string& osPath, bool loop, std::string& why) {
  Mix_Chunk* chunk = Mix_LoadWAV(osPath.c_str());
  if (!chunk) {
    why = Mix_GetError();
    return false;
  }
  // One waveform at a time, as the simple sound player plays them.
  StopWaves();
  waves.push_back(chunk);
  if (Mix_PlayChannel(1, chunk, loop ? -1 : 0) < 0) {
    why = Mix_GetError();
    return false;
  }
  return true;
}

void Audio::StopWaves() {
  Mix_HaltChannel(1);
  for (Mix_Chunk* c : waves) Mix_FreeChunk(c);
  waves.clear();
}

bool Audio::WavesPlaying() const { return Mix_Playing(1) || Mix_Playing(kBeepChannel); }

void Audio::Beep() {
  if (!beep) {
    // 880 Hz for a fifth of a second, faded in and out: stereo 16-bit.
    static std::vector<Sint16> samples;
    int n = kRate / 5;
    for (int i = 0; i < n; ++i) {
      double envelope = std::min({1.0, i / 400.0, (n - i) / 400.0});
      auto v = static_cast<Sint16>(8000 * envelope * std::sin(2 * M_PI * 880 * i / kRate));
      samples.push_back(v);
      samples.push_back(v);
    }
    beep = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples.data()), static_cast<Uint32>(samples.size() * 2));
  }
  if (beep) Mix_PlayChannel(kBeepChannel, beep, 0);
}

int Audio::EndedFd() const { return endedFd; }

void Audio::DrainEnded() {
  std::uint64_t v;
  while (read(endedFd, &v, sizeof v) > 0) {
  }
}

}  // namespace raku
