/*
 * Keeps the interpreter's named words. A THashNode holds a name, text value, kind and tag, caches
 * the number parsed from its text, and puts arguments, body, dictionary, object pointer and a
 * table twin in a part allocated only on need; table edits put off rewriting the text until it is
 * read. THash owns the nodes in a vector in order of addition and finds them through a Robin Hood
 * index of 1-based places in that vector, compacting it when deletions leave many holes. THashRaku
 * stacks local scopes over this and keeps per-name versions that let FindAndRemember reuse a
 * cached lookup.
 */
#include "core/dictionary.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "base/csvdb.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/errors.h"
#include "core/table_twin.h"

namespace raku {

namespace {
// What Args and Dict give for a word that has none.
const std::string kNoArgs;
// Both are static, so the references that Args and Dict return stay valid after the call.
const std::shared_ptr<THash> kNoDict;
}  // namespace

THashNode::Rare::Rare() = default;
THashNode::Rare::~Rare() = default;

THashNode::THashNode(std::string name, std::string args, std::string value, std::string info, std::int32_t tag,
                     std::uint8_t kind, bool reserved)
    : Name(std::move(name)), Info(std::move(info)), Tag(tag), Kind(kind), Reserved(reserved), value_(std::move(value)) {
  // Empty args are not stored, so a word built without args keeps rare_ null.
  if (!args.empty()) SetArgs(std::move(args));
}

THashNode::THashNode(THashNode&&) noexcept = default;
THashNode& THashNode::operator=(THashNode&&) noexcept = default;
THashNode::~THashNode() = default;

// Builds a plain variable: Kind is KindVariable, Tag holds the scope level, and no rare part is
// made.
std::unique_ptr<THashNode> THashNode::Variable(std::string name, std::string value, std::int32_t level, bool reserved) {
  auto n = std::make_unique<THashNode>();
  n->Name = std::move(name);
  n->value_ = std::move(value);
  n->Kind = KindVariable;
  n->Tag = level;
  n->Reserved = reserved;
  return n;
}

// Created on first need; const readers such as Table call it too, and later calls return the same
// part.
THashNode::Rare& THashNode::MakeRare() const {
  if (!rare_) rare_ = std::make_unique<Rare>();
  return *rare_;
}

const std::string& THashNode::Args() const { return rare_ ? rare_->args : kNoArgs; }

void THashNode::SetArgs(std::string args) {
  // Clearing args on a word with no rare part does nothing and allocates nothing; any other call
  // bumps argsChanges_, even when the text is the same.
  if (args.empty() && !rare_) return;
  ++argsChanges_;
  MakeRare().args = std::move(args);
}

void THashNode::SetBody(const char* body) {
  // As with args, a null body, dict or object on a word with no rare part changes nothing.
  if (!body && !rare_) return;
  MakeRare().body = body;
}

const std::shared_ptr<THash>& THashNode::Dict() const { return rare_ ? rare_->dict : kNoDict; }

void THashNode::SetDict(std::shared_ptr<THash> dict) {
  if (!dict && !rare_) return;
  MakeRare().dict = std::move(dict);
}

void THashNode::SetObj(void* obj) {
  if (!obj && !rare_) return;
  MakeRare().obj = obj;
}

// Turns deferred text into value_: after table edits it takes the twin's text and drops the cached
// number; in any other pending state it writes whole_ as decimal digits.
void THashNode::WritePendingText() const {
  if (pendingText_ == kTextFromTable) {
    value_ = rare_->table->Text();
    ForgetNumber();
  } else {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, whole_).ptr;
    value_.assign(digits, static_cast<std::size_t>(end - digits));
  }
  pendingText_ = kTextWritten;
}

// The caller gives the text and its number together, so nothing is parsed; WholeNumberOfText
// decides from the text alone whether whole_ also holds the number.
void THashNode::SetNumberValue(std::string text, long double number) {
  SetValue(std::move(text));
  SetNumber(number);
  numberKept_ = true;
  wholeKept_ = WholeNumberOfText(value_, whole_);
}

