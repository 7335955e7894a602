// The word dictionary. Every name a script can use is a word (THashNode):
// commands, labels, variables, dictionaries, GUI parts, DLL functions.
// Scripts see the words of a THash in 256 buckets chosen by the byte sum of
// the name: bucket by bucket, and within a bucket in the order the words were
// added (a replaced word keeps its place). THash keeps the words in the order
// they were added and sorts them into their buckets when they are
// enumerated; an open-addressing index finds a word by its name.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace raku {

class THash;
class TCsvDb;
class TTableTwin;

enum WordKind : std::uint8_t {
  KindCommand = 0,
  KindLabel = 2,
  KindVariable = 3,
  KindObject = 4,
  KindDll = 5,
  KindDictionary = 6,
};

class THashNode {
 public:
  THashNode() = default;
  THashNode(std::string name, std::string args, std::string value, std::string info, std::int32_t tag,
            std::uint8_t kind, bool reserved);
  // A copy would share the kept table; CopyFrom copies what a script sees.
  THashNode(const THashNode&) = delete;
  THashNode& operator=(const THashNode&) = delete;
  THashNode(THashNode&&) noexcept;
  THashNode& operator=(THashNode&&) noexcept;
  ~THashNode();

  // A variable: kind 3, empty Args and Info.
  static std::unique_ptr<THashNode> Variable(std::string name, std::string value, std::int32_t level, bool reserved);

  // Copies every field except Name. A dictionary's entry table is shared.
  void CopyFrom(const THashNode* other);

  // The value's text. A table kept by element assignment (A#i=...) is
  // written out as text only when someone reads it.
  const std::string& Value() const {
    if (pendingText_ != kTextWritten) WritePendingText();
    return value_;
  }
  void SetValue(std::string value) {
    // Most words never keep a table (see Rare).
    if (rare_) DropTable();
    value_ = std::move(value);
    pendingText_ = kTextWritten;
    ForgetNumber();
  }
  // Sets the text by copying `value` into the text's own room (a short
  // result set at every pass needs no new text). `value` may view the text.
  void AssignValue(std::string_view value) {
    if (rare_) DropTable();
    const auto own = reinterpret_cast<std::uintptr_t>(value_.data());
    const auto from = reinterpret_cast<std::uintptr_t>(value.data());
    if (value.size() <= value_.size() && (from >= own + value_.capacity() || from + value.size() <= own)) {
      // No longer and no overlap: the bytes are copied and nothing else.
      value_.resize(value.size());
      char* to = value_.data();
      if (value.size() <= 16) {
        // A character or a few: a call of memcpy costs more than the copy.
        for (std::size_t i = 0; i < value.size(); ++i) to[i] = value[i];
      } else {
        std::memcpy(to, value.data(), value.size());
      }
    } else {
      value_.assign(value.data(), value.size());
    }
    pendingText_ = kTextWritten;
    ForgetNumber();
  }
  // Sets the text by swapping it with `value`, which receives the old
  // text's buffer (its contents are of no use to the caller).
  void SwapValue(std::string& value) {
    if (rare_) DropTable();
    value_.swap(value);
    pendingText_ = kTextWritten;
    ForgetNumber();
  }
  // For changes in place; the caller edits the text itself.
  std::string& MutableValue() {
    if (pendingText_ != kTextWritten || rare_) {
      Value();
      if (rare_) DropTable();
    }
    ForgetNumber();
    return value_;
  }
  // The value's text read as a number (ToNumber), kept beside the text until
  // the text changes, so a loop's counter is not read again at every use.
  long double NumberValue() const;
  // Sets the text together with the number it reads back as: `number` must
  // be what ToNumber(text) gives.
  void SetNumberValue(std::string text, long double number);
  // The whole number the value holds when it was set by SetWholeNumber, or
  // its text was read as a number and is plain digits (IsWholeNumberText),
  // and the text has not changed since: arithmetic on it needs no
  // conversion of a long double. The text is then that number's digits.
  bool KeptWholeNumber(std::int64_t& out) const {
    out = whole_;
    return wholeKept_;
  }
  // The same, reading the text as a number first when that was not done.
  bool WholeNumber(std::int64_t& out) const {
    if (!numberKept_) NumberValue();
    return KeptWholeNumber(out);
  }
  // Sets a whole number of fewer than 16 digits, whose text reads back as
  // itself. The digits are written only when someone reads the text: a
  // loop's counter or sum is mostly read as a number.
  void SetWholeNumber(std::int64_t number) {
    if (rare_) DropTable();
    // The number is read from whole_ (see NumberValue).
    numberKept_ = true;
    whole_ = number;
    wholeKept_ = true;
    pendingText_ = kTextFromNumber;
  }
  // The value is a whole number set by SetWholeNumber whose text nobody
  // has read since: its text is plain digits.
  bool HoldsUnwrittenWholeNumber() const { return pendingText_ == kTextFromNumber; }
  // The value read as a table, kept beside the text until the text changes,
  // so that A#i does not read the whole table again.
  const TCsvDb& Table() const;
  // Sets element A#row (the whole row, from its CSV text) or A#row#col,
  // with the same result as reading the text as a table, changing it and
  // writing it back.
  void SetRow(std::size_t row, const std::string& rowCsv);
  void SetCell(std::size_t col, std::size_t row, std::string value);
  // An element assignment that changed no element still rewrites the text.
  void RewriteTable();
  // The lines of a text still to be written from the kept table, read from
  // the table when each row is empty or one plain cell; false otherwise.
  bool LinesOfPendingTable(std::vector<std::string>& out) const;

