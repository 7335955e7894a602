// Control frames and the frame stack with its levels.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/dictionary.h"
#include "core/plan_cache.h"

namespace raku {

enum FrameKind : std::uint8_t {
  FrameIf = 0,      // a chosen block of もし, or the then-block of ?
  FrameElse = 1,    // the else-block of ?
  FrameFor = 2,     // 繰り返す
  FrameTimes = 3,   // 回
  FrameCall = 4,    // a call of a label
  FrameEvent = 5,   // an event that interrupted running code
  FrameEach = 6,    // 反復
  FrameCase = 8,    // a matching choice of 条件分岐
  FrameWhile = 9,   // ループ
  FrameLocal = 10,  // ここから
};

// The name of a source file, as the running code and its frames keep it.
// Every call saves and restores it, so a name is one text kept for the
// whole run (a run meets few names), and a copy is a pointer to it.
class SourceFileName {
 public:
  SourceFileName() = default;
  SourceFileName(const std::string& name) { Set(name); }  // NOLINT: used as a text
  SourceFileName(const char* name) { Set(name); }         // NOLINT
  SourceFileName& operator=(const std::string& name) {
    Set(name);
    return *this;
  }
  SourceFileName& operator=(const char* name) {
    Set(name);
    return *this;
  }
  operator const std::string&() const { return Text(); }  // NOLINT
  operator std::string_view() const { return Text(); }    // NOLINT
  const std::string& Text() const {
    static const std::string empty;
    return text_ ? *text_ : empty;
  }
  bool empty() const { return !text_; }
  void clear() { text_ = nullptr; }
  // One text per name: equal names are the same text.
  friend bool operator==(const SourceFileName& a, const SourceFileName& b) { return a.text_ == b.text_; }

 private:
  void Set(std::string_view name) {
    if (text_ && *text_ == name) return;
    text_ = name.empty() ? nullptr : Kept(name);
  }
  // The one text kept for `name`.
  static const std::string* Kept(std::string_view name);
  const std::string* text_ = nullptr;
};

// それ and そ (value and type) as an event found them when it interrupted
// running code; they are given back when the event returns.
struct InterruptedResults {
  std::string result, resultType, that, thatType;
  // そ may denote a part: its word kind and part number come back too.
  std::uint8_t thatKind = 3;
  std::int32_t thatTag = 0;
};

struct TRunControl {
  const char* ReturnPos = nullptr;
  const char* ExitPos = nullptr;
  std::int64_t Counter = 0;
  std::int64_t Limit = 0;
  std::uint8_t Kind = FrameIf;
  // The block's text; Cur points into it while the block runs. Shared so
  // that copying a frame never moves the text under Cur.
  std::shared_ptr<const std::string> Body;
  SourceFileName FileName;
  std::string Condition;
  // 反復: the elements. 繰り返す: the counter variable's name.
  std::shared_ptr<std::vector<std::string>> Items;
  std::string CounterName;
  THashRaku::Remembered CounterLookup;  // the counter, while the name means it
  // The frame opened a local scope (calls; events that opened one).
  bool OwnsScope = false;
  // 0-based source lines of the body's first line and of the place where
  // execution goes on afterwards, for messages about one-line bodies.
  int StartLine = 0;
  int ExitLine = 0;
  // The line break a body begins with, read on its first repeated pass
  // (the body's text is the frame's own and never changes).
  KeptLineBreak BodyBreak;
  // Names this run of the block, from its first push on: the same body text
  // can serve several runs (one after another, or nested in calls).
  std::uint64_t Serial = 0;
  // An event frame: what the interrupted code had in それ and そ.
  std::shared_ptr<const InterruptedResults> Interrupted;
  // An event frame of a GUI part: that part's number (-1 otherwise), so a
  // destroyed part is freed only once none of its handlers runs.
  int Part = -1;

  bool HasBody() const { return Body && !Body->empty(); }
};

class TRunControlStack {
 public:
  // Pushes a frame (a new run of its block unless it names one already)
  // and gives the frame as it stands on the stack.
  TRunControl& Push(TRunControl&& f) {
    current_.push_back(std::move(f));
    return Named(current_.back());
  }
  TRunControl& Push(const TRunControl& f) {
    current_.push_back(f);
    return Named(current_.back());
  }
  bool Pop(TRunControl& out);
  const TRunControl* Peek(std::size_t i) const { return i < current_.size() ? &current_[i] : nullptr; }
  TRunControl* Top() { return current_.empty() ? nullptr : &current_.back(); }
  // Drops the top frame (there must be one).
  void DropTop() { current_.pop_back(); }
  std::size_t Count() const { return current_.size(); }
  void Clear() { current_.clear(); }
  void PushLevel();
  void PopLevel();
  void ClearAll();
  std::size_t LevelCount() const { return saved_.size(); }
  // Frames of the current level, bottom first.
  const std::vector<TRunControl>& Frames() const { return current_; }
  // The saved levels, oldest first.
  const std::vector<std::vector<TRunControl>>& SavedLevels() const { return saved_; }
  // The frame of that serial, in any level; null once it has ended.
  const TRunControl* FindSerial(std::uint64_t serial) const;

 private:
  TRunControl& Named(TRunControl& f) {
    if (f.Serial == 0) f.Serial = ++lastSerial_;
    return f;
  }

  std::vector<TRunControl> current_;
  std::vector<std::vector<TRunControl>> saved_;
  // Emptied levels kept with their room: every call opens a level.
  std::vector<std::vector<TRunControl>> spare_;
  std::uint64_t lastSerial_ = 0;
};

}  // namespace raku