// Reads lazily: pending table text is written first, then value_ is parsed once and the result
// cached until the number is forgotten.
long double THashNode::NumberValue() const {
  if (pendingText_ == kTextFromTable) WritePendingText();
  if (!numberKept_) {
    const long double number = ToNumber(value_);
    SetNumber(number);
    numberKept_ = true;
    wholeKept_ = WholeNumberOfText(value_, whole_);
    return number;
  }
  // A whole number is kept in whole_ alone: the bytes of number_ are
  // written only when the number is none.
  return wholeKept_ ? static_cast<long double>(whole_) : Number();
}

// Assumes rare_ exists; once the twin is gone, value_ stands as the word's text.
void THashNode::DropTable() {
  rare_->table.reset();
  if (pendingText_ == kTextFromTable) pendingText_ = kTextWritten;
}

// Builds the twin from the current Value() on first use; later edits go to the twin, not to
// value_.
const TCsvDb& THashNode::Table() const {
  Rare& rare = MakeRare();
  if (!rare.table) rare.table = std::make_unique<TTableTwin>(Value());
  return rare.table->Table();
}

void THashNode::SetRow(std::size_t row, const std::string& rowCsv) {
  // Called for its effect: the twin exists, built from the text as it was before this edit.
  Table();
  rare_->table->SetRow(row, rowCsv);
  // value_ is now stale; it is rebuilt from the table when next read, and the cached number goes
  // with it.
  pendingText_ = kTextFromTable;
  ForgetNumber();
}

void THashNode::SetCell(std::size_t col, std::size_t row, std::string value) {
  Table();
  rare_->table->SetCell(col, row, std::move(value));
  pendingText_ = kTextFromTable;
  ForgetNumber();
}

// False when no table edit is pending; otherwise PlainLines decides.
bool THashNode::LinesOfPendingTable(std::vector<std::string>& out) const {
  return pendingText_ == kTextFromTable && rare_->table->PlainLines(out);
}

void THashNode::RewriteTable() {
  Table();
  rare_->table->Rewrite();
  pendingText_ = kTextFromTable;
  ForgetNumber();
}

// Copies every field except Name; a null source changes nothing. The dictionary shared_ptr is
// copied, so both words then share one dictionary, and the object pointer is copied as it is.
void THashNode::CopyFrom(const THashNode* other) {
  if (!other) return;
  SetArgs(other->Args());
  SetValue(other->Value());
  Info = other->Info;
  Kind = other->Kind;
  Tag = other->Tag;
  SetBody(other->Body());
  SetDict(other->Dict());
  SetObj(other->Obj());
  Reserved = other->Reserved;
}

// Here it orders Nodes and the texts built from it, not the index: the byte sum mod 256, e.g. "ab"
// is 97 + 98 = 195.
int THash::Hash(std::string_view name) {
  std::uint32_t sum = 0;
  for (unsigned char c : name) sum += c;
  return static_cast<int>(sum % 256);
}

