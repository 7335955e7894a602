/*
 * Runs MCI-style command strings against the interpreter's media player and returns a text reply.
 * Words splits the string at blanks and keeps double-quoted names together. Run matches the
 * lower-cased verb, checks that a named device is the open file or its alias, and calls the shared
 * media functions. Any failure is thrown as an MciError, which SendMciCommand turns into an error
 * reply; like every reply, it is cut to 512 bytes.
 */
#include "media/mci.h"

#include <chrono>
#include <vector>

#include "base/encoding.h"
#include "core/file_search.h"
#include "core/raku.h"
#include "media/audio.h"
#include "media/media_player.h"
#include "os/ospath.h"

namespace raku {

namespace {

// Used only to compare verbs, options and aliases; paths are compared exactly as given.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Words split at blanks; "double quotes" keep a name with blanks together.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) break;
    std::string word;
    // A quoted word runs to the next quote, or to the end of the text when none follows: open "my
    // song.mid" alias m gives open, my song.mid, alias and m.
    if (text[i] == '"') {
      std::size_t end = text.find('"', i + 1);
      word = text.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      i = end == std::string::npos ? text.size() : end + 1;
    } else {
      std::size_t end = text.find_first_of(" \t", i);
      word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
      i = end == std::string::npos ? text.size() : end;
    }
    out.push_back(word);
  }
  return out;
}

// Thrown inside Run and caught only by SendMciCommand, which appends detail, such as why a file
// could not be opened, to the text of id.
struct MciError {
  Msg id;
  std::string detail;
};

std::string ModeWord(PlayerMode m) {
  switch (m) {
    case PlayerMode::Playing:
      return "playing";
    case PlayerMode::Paused:
      return "paused";
    case PlayerMode::Stopped:
      return "stopped";
    case PlayerMode::Open:
      return "open";
    case PlayerMode::Seeking:
      return "seeking";
    case PlayerMode::Recording:
      return "recording";
    // Any mode not listed above, NotReady among them, reads "not ready".
    default:
      return "not ready";
  }
}

std::string Run(TRakuBase& r, const std::vector<std::string>& w) {
  if (w.empty()) throw MciError{Msg::MciUnknownCommand, ""};
  std::string verb = Lower(w[0]);
  MediaPlayer& p = PlayerOf(r);
  // The device a command names: the open file or its alias.
  auto requireDevice = [&](std::size_t i) {
    if (i >= w.size()) throw MciError{Msg::MciBadParameter, ""};
    // Accepts the alias in any case, the path exactly as opened, or a name that FindFileForReading
    // resolves to that path. With nothing open, every name fails as not open.
    bool named = p.mode != PlayerMode::NotReady &&
                 (Lower(w[i]) == Lower(p.alias) || w[i] == p.openPath || FindFileForReading(r, w[i]) == p.openPath);
    if (!named) throw MciError{Msg::MciNotOpen, ""};
  };
  if (verb == "open") {
    if (w.size() < 2) throw MciError{Msg::MciBadParameter, ""};
    std::string alias;
    // type and alias each take the following word, and the type is discarded. wait, notify and
    // shareable are ignored, and a type or alias with no word after it fails as a bad parameter.
    for (std::size_t i = 2; i < w.size(); ++i) {
      std::string opt = Lower(w[i]);
      if ((opt == "type" || opt == "alias") && i + 1 < w.size()) {
        if (opt == "alias") alias = w[i + 1];
        ++i;
      } else if (opt != "wait" && opt != "notify" && opt != "shareable") {
        throw MciError{Msg::MciBadParameter, ""};
      }
    }
    std::string path = w[1].find(':') == std::string::npos ? FindFileOrPacked(r, w[1]) : w[1];
    std::string why;
    if (!FileExists(path) || !OpenMedia(r, path, why)) throw MciError{Msg::MciCannotOpen, Utf8ToSjis(why)};
    // Stored only after the open succeeded; an open without an alias leaves the player with none.
    p.alias = alias;
    return "";
  }
  if (verb == "close") {
    // close all needs no device, so it succeeds even with nothing open.
    if (w.size() >= 2 && Lower(w[1]) == "all") {
      CloseMedia(r);
      return "";
    }
    requireDevice(1);
    CloseMedia(r);
    return "";
  }
  if (verb == "play") {
    requireDevice(1);
    bool wait = false;
    for (std::size_t i = 2; i < w.size(); ++i) {
      std::string opt = Lower(w[i]);
      if (opt == "wait") {
        wait = true;
      } else if (opt == "repeat") {
        // These are the same fields that PlayFile in media_commands sets for a repeated file.
        p.repeat = true;
        p.notify = true;
        p.fileName = p.openPath;
      } else if (opt != "notify") {
        throw MciError{Msg::MciBadParameter, ""};
      }
    }
    std::string why;
    if (!PlayMedia(r, why)) throw MciError{Msg::MciCannotOpen, Utf8ToSjis(why)};
    // With wait, the command blocks in 20 ms steps until the music stops, r.Closed is set or a
    // stop is requested; a waveform channel is not waited for.
    while (wait && AudioOf(r).MusicPlaying() && !r.Closed && !r.StopRequested)
      r.host.WaitForActivity(std::chrono::milliseconds(20));
    if (wait) p.mode = PlayerMode::Stopped;
    return "";
  }
  if (verb == "stop" || verb == "pause" || verb == "resume") {
    requireDevice(1);
    std::string why;
    if (verb == "stop")
      StopMedia(r);
    else if (verb == "pause")
      PauseMedia(r);
    else if (p.mode == PlayerMode::Paused && !PlayMedia(r, why))
      throw MciError{Msg::MciCannotOpen, Utf8ToSjis(why)};
    return "";
  }
  if (verb == "status") {
    requireDevice(1);
    if (w.size() < 3) throw MciError{Msg::MciBadParameter, ""};
    std::string item = Lower(w[2]);
    if (item == "mode") return ModeWord(p.mode);
    if (item == "length") return std::to_string(MediaLengthMs(r));
    // For example, status m length replies with the length in milliseconds as decimal text.
    if (item == "position") return std::to_string(MediaPositionMs(r));
    throw MciError{Msg::MciBadParameter, ""};
  }
  // Any other verb, such as seek or set, is an unknown command.
  throw MciError{Msg::MciUnknownCommand, ""};
}

}  // namespace

std::string SendMciCommand(TRakuBase& r, const std::string& command) {
  std::string reply;
  try {
    reply = Run(r, Words(command));
  } catch (const MciError& e) {
    reply = Text(Msg::MciError, {RawText(e.id) + e.detail});
  }
  // Successful replies are empty except for status; the 512-byte limit also cuts a long error
  // text.
  if (reply.size() > 512) reply.resize(512);
  return reply;
}

}  // namespace raku