  // Command: its argument pattern. Label: its parameter list. Otherwise empty.
  const std::string& Args() const;
  // Counts every change of any word's Args (SetArgs, a word moved onto
  // another): a check of a word's Args made at one count holds while the
  // count stays.
  static std::uint64_t ArgsChanges() { return argsChanges_; }
  // Becomes `other` (a word declared again takes the old one's place).
  void TakeOver(THashNode&& other) {
    ++argsChanges_;
    *this = std::move(other);
  }
  void SetArgs(std::string args);
  // Label: where its body begins in a preprocessed text.
  const char* Body() const { return rare_ ? rare_->body : nullptr; }
  void SetBody(const char* body);
  // Dictionary: its entry table (shared by words copied with 単語コピー);
  // null for every other word. SetDict(nullptr) drops it.
  const std::shared_ptr<THash>& Dict() const;
  void SetDict(std::shared_ptr<THash> dict);
  // GUI part, menu item, DLL entry point: owned elsewhere.
  void* Obj() const { return rare_ ? rare_->obj : nullptr; }
  void SetObj(void* obj);

  std::string Name;
  std::string Info;
  std::int32_t Tag = 0;
  std::uint8_t Kind = KindVariable;
  bool Reserved = false;

 private:
  // What only some words have: most words are plain variables and entries of
  // dictionaries, which need none of it, so it lives behind one pointer,
  // made on first use.
  struct Rare {
    Rare();
    ~Rare();
    std::string args;
    const char* body = nullptr;
    std::shared_ptr<THash> dict;
    void* obj = nullptr;
    // The value as a table (see Table).
    std::unique_ptr<TTableTwin> table;
  };
  Rare& MakeRare() const;
  void WritePendingText() const;
  void DropTable();
  void ForgetNumber() const {
    numberKept_ = false;
    wholeKept_ = false;
  }

  // Whether value_ holds the text, or it is still to be written from the
  // kept table (changed since) or from the kept whole number. (Declared
  // here, it fills the gap after Reserved.)
  enum : std::uint8_t { kTextWritten, kTextFromTable, kTextFromNumber };
  mutable std::uint8_t pendingText_ = kTextWritten;
  // The number value_ reads as (see NumberValue) is kept: as whole_ when it
  // is a whole number (see KeptWholeNumber), else in number_. One byte for
  // both flags.
  mutable bool numberKept_ : 1 = false;
  mutable bool wholeKept_ : 1 = false;
  // The number's bytes: a long double member would align the whole word to
  // 16 bytes and make every word (a dictionary of 100,000 entries has as
  // many) 16 bytes bigger.
  long double Number() const {
    long double x;
    std::memcpy(&x, number_, sizeof x);
    return x;
  }
  void SetNumber(long double x) const { std::memcpy(number_, &x, sizeof x); }
  mutable unsigned char number_[sizeof(long double)] = {};
  mutable std::unique_ptr<Rare> rare_;
  inline static std::uint64_t argsChanges_ = 0;
  mutable std::string value_;
  mutable std::int64_t whole_ = 0;
};