std::uint32_t THash::IndexHash(std::string_view name) {
  // Names are short: eight bytes at a time, the last one to seven bytes
  // read as one or two overlapping pieces, then the bits mixed so that the
  // low ones (the index place) depend on every byte.
  const auto* p = reinterpret_cast<const unsigned char*>(name.data());
  std::size_t n = name.size();
  auto read = [](const unsigned char* at, std::size_t bytes) {
    std::uint64_t v = 0;
    std::memcpy(&v, at, bytes);
    return v;
  };
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  std::uint64_t h = n * kMul;
  for (; n >= 8; p += 8, n -= 8) {
    h = (h ^ read(p, 8)) * kMul;
    h ^= h >> 29;
  }
  // Four to seven bytes left: the first four and the last four, which overlap, e.g. five bytes
  // read bytes 0 to 3 and 1 to 4.
  if (n >= 4) {
    h ^= (read(p, 4) << 32) | read(p + n - 4, 4);
  } else if (n > 0) {
    // One to three bytes: first, middle and last, so a single byte is used three times and two
    // bytes give first, last, last.
    h ^= (std::uint64_t{p[0]} << 16) | (std::uint64_t{p[n / 2]} << 8) | p[n - 1];
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return static_cast<std::uint32_t>(h);
}

// The index is a Robin Hood table: a name is never further from its first
// place than a name that sits where the search for it passes, so a search
// for an absent name stops early, and a deletion moves the names after the
// freed place back by one while they are not at their first place.
std::size_t THash::FindSlot(std::string_view name, std::uint32_t hash) const {
  // An index not built yet, or freed when the last word went, finds nothing.
  if (index_.empty()) return kNoSlot;
  const std::size_t mask = index_.size() - 1;
  for (std::size_t i = hash & mask, distance = 0;; i = (i + 1) & mask, ++distance) {
    const Slot& slot = index_[i];
    // Distance wraps through the mask, e.g. with 8 places a word whose home is 6 sitting at place
    // 1 is (1 - 6) & 7 = 3 from home; an empty place or a word nearer home than the search has
    // gone means the name is absent.
    if (slot.word == 0 || ((i - slot.hash) & mask) < distance) return kNoSlot;
    // Index words are 1-based places in words_, 0 marking an empty place; names are compared only
    // when the full stored hash matches.
    if (slot.hash == hash && words_[slot.word - 1]->Name == name) return i;
  }
}

THashNode* THash::FindExact(std::string_view name) const {
  std::size_t slot = FindSlot(name, IndexHash(name));
  return slot == kNoSlot ? nullptr : words_[index_[slot].word - 1].get();
}

// The incoming slot takes the place of any resident nearer its home, and that resident carries on
// searching; the loop ends only at an empty place, which the half-full limit in Add keeps
// available.
void THash::Insert(Slot slot) {
  const std::size_t mask = index_.size() - 1;
  for (std::size_t i = slot.hash & mask, distance = 0;; i = (i + 1) & mask, ++distance) {
    Slot& here = index_[i];
    if (here.word == 0) {
      here = slot;
      return;
    }
    std::size_t hereDistance = (i - here.hash) & mask;
    if (hereDistance < distance) {
      std::swap(here, slot);
      distance = hereDistance;
    }
  }
}

// Rebuilds the index at `size`, which must be a power of two for the mask; words_ is untouched, so
// word numbers stay valid.
void THash::Rehash(std::size_t size) {
  std::vector<Slot> old = std::move(index_);
  index_.assign(size, Slot{});
  for (const Slot& slot : old)
    if (slot.word != 0) Insert(slot);
}

// Backward-shift deletion: each following word not at its home moves back one place until an empty
// place or a word at home is met, so no tombstones are needed and the early stop in FindSlot stays
// correct.
void THash::RemoveSlot(std::size_t slot) {
  const std::size_t mask = index_.size() - 1;
  std::size_t hole = slot;
  for (std::size_t i = (hole + 1) & mask; index_[i].word != 0 && ((i - index_[i].hash) & mask) != 0;
       i = (i + 1) & mask) {
    index_[hole] = index_[i];
    hole = i;
  }
  index_[hole] = Slot{};
}

// Drops the empty places of words_ and renumbers the index.
void THash::Compact() {
  // moved maps each old 0-based place to its new one; holes get no entry, and no slot refers to
  // them.
  std::vector<std::uint32_t> moved(words_.size());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < words_.size(); ++i) {
    if (!words_[i]) continue;
    moved[i] = static_cast<std::uint32_t>(kept);
    words_[kept++] = std::move(words_[i]);
  }
  words_.resize(kept);
  words_.shrink_to_fit();
  for (Slot& slot : index_)
    if (slot.word != 0) slot.word = moved[slot.word - 1] + 1;
  holes_ = 0;
  // An index left mostly empty by deletions shrinks as well.
  std::size_t size = index_.size();
  while (size > 8 && kept * 4 <= size / 2) size /= 2;
  if (size != index_.size()) Rehash(size);
}

