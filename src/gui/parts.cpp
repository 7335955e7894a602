/*
 * Holds each interpreter's part records by number, starting with the main window as part 0;
 * removing a part moves its record to the waiting list instead of freeing it.
 */
#include "gui/parts.h"

#include "base/encoding.h"
#include "core/raku.h"

namespace raku {

TObjList::TObjList() { Add(Sj("母艦"), kPartForm); }

TObjNode& TObjList::Add(std::string name, int kind) {
  auto part = std::make_unique<TObjNode>();
  part->name = std::move(name);
  part->kind = kind;
  part->number = Count();
  parts_.push_back(std::move(part));
  return *parts_.back();
}

TObjNode* TObjList::At(int number) const {
  if (number < 0 || number >= Count()) return nullptr;
  return parts_[number].get();
}

TObjNode* TObjList::Find(const std::string& name) const {
  for (const auto& p : parts_)
    if (p && p->name == name) return p.get();
  return nullptr;
}

void TObjList::Remove(int number) {
  // Part 0 can never be removed. The emptied slot stays null, so At returns null, Find skips it
  // and later numbers keep their places.
  if (number > 0 && number < Count() && parts_[number]) waiting_.push_back(std::move(parts_[number]));
}

TObjList& PartsOf(TRakuBase& r) { return r.FamilyState<TObjList>(); }

}  // namespace raku