class THash {
 public:
  THash() = default;
  THash(const THash&) = delete;
  THash& operator=(const THash&) = delete;
  virtual ~THash() = default;

  static int Hash(std::string_view name);

  // Adds or replaces (in place) a word. Throws EPlain(ReservedWord) when the
  // name belongs to a reserved word; the node is then dropped.
  int Add(std::unique_ptr<THashNode> node);
  THashNode* Find(std::string_view name, bool normalise) const;
  int Delete(std::string_view name, bool normalise);
  void Clear();
  int Count() const { return count_; }
  std::vector<THashNode*> Nodes() const;
  std::string NamesText() const;
  std::string PairsText() const;
  void LoadPairs(std::string_view text);
  std::string ValueOf(std::string_view name, bool normalise) const;

 protected:
  // A word of this name was added, replaced or removed.
  virtual void NameChanged(std::string_view) {}
  // Every word was removed.
  virtual void AllNamesChanged() {}

 private:
  // One place of the index: the word's place in words_ plus one (0: empty)
  // and the hash of its name.
  struct Slot {
    std::uint32_t word = 0;
    std::uint32_t hash = 0;
  };
  static std::uint32_t IndexHash(std::string_view name);
  // The index place holding `name`, or kNoSlot.
  std::size_t FindSlot(std::string_view name, std::uint32_t hash) const;
  THashNode* FindExact(std::string_view name) const;
  bool DeleteExact(std::string_view name);
  // Rebuilds the index at `size` places (a power of two).
  void Rehash(std::size_t size);
  void Insert(Slot slot);
  void RemoveSlot(std::size_t slot);
  void Compact();
  static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

  // The words in the order they were added; a deleted word leaves an empty
  // place until empty places make up half of the list.
  std::vector<std::unique_ptr<THashNode>> words_;
  // Open addressing (Robin Hood, see FindSlot); its size is 0 or a power of
  // two, at most half full.
  std::vector<Slot> index_;
  int count_ = 0;
  std::uint32_t holes_ = 0;
};

// The interpreter's dictionary: the global table plus a stack of scopes for
// local variables, innermost last. A scope is a plain list of its words: a
// call that declares one or two locals must not pay for a 256-bucket table.
class THashRaku : public THash {
 public:
  void PushScope();
  void PopScope();
  int ScopeCount() const { return static_cast<int>(scopeCount_); }
  int AddLocal(std::unique_ptr<THashNode> node);
  // The words of every open scope, outermost scope first.
  std::vector<THashNode*> LocalNodes() const;
  THashNode* FindAny(std::string_view name, bool normalise) const;
  void ClearAll();

  // What a lookup found at one place of a program, kept until a word of the
  // name looked up (or of its stripped form) is added, replaced or removed,
  // in any scope. Entering and leaving a scope that declares other names
  // keeps it.
  struct Remembered {
    THashNode* node = nullptr;
    std::uint64_t epoch = 0;  // 0: nothing kept
    const std::uint32_t* exact = nullptr;
    const std::uint32_t* stripped = nullptr;
    std::uint32_t exactSeen = 0;
    std::uint32_t strippedSeen = 0;
    // A word found in the innermost scope: where in that scope it stood.
    // Every call of a label declares its locals in the same order, so the
    // word of the next call, however deep, stands there too.
    bool innermost = false;
    std::uint32_t localSlot = 0;
    // Changes() when it was last found to hold: while that stays, it holds.
    std::uint64_t changesSeen = 0;
  };
  // Moves at every change that can end a kept lookup (a name's change
  // count or the epoch moved), to a value no dictionary had before: while
  // it stays, every Remembered that held still holds and gives the same word.
  std::uint64_t Changes() const { return changes_; }
  // FindAny, answered from `memo` while it holds.
  THashNode* FindRemembered(Remembered& memo, std::string_view name, bool normalise) {
    if (memo.changesSeen == changes_) return memo.node;
    // The epoch first: the counters it vouches for may be gone.
    if (memo.epoch == epoch_ && *memo.exact == memo.exactSeen &&
        (!memo.stripped || *memo.stripped == memo.strippedSeen)) {
      memo.changesSeen = changes_;
      return memo.node;
    }
    return FindAndRemember(memo, name, normalise);
  }

 protected:
  void NameChanged(std::string_view name) override;
  void AllNamesChanged() override;