// Returns the new word count, or -1 for a null node; adding a name already present returns the
// count unchanged.
int THash::Add(std::unique_ptr<THashNode> node) {
  if (!node) return -1;
  std::uint32_t hash = IndexHash(node->Name);
  if (std::size_t slot = FindSlot(node->Name, hash); slot != kNoSlot) {
    THashNode* old = words_[index_[slot].word - 1].get();
    // A reserved word cannot be replaced; Fail is reached before anything changes.
    if (old->Reserved) Fail(Msg::ReservedWord, {node->Name});
    // The new word takes the old one's place. The node object itself is
    // reused so that references the engine keeps to a word by its name
    // ("それ", "回数"...) stay valid.
    old->TakeOver(std::move(*node));
    NameChanged(old->Name);
    return count_;
  }
  // Keeps the index at most half full: the first word makes 8 places, and a fifth word in 8 places
  // gives 5 * 2 > 8 and doubles to 16.
  if ((static_cast<std::size_t>(count_) + 1) * 2 > index_.size()) Rehash(index_.empty() ? 8 : index_.size() * 2);
  words_.push_back(std::move(node));
  // The word number is the node's 1-based place, words_.size() after the push, which counts holes
  // too.
  Insert(Slot{static_cast<std::uint32_t>(words_.size()), hash});
  NameChanged(words_.back()->Name);
  return ++count_;
}

// With normalise and okurigana in the name, the stripped form is tried first, the name as given
// only if that fails.
THashNode* THash::Find(std::string_view name, bool normalise) const {
  if (normalise && HasOkurigana(name)) {
    // Names are short: strip into a buffer on the stack.
    char buffer[128];
    std::string_view stripped;
    std::string longName;
    // Stripping never lengthens a name, so a name of up to 128 bytes fits the buffer.
    if (name.size() <= sizeof buffer) {
      stripped = StripOkuriganaInto(name, buffer);
    } else {
      longName = StripOkurigana(name);
      stripped = longName;
    }
    if (THashNode* n = FindExact(stripped)) return n;
  }
  return FindExact(name);
}

// Deletes only the exact name and returns whether it was there.
bool THash::DeleteExact(std::string_view name) {
  std::size_t slot = FindSlot(name, IndexHash(name));
  if (slot == kNoSlot) return false;
  std::size_t place = index_[slot].word - 1;
  RemoveSlot(slot);
  NameChanged(name);
  // The node goes last: `name` may be its own name.
  std::unique_ptr<THashNode> gone = std::move(words_[place]);
  --count_;
  // Three cases: the last word frees everything, a word at the end of words_ is popped with any
  // holes behind it, and any other leaves a null hole.
  if (count_ == 0) {
    words_.clear();
    words_.shrink_to_fit();
    index_.clear();
    index_.shrink_to_fit();
    holes_ = 0;
  } else if (place + 1 == words_.size()) {
    words_.pop_back();
    while (!words_.empty() && !words_.back()) {
      words_.pop_back();
      --holes_;
    }
  } else {
    ++holes_;
    // Compacts once at least 16 holes make up half of words_ or more, e.g. 16 holes in 32 places,
    // but not 15 in 20.
    if (holes_ >= 16 && holes_ * 2 >= words_.size()) Compact();
  }
  return true;
}

// With normalise, both the stripped and the given form are deleted; returns the remaining count if
// either went, else -1.
int THash::Delete(std::string_view name, bool normalise) {
  bool deleted = false;
  if (normalise && HasOkurigana(name)) deleted = DeleteExact(StripOkurigana(name));
  if (DeleteExact(name)) deleted = true;
  return deleted ? count_ : -1;
}

void THash::Clear() {
  index_.clear();
  index_.shrink_to_fit();
  // The words are freed after the table is empty: freeing a word may free a
  // dictionary of its own.
  std::vector<std::unique_ptr<THashNode>> gone;
  gone.swap(words_);
  count_ = 0;
  holes_ = 0;
  gone.clear();
  // In THashRaku this starts a new epoch_ and changes_, so every cached lookup goes stale at once.
  AllNamesChanged();
}

std::vector<THashNode*> THash::Nodes() const {
  // Bucket by bucket, each in the order the words were added: a counting
  // sort on the bucket.
  std::vector<std::uint8_t> bucketOf(words_.size());
  // 257 counters so that start[b + 1] counts bucket b; the prefix sum then turns start[b] into the
  // first output place of bucket b.
  std::array<std::uint32_t, 257> start{};
  for (std::size_t i = 0; i < words_.size(); ++i) {
    if (!words_[i]) continue;
    bucketOf[i] = static_cast<std::uint8_t>(Hash(words_[i]->Name));
    ++start[bucketOf[i] + 1];
  }
  for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
  // Sized by count_, which equals the number of non-null words.
  std::vector<THashNode*> out(static_cast<std::size_t>(count_));
  for (std::size_t i = 0; i < words_.size(); ++i)
    if (words_[i]) out[start[bucketOf[i]]++] = words_[i].get();
  return out;
}

