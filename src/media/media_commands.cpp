// Sound and music: files played once or repeated, the player's state, MCI
// command strings, the beep, and MML played through our own MIDI writer.
#include "media/media_commands.h"

#include "base/encoding.h"
#include "core/args.h"
#include "core/file_search.h"
#include "core/raku.h"
#include "media/audio.h"
#include "media/mci.h"
#include "media/media_player.h"
#include "media/mml.h"
#include "os/ospath.h"
#include "os/temp_folder.h"

namespace raku {

namespace {

std::string RepeatSwitch(TRakuBase& r) {
  THashNode* n = r.Words.FindAny(Sj("演奏繰り返し"), false);
  return n ? n->Value() : "0";
}

std::string LowerExtension(const std::string& path) {
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find_first_of("/\\", dot) != std::string::npos) return "";
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Plays a file as 演奏 does: a waveform by the simple sound player, anything
// else by the media player with its end of play handled.
void PlayFile(TRakuBase& r, const std::string& name, long knownLengthMs = -1) {
  std::string path = name.find(':') == std::string::npos ? FindFileOrPacked(r, name) : name;
  if (!FileExists(path)) Fail(Msg::FileMissing, {path});
  Audio& audio = AudioOf(r);
  std::string why;
  if (LowerExtension(path) == ".wav") {
    // A waveform the platform cannot play fails silently.
    if (audio.PlayWave(ToOsPath(path), RepeatSwitch(r) != "0", why)) WatchEnds(r);
    return;
  }
  bool repeat = RepeatSwitch(r) == "1";
  if (!OpenMedia(r, path, why)) Fail(Msg::MediaUnplayable, {path, Utf8ToSjis(why)});
  MediaPlayer& p = PlayerOf(r);
  p.repeat = repeat;
  p.fileName = path;
  p.knownLengthMs = knownLengthMs;
  if (!PlayMedia(r, why)) {
    CloseMedia(r);
    Fail(Msg::MediaUnplayable, {path, Utf8ToSjis(why)});
  }
  p.notify = true;
}

void CmdPlay(TRakuBase& r, Args& a) { PlayFile(r, a.Text(0)); }

void CmdPlayRepeated(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  THashNode* n = r.Words.FindAny(Sj("演奏繰り返し"), false);
  std::string saved = n ? n->Value() : "0";
  if (n) n->SetValue("1");
  try {
    PlayFile(r, name);
  } catch (...) {
    if (n) n->SetValue(saved);
    throw;
  }
  if (n) n->SetValue(saved);
}

void CmdStop(TRakuBase& r, Args&) {
  MediaPlayer& p = PlayerOf(r);
  Audio& audio = AudioOf(r);
  if (p.mode == PlayerMode::Playing) {
    StopMedia(r);
    p.fileName.clear();
  } else {
    audio.StopWaves();
  }
  CloseMedia(r);
}

void CmdState(TRakuBase& r, Args&) { r.SetResult(Sj(ModeName(PlayerOf(r).mode)), "s"); }

void CmdMci(TRakuBase& r, Args& a) { r.SetResult(SendMciCommand(r, a.Text(0)), "s"); }

void CmdBeep(TRakuBase& r, Args&) {
  AudioOf(r).Beep();
  WatchEnds(r);
}

void CmdPlayMml(TRakuBase& r, Args& a) {
  std::string mml = a.Text(0);
  std::vector<MidiEvent> events;
  std::string why;
  if (!MmlToEvents(mml, events, why)) Fail(Msg::MelodyError, {why});
  // A file of our own in the process's private folder, never a fixed name
  // another program could replace.
  std::string file = NewNumberedTempFile("rakupo_melody.mid");
  if (file.empty() || !WriteFileBytes(Utf8ToSjis(file), StandardMidiFile(events)))
    Fail(Msg::FileReadWriteFailed, {Utf8ToSjis(file)});
  PlayFile(r, Utf8ToSjis(file), MidiDurationMs(events));
}

const CommandRow kCommands[] = {
#define RAKUPO_TABLE_FILE "media/media_commands.inc"
#include "core/handler_rows.inc"
};

}  // namespace

const Family kMediaFamily = {"media", kCommands, {}};

}  // namespace raku