 private:
  THashNode* FindInScopes(std::string_view name, int& scope) const;
  // FindRemembered when the memo does not hold as it is.
  THashNode* FindAndRemember(Remembered& memo, std::string_view name, bool normalise);

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Per name: a change count that kept lookups compare, bumped when a word
  // of the name is added, replaced or removed in any scope; and the scopes
  // (innermost last) that hold a word of that name, so a lookup does not
  // visit every open scope (deep recursion opens thousands). Entries stay
  // when their scope list empties, so a name declared in every call is not
  // allocated again each time.
  struct NameEntry {
    std::uint32_t version = 0;
    std::vector<int> scopes;
  };
  NameEntry& EntryOf(std::string_view name);
  std::unordered_map<std::string, NameEntry, NameHash, std::equal_to<>> names_;
  // A scope's words, and beside each the entry of its name, so leaving the
  // scope looks nothing up.
  struct Scope {
    std::vector<std::unique_ptr<THashNode>> words;
    std::vector<NameEntry*> entries;
  };
  // The open scopes are the first scopeCount_; a few emptied ones beyond
  // them keep their room, as every call opens one.
  std::vector<Scope> scopes_;
  std::size_t scopeCount_ = 0;
  std::size_t localCount_ = 0;
  // The epoch moves when every kept lookup must go (the dictionary cleared,
  // the table full). Epochs are unique in the process: a lookup kept by a
  // plan that outlives this dictionary (the calculator's plans are shared)
  // never matches another one.
  std::uint64_t epoch_ = NewEpoch();
  static std::uint64_t NewEpoch();
  std::uint64_t changes_ = NewEpoch();
};

// The argument stack: plain strings, oldest first.
class TStack {
 public:
  void Push(std::string s) { items_.push_back(std::move(s)); }
  std::string Pop();
  std::string Shift();
  std::string Peek(std::size_t i) const { return i < items_.size() ? items_[i] : std::string(); }
  std::size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  void Clear() { items_.clear(); }
  // Direct access for argument binding.
  std::vector<std::string>& Items() { return items_; }

 private:
  std::vector<std::string> items_;
};

// The type letter at the end of a type text ("e", "s"; "hs" gives "s"), or
// "" when the text does not end in an ASCII letter (a description without
// its letter, an empty type).
// The same letter as a char, '\0' for none.
inline char TypeLetterCharOf(std::string_view info) {
  if (info.empty()) return '\0';
  char c = info.back();
  bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (!letter) return '\0';
  if (info.size() == 1) return c;  // the usual type
  // A trail byte can look like a letter: the letter must start a character.
  // A byte that cannot lead a double-byte character ends one, so the bytes
  // between the last such byte and the letter pair up as lead and trail:
  // after an odd number of them the letter is a trail byte.
  std::size_t run = 0;
  for (std::size_t i = info.size() - 1; i > 0; --i, ++run) {
    unsigned char u = static_cast<unsigned char>(info[i - 1]);
    if (!((u >= 0x81 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC))) break;
  }
  return run % 2 == 0 ? c : '\0';
}

inline std::string TypeLetterOf(std::string_view info) {
  char c = TypeLetterCharOf(info);
  return c ? std::string(1, c) : std::string();
}

// Sets a one-letter type ("e", "s") without the general assignment's cost:
// types are set at every term and every assignment.
inline void SetTypeLetter(std::string& type, char letter) {
  if (type.size() == 1)
    type[0] = letter;
  else
    type.assign(1, letter);
}

// The same, or no type for a letter of 0.
inline void SetTypeLetterOrClear(std::string& type, char letter) {
  if (letter)
    SetTypeLetter(type, letter);
  else
    type.clear();
}

// type = TypeLetterOf(info), without building a text.
inline void SetTypeLetterOf(std::string& type, std::string_view info) {
  SetTypeLetterOrClear(type, TypeLetterCharOf(info));
}

// The okurigana-stripped form of a name: a run of hiragana that follows a
// non-hiragana double-byte character is dropped (取り込む -> 取込).
std::string StripOkurigana(std::string_view name);
// The same into `buffer` (name.size() bytes at least); the result views the
// buffer, or is `name` itself when nothing is left.
std::string_view StripOkuriganaInto(std::string_view name, char* buffer);
// True when StripOkurigana would change the name.
bool HasOkurigana(std::string_view name);

}  // namespace raku