// One name per line with CR LF between, in Nodes order; the result goes through TrimBlankStr.
std::string THash::NamesText() const {
  std::string s;
  for (const THashNode* n : Nodes()) {
    s += n->Name;
    s += "\r\n";
  }
  return TrimBlankStr(s);
}

std::string THash::PairsText() const {
  std::string s;
  for (const THashNode* n : Nodes()) {
    s += n->Name;
    s += '=';
    s += n->Value();
    s += "\r\n";
  }
  return TrimBlankStr(s);
}

void THash::LoadPairs(std::string_view text) {
  std::vector<std::string> lines;
  // Every line counts, also empty ones (they give a word with an empty name).
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      // A final empty piece is dropped, so "a=1\r\n" gives one line and empty text none, while
      // "\n\n" gives two empty lines.
      if (i == text.size() && start == i) break;
      lines.emplace_back(text.substr(start, i - start));
      // CR LF counts as one break; a lone CR or LF each ends a line.
      if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  for (const auto& line : lines) {
    // The key is trimmed and the value after the = that FindAtBoundary finds is kept as it is; a
    // line without one gives a key with an empty value.
    std::size_t eq = FindAtBoundary(line, "=");
    std::string key, value;
    if (eq == std::string::npos) {
      key = TrimBlankStr(line);
    } else {
      key = TrimBlankStr(std::string_view(line).substr(0, eq));
      value = line.substr(eq + 1);
    }
    // Added through Add without clearing first, so a later line with the same key replaces an
    // earlier one.
    Add(THashNode::Variable(std::move(key), std::move(value), 0, false));
  }
}

// A missing word gives an empty string, the same as a word whose value is empty.
std::string THash::ValueOf(std::string_view name, bool normalise) const {
  THashNode* n = Find(name, normalise);
  return n ? n->Value() : std::string();
}

// Scopes past scopeCount_ are spares, already emptied, and are reused before a new one is made.
void THashRaku::PushScope() {
  if (scopeCount_ == scopes_.size()) scopes_.emplace_back();
  ++scopeCount_;
}

// Outer scopes come first, each in declaration order.
std::vector<THashNode*> THashRaku::LocalNodes() const {
  std::vector<THashNode*> out;
  for (std::size_t i = 0; i < scopeCount_; ++i)
    for (const auto& n : scopes_[i].words) out.push_back(n.get());
  return out;
}

void THashRaku::PopScope() {
  // Does nothing when no scope is open.
  if (scopeCount_ == 0) return;
  Scope& top = scopes_[scopeCount_ - 1];
  // Each name declared here gets a new version and loses its innermost scope index, so memos of
  // those names and the scope-wide changes_ both show the change.
  changes_ = NewEpoch();
  for (NameEntry* entry : top.entries) {
    ++entry->version;
    if (entry->scopes.empty()) continue;
    entry->scopes.pop_back();
    --localCount_;
  }
  top.words.clear();
  top.entries.clear();
  --scopeCount_;
  // Past a few, emptied scopes are let go, one per scope left.
  constexpr std::size_t kMaxSpare = 64;
  // At most one spare is freed per pop, so spares left by deep nesting shrink slowly as scopes
  // close.
  if (scopes_.size() > scopeCount_ + kMaxSpare) scopes_.pop_back();
}

// Makes an empty entry for an unseen name; such entries stay until the clean-up in FindAndRemember
// or ClearAll's reset of scope lists.
THashRaku::NameEntry& THashRaku::EntryOf(std::string_view name) {
  auto it = names_.find(name);
  if (it == names_.end()) it = names_.emplace(std::string(name), NameEntry()).first;
  return it->second;
}

