/*
 * Keeps each source file name once in a process-wide set guarded by a mutex, and implements the
 * frame stack's levels. PushLevel parks the current frames in saved_ and goes on with an empty
 * vector, reused from spare_ when there is one; PopLevel brings the parked frames back and keeps
 * the emptied vector as a spare.
 */
#include <mutex>
#include <unordered_set>

#include "core/engine.h"

namespace raku {

const std::string* SourceFileName::Kept(std::string_view name) {
  // Elements of a node-based set stay where they are while it grows.
  static std::mutex lock;
  static std::unordered_set<std::string> names;
  std::lock_guard<std::mutex> hold(lock);
  // A duplicate name finds the element already there, so equal names share one pointer.
  return &*names.emplace(name).first;
}

bool TRunControlStack::Pop(TRunControl& out) {
  if (current_.empty()) return false;
  out = std::move(current_.back());
  current_.pop_back();
  return true;
}

void TRunControlStack::PushLevel() {
  saved_.push_back(std::move(current_));
  current_.clear();
  if (!spare_.empty()) {
    current_.swap(spare_.back());
    spare_.pop_back();
  }
}

void TRunControlStack::PopLevel() {
  current_.clear();
  if (saved_.empty()) return;
  constexpr std::size_t kMaxSpare = 64;
  // At most 64 spare vectors are kept; past that the emptied one is simply freed.
  if (spare_.size() < kMaxSpare) spare_.push_back(std::move(current_));
  current_ = std::move(saved_.back());
  saved_.pop_back();
}

const TRunControl* TRunControlStack::FindSerial(std::uint64_t serial) const {
  for (const auto& f : current_)
    if (f.Serial == serial) return &f;
  for (const auto& level : saved_)
    for (const auto& f : level)
      if (f.Serial == serial) return &f;
  return nullptr;
}

void TRunControlStack::ClearAll() {
  saved_.clear();
  current_.clear();
}

}  // namespace raku
