// Argument binding by particle.
#include "core/binding.h"

#include "base/encoding.h"
#include "base/sjis.h"

namespace raku {

// A word fits a slot when it ends with the slot's own particle. Otherwise only these swaps are
// accepted: を for と or の, と or の for を, へ for に, and に for へ. For example, "机へ" fills a に slot.
bool ParticleMatches(std::string_view word, const std::string& slot) {
  // A slot with no particle accepts any word.
  if (slot.empty()) return true;
  if (EndsWithChar(word, slot)) return true;
  // The particles a slot accepts in place of its own are hiragana, all of
  // them two bytes led by 0x82: a word ending otherwise carries none.
  if (word.size() < 2 || static_cast<unsigned char>(word[word.size() - 2]) != 0x82) return false;
  static const std::string& to = Sj("と");
  static const std::string& no = Sj("の");
  static const std::string& wo = Sj("を");
  static const std::string& ni = Sj("に");
  static const std::string& he = Sj("へ");
  auto ends = [&](const std::string& p) { return EndsWithChar(word, p); };
  if (slot == to || slot == no) return ends(wo);
  if (slot == wo) return ends(to) || ends(no);
  if (slot == ni) return ends(he);
  if (slot == he) return ends(ni);
  return false;
}

// Slots are filled from the last to the first, each taking the nearest untaken fitting word from
// the end. For example, with particles {を, に} and words {"本を", "机に"}, slot 1 takes word 1 and slot
// 0 takes word 0.
SlotBinding BindSlots(const std::vector<std::string>& particles, const std::vector<std::string>& words, bool loose) {
  SlotBinding b;
  const std::size_t n = particles.size();
  b.source.assign(n, SlotBinding::kNone);
  b.strip.assign(n, 0);
  std::vector<bool> taken(words.size(), false);
  for (std::size_t slot = n; slot-- > 0;) {
    const std::string& particle = particles[slot];
    std::size_t found = SlotBinding::kNone;
    for (std::size_t i = words.size(); i-- > 0;) {
      if (taken[i]) continue;
      if (loose || ParticleMatches(words[i], particle)) {
        found = i;
        break;
      }
    }
    // Binding stops at the first slot that cannot be filled. The lower slots keep kNone, and
    // leftover stays empty.
    if (found == SlotBinding::kNone) {
      b.missing = slot;
      return b;
    }
    taken[found] = true;
    const std::string& w = words[found];
    // In loose mode a word binds whatever its ending, but a particle is stripped only when the
    // slot accepts it.
    b.strip[slot] = ParticleBytesToDrop(w, particle, loose);
    b.source[slot] = found;
  }
  // Leftover lists the untaken words in ascending index order.
  for (std::size_t i = 0; i < words.size(); ++i)
    if (!taken[i]) b.leftover.push_back(i);
  return b;
}

}  // namespace raku