int THashRaku::AddLocal(std::unique_ptr<THashNode> node) {
  // With no open scope the word goes to the global table; otherwise returns the word count of the
  // innermost scope.
  if (scopeCount_ == 0) return Add(std::move(node));
  Scope& scope = scopes_[scopeCount_ - 1];
  NameEntry& entry = EntryOf(node->Name);
  // The version is bumped before the duplicate check, so even a redeclaration in place makes memos
  // of the name stale.
  ++entry.version;
  changes_ = NewEpoch();
  for (auto& old : scope.words) {
    if (old->Name == node->Name) {
      // Declared again in the same scope: the word is replaced in place.
      old->TakeOver(std::move(*node));
      return static_cast<int>(scope.words.size());
    }
  }
  // entry.scopes stays ordered from outer to inner, as words are only added to the innermost
  // scope.
  entry.scopes.push_back(static_cast<int>(scopeCount_) - 1);
  ++localCount_;
  scope.words.push_back(std::move(node));
  scope.entries.push_back(&entry);
  return static_cast<int>(scope.words.size());
}

// The innermost scope holding `name` exactly, or nullptr.
THashNode* THashRaku::FindInScopes(std::string_view name, int& scope) const {
  auto it = names_.find(name);
  if (it == names_.end() || it->second.scopes.empty()) return nullptr;
  // Only the innermost scope recorded for the name is searched.
  scope = it->second.scopes.back();
  for (const auto& n : scopes_[scope].words)
    if (n->Name == name) return n.get();
  return nullptr;
}

THashNode* THashRaku::FindAny(std::string_view name, bool normalise) const {
  // Innermost scope first; within one scope the stripped form wins.
  if (localCount_ > 0) {
    // -1 marks not found, so a stripped match in any scope beats a missing exact one, and at equal
    // depth the stripped one wins.
    int exactScope = -1, strippedScope = -1;
    THashNode* exact = FindInScopes(name, exactScope);
    THashNode* stripped = nullptr;
    if (normalise && HasOkurigana(name)) stripped = FindInScopes(StripOkurigana(name), strippedScope);
    if (stripped && strippedScope >= exactScope) return stripped;
    if (exact) return exact;
  }
  // Falls back to the global table, also when no local word matches.
  return Find(name, normalise);
}

// Forgets all scopes, spares included, and every name's scope list, but keeps the names_ entries
// and their versions.
void THashRaku::ClearAll() {
  scopes_.clear();
  scopeCount_ = 0;
  for (auto& [name, entry] : names_) entry.scopes.clear();
  localCount_ = 0;
  Clear();
}

// Called from Add and DeleteExact; bumps changes_ every time and a name's version only if names_
// already has an entry, so no entry is made here.
void THashRaku::NameChanged(std::string_view name) {
  changes_ = NewEpoch();
  if (names_.empty()) return;
  if (auto it = names_.find(name); it != names_.end()) ++it->second.version;
}

// One counter shared by every table, so epochs from different tables never coincide.
std::uint64_t THashRaku::NewEpoch() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

void THashRaku::AllNamesChanged() {
  // A new epoch_ marks every memo made before as stale for FindAndRemember.
  epoch_ = NewEpoch();
  changes_ = NewEpoch();
}

THashNode* THashRaku::FindAndRemember(Remembered& memo, std::string_view name, bool normalise) {
  // Each call declares its locals anew, which changes what their names
  // mean; an exact name found in the innermost scope is still the answer.
  if (memo.epoch == epoch_ && !memo.stripped && memo.innermost && scopeCount_ > 0) {
    const auto& top = scopes_[scopeCount_ - 1].words;
    if (memo.localSlot < top.size() && top[memo.localSlot]->Name == name) {
      memo.node = top[memo.localSlot].get();
      memo.exactSeen = *memo.exact;
      memo.changesSeen = changes_;
      return memo.node;
    }
  }
  // Lookups kept for texts made while running could pile up without end.
  constexpr std::size_t kMaxNames = 1 << 20;
  // Once 2^20 names are kept, entries without an open scope are erased, and the new epoch_ keeps
  // the fast path from using memos made before.
  if (names_.size() >= kMaxNames) {
    // Names of open scopes' words stay: their scopes point at them.
    for (auto it = names_.begin(); it != names_.end();)
      it = it->second.scopes.empty() ? names_.erase(it) : std::next(it);
    epoch_ = NewEpoch();
    changes_ = NewEpoch();
  }
  THashNode* found = FindAny(name, normalise);
  // Version counters of the name and of its stripped form are recorded; EntryOf makes an entry for
  // each, which is how names_ grows.
  auto counter = [&](std::string_view n) -> const std::uint32_t* { return &EntryOf(n).version; };
  memo.exact = counter(name);
  memo.exactSeen = *memo.exact;
  memo.stripped = nullptr;
  if (normalise && HasOkurigana(name)) {
    memo.stripped = counter(StripOkurigana(name));
    memo.strippedSeen = *memo.stripped;
  }
  memo.node = found;
  memo.epoch = epoch_;
  memo.changesSeen = changes_;
  memo.innermost = false;
  // localSlot records the word's place in the innermost scope for the fast path of a later call.
  if (found && scopeCount_ > 0) {
    const auto& top = scopes_[scopeCount_ - 1].words;
    for (std::size_t i = 0; i < top.size(); ++i) {
      if (top[i].get() == found) {
        memo.innermost = true;
        memo.localSlot = static_cast<std::uint32_t>(i);
        break;
      }
    }
  }
  return found;
}

