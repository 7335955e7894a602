// The MML converter: text to MIDI events, as a table.
#include "media/mml.h"

#include <gtest/gtest.h>

#include "base/encoding.h"

namespace raku {
namespace {

// The notes as "key@tick+length/velocity", in order.
std::string Notes(const std::vector<MidiEvent>& events) {
  // Pairs each note-off with the first still-open note-on of the same key. open and velocities are
  // parallel and are erased together. Notes are written in the order they end.
  std::string out;
  std::vector<std::pair<int, std::uint32_t>> open;  // key, start, velocity
  std::vector<int> velocities;
  for (const auto& e : events) {
    // Only the high nibble of the status byte is tested, so the channel is ignored. A note-on with
    // velocity 0 still counts as a note-on here, which the "v0" case relies on.
    if ((e.bytes[0] & 0xF0) == 0x90) {
      open.emplace_back(e.bytes[1], e.tick);
      velocities.push_back(e.bytes[2]);
    } else if ((e.bytes[0] & 0xF0) == 0x80) {
      for (std::size_t i = 0; i < open.size(); ++i)
        if (open[i].first == e.bytes[1]) {
          if (!out.empty()) out += ' ';
          out += std::to_string(open[i].first) + "@" + std::to_string(open[i].second) + "+" +
                 std::to_string(e.tick - open[i].second) + "/" + std::to_string(velocities[i]);
          open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
          velocities.erase(velocities.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
    }
  }
  return out;
}

// A quarter note is 480 ticks here. "c1" is 1920 ticks, "c4." is 480 + 240 = 720, and "c8.." is
// 240 + 120 + 60 = 420.
TEST(Mml, TextToNotes) {
  struct Case {
    const char* mml;
    const char* notes;
  } cases[] = {
      {"c", "60@0+480/67"},                  // o4, l4, v8
      {"C D", "60@0+480/67 62@480+480/67"},  // either case, blanks ignored
      {"c+ d# e- b-", "61@0+480/67 63@480+480/67 63@960+480/67 70@1440+480/67"},
      {"c8 c2 c1 c16", "60@0+240/67 60@240+960/67 60@1200+1920/67 60@3120+120/67"},
      {"c4. c8..", "60@0+720/67 60@720+420/67"},  // dots add halves
      {"l8 c d", "60@0+240/67 62@240+240/67"},
      {"l8. c", "60@0+360/67"},
      {"c r d r8 e", "60@0+480/67 62@960+480/67 64@1680+480/67"},
      {"c4&c8 d&8", "60@0+720/67 62@720+720/67"},  // ties, with or without the letter
      {"o5 c > c < < c", "72@0+480/67 84@480+480/67 60@960+480/67"},
      {"o0 c o8 b", "12@0+480/67 119@480+480/67"},
      {"v15 c v0 d v4 e", "60@0+480/127 62@480+480/0 64@960+480/33"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::vector<MidiEvent> events;
    std::string why;
    ASSERT_TRUE(MmlToEvents(c.mml, events, why)) << c.mml;
    EXPECT_EQ(Notes(events), c.notes) << c.mml;
  }
}

// The default tempo gives 500 ms per quarter, so "cdef" takes 2000 ms. "c t60 c" takes 500 + 1000
// = 1500 ms because the change applies only after it. Eight eighths also make 2000 ms.
TEST(Mml, TempoSetsTheDuration) {
  struct Case {
    const char* mml;
    long ms;
  } cases[] = {{"cdef", 2000}, {"t60 c", 1000}, {"t240 c1", 1000}, {"c t60 c", 1500}, {"l8 cdefgab>c", 2000}};
  for (const auto& c : cases) {
    std::vector<MidiEvent> events;
    std::string why;
    ASSERT_TRUE(MmlToEvents(c.mml, events, why)) << c.mml;
    EXPECT_EQ(MidiDurationMs(events), c.ms) << c.mml;
  }
}

// Positions count characters, not bytes. In "c あ" the character あ is third although it starts at
// byte 3 and takes two bytes. A bad number is reported where it begins, as with "9" in "o9 c".
TEST(Mml, UnknownLettersAndBadNumbersAreRefused) {
  struct Case {
    const char* mml;
    const char* reason;
  } cases[] = {
      {"cdx", "MMLの3文字目「x」は使えません。"},   {"c あ", "MMLの3文字目「あ」は使えません。"},
      {"o9 c", "MMLの2文字目の数値が範囲外です。"}, {"v16", "MMLの2文字目の数値が範囲外です。"},
      {"c0", "MMLの2文字目の数値が範囲外です。"},   {"t99999999999", "MMLの2文字目の数値が範囲外です。"},
  };
  for (const auto& c : cases) {
    std::vector<MidiEvent> events;
    std::string why;
    // The input is converted to Shift-JIS and the reason back to UTF-8, so the double-byte cases
    // are read as the converter sees them.
    EXPECT_FALSE(MmlToEvents(Utf8ToSjis(c.mml), events, why)) << c.mml;
    EXPECT_EQ(SjisToUtf8(why), c.reason) << c.mml;
  }
}

TEST(Mml, StandardMidiFileLayout) {
  std::vector<MidiEvent> events;
  std::string why;
  ASSERT_TRUE(MmlToEvents("c", events, why));
  std::string smf = StandardMidiFile(events);
  // The 22-byte minimum keeps the header reads and indexes 20 and 21 in range.
  ASSERT_GE(smf.size(), 22u);
  EXPECT_EQ(smf.substr(0, 4), "MThd");
  EXPECT_EQ(smf.substr(8, 6), std::string("\0\0\0\1\x01\xE0", 6));  // format 0, one track, 480 ticks
  EXPECT_EQ(smf.substr(14, 4), "MTrk");
  // Only the low two bytes of the big-endian four-byte track length are read, which is enough for
  // a one-note track.
  std::size_t length = static_cast<unsigned char>(smf[20]) << 8 | static_cast<unsigned char>(smf[21]);
  // The track length must account for every byte after the track header, so nothing trails the
  // track.
  EXPECT_EQ(smf.size(), 22 + length);
  // 480 is 3 × 128 + 96, which gives the variable-length bytes 0x83 0x60. These are followed by
  // note-off 0x80, key 0x3C and velocity 0.
  EXPECT_EQ(smf.substr(smf.size() - 3), std::string("\xFF\x2F\x00", 3));  // end of track
  // The note's end is 480 ticks after its start: a two-byte delta 0x83 0x60.
  EXPECT_NE(smf.find(std::string("\x83\x60\x80\x3C\x00", 5)), std::string::npos);
}

}  // namespace
}  // namespace raku
