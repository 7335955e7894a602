// The GUI parts as a model: a record per part, kept in a list by part
// number. Part 0 is the main window (母艦). The commands change the model; a
// window host realises each part as a control of its toolkit and is told
// of changes through core/host.h, the console host keeps the model alone,
// so every property round-trips the same in both.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace raku {

// The kinds, numbered as scripts see them through 種類.
enum PartKind {
  kPartButton = 0,
  kPartForm = 7,
  kPartMenu = 13,
  kPartPopup = 23,
};
constexpr int kPartKinds = 24;
constexpr int kEventSlots = 11;

// One part: its name as written at creation, kind, number, pocket text and
// event slots (a slot's handler text when it is inline program text; its
// start position when bound).
struct TObjNode {
  std::string name;
  int kind = 0;
  int number = 0;
  std::string pocket;
  std::array<std::string, kEventSlots> eventTexts;
  std::array<const char*, kEventSlots> eventPositions{};
};

class TObjList {
 public:
  // Starts with part 0, the main window, of kind フォーム.
  TObjList();
  // Appends a part with the next number (numbers are never reused).
  TObjNode& Add(std::string name, int kind);
  // The part of this number; null for an emptied entry or beyond the end.
  TObjNode* At(int number) const;
  // The first part whose name is exactly this one.
  TObjNode* Find(const std::string& name) const;
  // Empties the entry of a destroyed part; its number stays taken.
  void Remove(int number);
  int Count() const { return static_cast<int>(parts_.size()); }

 private:
  std::vector<std::unique_ptr<TObjNode>> parts_;
};

class TRakuBase;
TObjList& PartsOf(TRakuBase& r);

}  // namespace raku
