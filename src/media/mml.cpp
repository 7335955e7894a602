/*
 * Compiles MML text into timed MIDI events, writes them as a format-0 Standard MIDI File, and
 * measures how long they play. MmlReader walks the text once with a cursor, keeping the current
 * tick, octave, volume and default length. It pushes note-on and note-off pairs plus tempo meta
 * events, then sorts them by tick at the end. StandardMidiFile turns the ticks into
 * variable-length deltas between consecutive events, and MidiDurationMs sums those deltas under
 * the tempo in force.
 */
#include "media/mml.h"

#include <algorithm>
#include <cctype>

#include "base/sjis.h"
#include "core/errors.h"

namespace raku {

namespace {

class MmlReader {
 public:
  MmlReader(const std::string& text, std::vector<MidiEvent>& events) : text_(text), events_(events) {}

  bool Run(std::string& why) {
    // Every result starts with a 120 bpm tempo and a programme change to piano, both at tick 0.
    Meta(0, 0x51, Tempo(120));
    events_.push_back({0, {0xC0, 0x00}});  // piano
    while (Skip()) {
      std::size_t at = pos_;
      // Letters are matched in lower case, so C and c are the same note.
      char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text_[pos_++])));
      if (std::string_view("cdefgab").find(c) != std::string_view::npos) {
        if (!Note(c, why)) return false;
      } else if (c == 'r') {
        long ticks;
        if (!Length(ticks, why)) return false;
        tick_ += ticks;
      } else if (c == 'o') {
        long n;
        if (!Number(n, 0, 8, why)) return false;
        // n is -1 when no digit follows, which leaves the octave as it was.
        if (n >= 0) octave_ = static_cast<int>(n);
      } else if (c == '>' || c == '<') {
        octave_ = std::clamp(octave_ + (c == '>' ? 1 : -1), 0, 8);
      } else if (c == 't') {
        long n;
        if (!Number(n, 1, 999, why)) return false;
        if (n >= 0) Meta(tick_, 0x51, Tempo(static_cast<int>(n)));
      } else if (c == 'v') {
        long n;
        if (!Number(n, 0, 15, why)) return false;
        if (n >= 0) volume_ = static_cast<int>(n);
      } else if (c == 'l') {
        long ticks;
        if (!LengthNumber(ticks, why)) return false;
        // Only a written number or dots change the default length; a bare l keeps it.
        if (ticks > 0) defaultTicks_ = ticks;
      } else {
        pos_ = at;
        return Unknown(why);
      }
    }
    // Each note-off is pushed ahead of its time, so events are out of order until this sort;
    // stable_sort keeps insertion order among equal keys.
    std::stable_sort(events_.begin(), events_.end(), [](const MidiEvent& a, const MidiEvent& b) {
      // At one tick, notes end before the next ones start.
      return a.tick < b.tick || (a.tick == b.tick && Order(a) < Order(b));
    });
    return true;
  }

 private:
  static int Order(const MidiEvent& e) {
    // Meta events and programme changes sort first, note-offs next and note-ons last, so a note
    // ending and a note starting on the same key at one tick don't cut each other off.
    if (e.bytes[0] == 0xFF || (e.bytes[0] & 0xF0) == 0xC0) return 0;
    return (e.bytes[0] & 0xF0) == 0x80 ? 1 : 2;
  }

  static std::vector<std::uint8_t> Tempo(int bpm) {
    // Gives microseconds per quarter note as three big-endian bytes; 120 bpm gives 60000000 / 120
    // = 500000.
    std::uint32_t us = 60000000u / static_cast<std::uint32_t>(bpm);
    return {static_cast<std::uint8_t>(us >> 16), static_cast<std::uint8_t>(us >> 8), static_cast<std::uint8_t>(us)};
  }

  void Meta(std::uint32_t tick, std::uint8_t type, const std::vector<std::uint8_t>& data) {
    MidiEvent e{tick, {0xFF, type, static_cast<std::uint8_t>(data.size())}};
    e.bytes.insert(e.bytes.end(), data.begin(), data.end());
    events_.push_back(std::move(e));
  }

  // Moves over blanks; false at the end of the text.
  bool Skip() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' ||
                                   text_[pos_] == '\n' || text_[pos_] == '|'))
      ++pos_;
    return pos_ < text_.size();
  }

  // The 1-based character number of pos_ and the character there.
  bool Unknown(std::string& why) {
    std::size_t chars = 0, i = 0;
    // Positions count characters rather than bytes, stepping by CharLen so a double-byte character
    // counts once.
    while (i < pos_) {
      i += CharLen(text_, i);
      ++chars;
    }
    why = Text(Msg::MmlUnknownLetter, {std::to_string(chars + 1), text_.substr(pos_, CharLen(text_, pos_))});
    return false;
  }

  bool BadNumber(std::size_t at, std::string& why) {
    std::size_t chars = 0, i = 0;
    while (i < at) {
      i += CharLen(text_, i);
      ++chars;
    }
    why = Text(Msg::MmlBadNumber, {std::to_string(chars + 1)});
    return false;
  }

  // A number in [low, high], or -1 when none is written.
  bool Number(long& n, long low, long high, std::string& why) {
    std::size_t at = pos_;
    n = -1;
    if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_]))) return true;
    n = 0;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      n = n * 10 + (text_[pos_++] - '0');
      // The cap stops a long run of digits before it overflows; every caller's upper bound is
      // below it.
      if (n > 100000) return BadNumber(at, why);
    }
    if (n < low || n > high) return BadNumber(at, why);
    return true;
  }

  // A written length with its dots in ticks; 0 when none is written.
  bool LengthNumber(long& ticks, std::string& why) {
    long n;
    if (!Number(n, 1, 192, why)) return false;
    // A length n is a 1/n note: 4 gives 4 * 480 / 4 = 480 ticks, and 8 gives 240.
    ticks = n > 0 ? 4 * kTicksPerQuarter / n : 0;
    long add = ticks > 0 ? ticks : defaultTicks_;
    bool dotted = false;
    while (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      // Each dot adds half the previous addition: "4." is 480 + 240 = 720, and with l8 a bare "."
      // is 240 + 120 = 360.
      if (!dotted && ticks == 0) ticks = defaultTicks_;
      dotted = true;
      add /= 2;
      ticks += add;
    }
    return true;
  }

  // A note's or rest's length, ties included.
  bool Length(long& ticks, std::string& why) {
    if (!LengthNumber(ticks, why)) return false;
    if (ticks == 0) ticks = defaultTicks_;
    // Each & adds another length; a tie with no number adds the default length.
    while (Skip() && text_[pos_] == '&') {
      ++pos_;
      Skip();
      // The tied note's letter and accidentals may be written again.
      if (pos_ < text_.size() && std::string_view("cdefgabCDEFGAB").find(text_[pos_]) != std::string_view::npos) {
        // The repeated letter is skipped, not checked against the tied note.
        ++pos_;
        while (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '#' || text_[pos_] == '-')) ++pos_;
      }
      long more;
      if (!LengthNumber(more, why)) return false;
      ticks += more ? more : defaultTicks_;
    }
    return true;
  }

  bool Note(char letter, std::string& why) {
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    // In octave 4, c is 12 * 5 + 0 = 60. Each sharp raises and each flat lowers the key by a
    // semitone, and the key is clamped to MIDI's 0-127.
    int key = 12 * (octave_ + 1) + kSemitone[letter - 'a'];
    while (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '#' || text_[pos_] == '-'))
      key += text_[pos_++] == '-' ? -1 : 1;
    key = std::clamp(key, 0, 127);
    long ticks;
    if (!Length(ticks, why)) return false;
    // Volume 0-15 is scaled to velocity: v8 gives 8 * 127 / 15 = 67, and v15 gives 127.
    auto velocity = static_cast<std::uint8_t>(volume_ * 127 / 15);
    events_.push_back({tick_, {0x90, static_cast<std::uint8_t>(key), velocity}});
    events_.push_back({static_cast<std::uint32_t>(tick_ + ticks), {0x80, static_cast<std::uint8_t>(key), 0}});
    tick_ += ticks;
    return true;
  }

  const std::string& text_;
  std::vector<MidiEvent>& events_;
  std::size_t pos_ = 0;
  std::uint32_t tick_ = 0;
  int octave_ = 4, volume_ = 8;
  long defaultTicks_ = kTicksPerQuarter;
};

