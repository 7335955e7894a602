// What the engine made from the text at one place (a statement's plan, a
// block's frame, a kept argument list), found by the address of the place.
//
// Every statement looks itself up here, so a lookup is a multiply, a shift
// and a short walk of one array (open addressing, linear probing; no
// division, no node per entry). An entry's address stays the same while it
// is in the table.
//
// A plan may run code that fills the table, drops the entry it is running
// from (its text was replaced by a new one at the same address) or clears
// the whole table. While a Hold is alive no entry is freed: dropped entries
// wait until the last Hold ends, so the code holding one may go on reading
// its entry.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace raku {

template <typename T>
class PlaceTable {
 public:
  class Hold {
   public:
    explicit Hold(PlaceTable& table) : table_(table) { ++table_.holds_; }
    ~Hold() {
      if (--table_.holds_ == 0 && !table_.dropped_.empty()) table_.dropped_.clear();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    PlaceTable& table_;
  };

  // The entry made for `place`, or null.
  T* Find(const char* place) const {
    if (count_ == 0) return nullptr;
    for (std::size_t i = Home(place);; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.place == place) return slot.value.get();
      if (!slot.place) return nullptr;
    }
  }

  // Sets the entry for `place` (dropping one it had) and gives it.
  T& Put(const char* place, std::unique_ptr<T> value) {
    if (!slots_.empty()) {
      for (std::size_t i = Home(place);; i = (i + 1) & mask_) {
        Slot& slot = slots_[i];
        if (slot.place == place) {
          Drop(std::move(slot.value));
          slot.value = std::move(value);
          return *slot.value;
        }
        if (!slot.place) break;
      }
    }
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    std::size_t i = Home(place);
    while (slots_[i].place) i = (i + 1) & mask_;
    slots_[i].place = place;
    slots_[i].value = std::move(value);
    ++count_;
    return *slots_[i].value;
  }

  // The entry for `place`, made empty (T()) when there is none.
  T& At(const char* place) {
    if (T* found = Find(place)) return *found;
    return Put(place, std::make_unique<T>());
  }

  void Erase(const char* place) {
    if (count_ == 0) return;
    std::size_t hole = Home(place);
    for (;; hole = (hole + 1) & mask_) {
      if (!slots_[hole].place) return;
      if (slots_[hole].place == place) break;
    }
    Drop(std::move(slots_[hole].value));
    slots_[hole].place = nullptr;
    --count_;
    // Entries after the hole that could live in it move back, so that a
    // walk from any entry's home reaches it before an empty place.
    for (std::size_t i = (hole + 1) & mask_; slots_[i].place; i = (i + 1) & mask_) {
      std::size_t home = Home(slots_[i].place);
      bool movable = hole <= i ? (home <= hole || home > i) : (home <= hole && home > i);
      if (!movable) continue;
      slots_[hole] = std::move(slots_[i]);
      slots_[i].place = nullptr;
      hole = i;
    }
  }

  void Clear() {
    for (Slot& slot : slots_)
      if (slot.place) Drop(std::move(slot.value));
    slots_.clear();
    mask_ = 0;
    shift_ = 64;
    count_ = 0;
  }

  std::size_t Size() const { return count_; }
  // Counts every entry dropped from now on (replaced, erased or cleared)
  // in `*counter`, which outlives the table: a pointer to an entry taken at
  // one count is alive while the count stays.
  void CountDropsIn(std::uint64_t* counter) { drops_ = counter; }

 private:
  struct Slot {
    const char* place = nullptr;
    std::unique_ptr<T> value;
  };

  std::size_t Home(const char* place) const {
    // Fibonacci hashing: the high bits of the product depend on every bit
    // of the address, aligned or not.
    auto bits = reinterpret_cast<std::uintptr_t>(place);
    return static_cast<std::size_t>((static_cast<std::uint64_t>(bits) * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    std::size_t size = old.empty() ? 16 : old.size() * 2;
    slots_ = std::vector<Slot>(size);
    mask_ = size - 1;
    shift_ = 64;
    for (std::size_t s = size; s > 1; s >>= 1) --shift_;
    for (Slot& slot : old) {
      if (!slot.place) continue;
      std::size_t i = Home(slot.place);
      while (slots_[i].place) i = (i + 1) & mask_;
      slots_[i] = std::move(slot);
    }
  }

  void Drop(std::unique_ptr<T> value) {
    if (drops_) ++*drops_;
    if (holds_ > 0 && value) dropped_.push_back(std::move(value));
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  int shift_ = 64;
  std::size_t count_ = 0;
  int holds_ = 0;
  std::uint64_t* drops_ = nullptr;
  std::vector<std::unique_ptr<T>> dropped_;
};

}  // namespace raku