// An empty stack gives an empty string.
std::string TStack::Pop() {
  if (items_.empty()) return std::string();
  std::string s = std::move(items_.back());
  items_.pop_back();
  return s;
}

// Takes from the front, moving each remaining item down one place; an empty stack gives an empty
// string.
std::string TStack::Shift() {
  if (items_.empty()) return std::string();
  std::string s = std::move(items_.front());
  items_.erase(items_.begin());
  return s;
}

// True when a double-byte character in the hiragana range follows any earlier double-byte
// character outside it; single-byte characters neither count nor reset this, and leading hiragana
// alone is not enough.
bool HasOkurigana(std::string_view name) {
  bool afterNonHiragana = false;
  for (std::size_t i = 0; i < name.size();) {
    std::size_t len = CharLen(name, i);
    if (len == 1) {
      ++i;
      continue;
    }
    unsigned code = CharCode(name, i);
    bool hiragana = code >= 0x82A0 && code <= 0x833E;
    if (hiragana && afterNonHiragana) return true;
    if (!hiragana) afterNonHiragana = true;
    i += 2;
  }
  return false;
}

// Returns a copy of `name` when StripOkuriganaInto hands back `name` itself.
std::string StripOkurigana(std::string_view name) {
  std::string out(name.size(), '\0');
  std::string_view stripped = StripOkuriganaInto(name, out.data());
  if (stripped.data() != out.data()) return std::string(name);
  out.resize(stripped.size());
  return out;
}

// Writes into `buffer`, which needs room for name.size() bytes since output is never longer; with
// K a non-hiragana double-byte character and h a hiragana one, "hKhhKh" gives "hKK": a leading h
// stays, and each h run after a K goes.
std::string_view StripOkuriganaInto(std::string_view name, char* buffer) {
  struct Out {
    char* base;
    std::size_t size = 0;
    void push_back(char c) { base[size++] = c; }
    void append(std::string_view s) {
      for (char c : s) base[size++] = c;
    }
    bool empty() const { return size == 0; }
  } out{buffer};
  bool afterNonHiragana = false;
  std::size_t i = 0;
  while (i < name.size()) {
    std::size_t len = CharLen(name, i);
    if (len == 1) {
      out.push_back(name[i]);
      ++i;
      continue;
    }
    unsigned code = CharCode(name, i);
    bool hiragana = code >= 0x82A0 && code <= 0x833E;
    if (!hiragana) {
      out.append(name.substr(i, 2));
      afterNonHiragana = true;
      i += 2;
    } else if (!afterNonHiragana) {
      out.append(name.substr(i, 2));
      i += 2;
    } else {
      // Drop the whole run of hiragana.
      while (i < name.size() && CharLen(name, i) == 2) {
        unsigned c = CharCode(name, i);
        if (c < 0x82A0 || c > 0x833E) break;
        i += 2;
      }
      // After a dropped run, hiragana is kept again until the next non-hiragana double-byte
      // character, e.g. K h a h gives K a h, since the single-byte a ends the dropped run.
      afterNonHiragana = false;
    }
  }
  // Only an empty name leaves nothing written, and then `name` itself is returned instead of the
  // buffer.
  if (out.empty()) return name;
  return std::string_view(buffer, out.size);
}

}  // namespace raku