void PutVarLen(std::string& out, std::uint32_t v) {
  // Writes seven bits per byte, most significant first, with the high bit set on every byte but
  // the last: 200 is written as 0x81 0x48.
  std::uint8_t buf[5];
  int n = 0;
  buf[n++] = v & 0x7F;
  while (v >>= 7) buf[n++] = static_cast<std::uint8_t>((v & 0x7F) | 0x80);
  while (n) out += static_cast<char>(buf[--n]);
}

void Put32(std::string& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>(v >> s & 0xFF);
}

}  // namespace

bool MmlToEvents(const std::string& mml, std::vector<MidiEvent>& events, std::string& why) {
  events.clear();
  return MmlReader(mml, events).Run(why);
}

std::string StandardMidiFile(const std::vector<MidiEvent>& events) {
  std::string track;
  std::uint32_t last = 0;
  for (const auto& e : events) {
    PutVarLen(track, e.tick - last);
    last = e.tick;
    track.append(e.bytes.begin(), e.bytes.end());
  }
  PutVarLen(track, 0);
  // The track ends with the end-of-track meta event at delta 0.
  track += "\xFF\x2F";
  track += '\0';
  std::string out = "MThd";
  Put32(out, 6);
  out += std::string("\0\0\0\1", 4);  // format 0, one track
  // The division field holds ticks per quarter note, big-endian.
  out += static_cast<char>(kTicksPerQuarter >> 8);
  out += static_cast<char>(kTicksPerQuarter & 0xFF);
  out += "MTrk";
  Put32(out, static_cast<std::uint32_t>(track.size()));
  return out + track;
}

long MidiDurationMs(const std::vector<MidiEvent>& events) {
  double ms = 0, usPerQuarter = 500000;
  std::uint32_t last = 0;
  for (const auto& e : events) {
    // Each delta is timed at the tempo before the event, and a tempo event takes effect only for
    // what follows: 480 ticks at 500000 us add 500 ms.
    ms += (e.tick - last) * usPerQuarter / kTicksPerQuarter / 1000.0;
    last = e.tick;
    // Only a tempo meta event carrying its three data bytes is recognised.
    if (e.bytes.size() == 6 && e.bytes[0] == 0xFF && e.bytes[1] == 0x51)
      usPerQuarter = e.bytes[3] << 16 | e.bytes[4] << 8 | e.bytes[5];
  }
  // Rounded to the nearest millisecond.
  return static_cast<long>(ms + 0.5);
}

}  // namespace raku
