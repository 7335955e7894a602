// Text music (MML) to a Standard MIDI File. The dialect: notes c d e f g a b
// (either case) with sharps + or # and flats -, a length after a note (1 a
// whole note, 4 a quarter...) and dots; r rests; & ties the next length (or
// note) to the note before; o sets the octave (0-8), > and < raise and lower
// it; t tempo (quarter notes a minute), v volume (0-15), l the default
// length. Defaults: o4, t120, l4, v8. Blanks and line breaks are ignored.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace raku {

inline constexpr int kTicksPerQuarter = 480;

struct MidiEvent {
  std::uint32_t tick = 0;           // from the start
  std::vector<std::uint8_t> bytes;  // a channel message or a meta event (FF type len data)
};

// The events of the music in time order (tempo, programme, notes on and
// off); false with the reason (Shift-JIS) for an unknown letter or a number
// out of range. The text is Shift-JIS; a double-byte character is unknown.
bool MmlToEvents(const std::string& mml, std::vector<MidiEvent>& events, std::string& why);
// The bytes of a format-0 Standard MIDI File holding the events.
std::string StandardMidiFile(const std::vector<MidiEvent>& events);
// How long the events play, in milliseconds (tempo changes included).
long MidiDurationMs(const std::vector<MidiEvent>& events);

}  // namespace raku
