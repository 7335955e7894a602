// Which words of a statement fill a command's slots. Each slot, from the
// last to the first, takes the nearest word (from the end) whose particle it
// accepts; the particle is then dropped from the word. Words no slot took
// stay in front of the bound ones.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace raku {

struct SlotBinding {
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> source;    // per slot: the index of its word
  std::vector<std::size_t> strip;     // per slot: bytes of particle to drop
  std::vector<std::size_t> leftover;  // words no slot took, in their order
  std::size_t missing = kNone;        // the slot no word could fill
};

// `loose`: words bind by position (a call in the name(...) form), and a
// particle is dropped only when the word carries one the slot accepts.
SlotBinding BindSlots(const std::vector<std::string>& particles, const std::vector<std::string>& words, bool loose);

// The particles that a slot accepts in place of its own.
bool ParticleMatches(std::string_view word, const std::string& slot);

// The bytes of particle dropped from a word bound to a slot: the slot's
// particle (or an accepted one of the same length).
inline std::size_t ParticleBytesToDrop(std::string_view word, const std::string& slot, bool loose) {
  if (slot.empty() || word.size() < slot.size()) return 0;
  return !loose || ParticleMatches(word, slot) ? slot.size() : 0;
}

}  // namespace raku
