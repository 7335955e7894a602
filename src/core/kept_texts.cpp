// Texts read again at every pass of a statement, kept per place: the value
// text of an assignment and the argument lists of calls written name(...).
// An entry serves a place only while the same bytes stand there, and only
// for one-line texts, whose reading moves no line number; the values read
// from the texts are never kept.
#include <array>
#include <cstring>

#include "base/sjis.h"
#include "core/chars.h"
#include "core/place_table.h"
#include "core/plan_cache.h"
#include "core/raku.h"

namespace raku {

namespace {

constexpr std::size_t kMaxEntries = 100000;

// A text read from the bytes of `source` at a place.
template <class T>
struct Kept {
  std::string source;
  std::weak_ptr<const std::string> holder;  // the text that held it
  std::shared_ptr<const T> text;
};

// Splits an argument list at the commas that stand outside literals and groups.
std::vector<std::string> SplitArgumentList(TRakuBase& r, const std::string& text) {
  std::vector<std::string> out;
  const char* p = text.c_str();
  std::string cur;
  bool any = false;
  while (*p) {
    char c = *p;
    if (c == '"' || c == '`' || IsHeredocStart(p)) {
      cur += r.ReadLiteral(p);
      any = true;
      continue;
    }
    if (c == '(') {
      cur += "(" + r.ReadParenthesised(p) + ")";
      any = true;
      continue;
    }
    if (c == ',' || static_cast<unsigned char>(c) == 0xA4) {
      out.push_back(TrimBlankStr(cur));
      cur.clear();
      ++p;
      any = true;
      continue;
    }
    if (c == '\r' || c == '\n') {
      // A line break inside the list: skip it with its line prefix.
      r.SkipLineBreak(p);
      continue;
    }
    std::size_t len = CharLen(p);
    cur.append(p, len);
    p += len;
    if (c != ' ' && c != '\t') any = true;
  }
  if (any) out.push_back(TrimBlankStr(cur));
  return out;
}

// Reads with `read` at p, or serves what an earlier reading of the same
// bytes there gave.
template <class T, class Read>
std::shared_ptr<const T> ReadKept(const TRakuBase& r, PlaceTable<Kept<T>>& kept, const char*& p, Read read) {
  const char* start = p;
  if (PlanCacheEnabled()) {
    if (const Kept<T>* found = kept.Find(start); found && PlannedTextStands(start, found->source, found->holder)) {
      p += found->source.size();
      return found->text;
    }
  }
  auto text = std::make_shared<const T>(read(p));
  if (PlanCacheEnabled() && OnOneLine(start, p)) {
    if (kept.Size() >= kMaxEntries) kept.Clear();
    kept.Put(start, std::make_unique<Kept<T>>(Kept<T>{std::string(start, static_cast<std::size_t>(p - start)),
                                                      r.RunningTextAt(start), text}));
  }
  return text;
}

}  // namespace

class KeptTexts {
 public:
  PlaceTable<Kept<std::string>> rests;
  PlaceTable<Kept<std::vector<std::string>>> argumentLists;
  // The lookup of an assignment's target, by the place of its value.
  struct Target {
    std::string name;
    THashRaku::Remembered lookup;
  };
  PlaceTable<Target> targets;
  // The lookups of the words the term reader reads, by place: one with the
  // name as written, one with its okurigana stripped.
  PlaceTable<std::array<Target, 2>> terms;
};

std::shared_ptr<const std::string> TRakuBase::TrimmedRestOfStatement(const char*& p) {
  if (!keptTexts_) keptTexts_ = std::make_shared<KeptTexts>();
  return ReadKept(*this, keptTexts_->rests, p, [&](const char*& q) { return TrimBlankStr(ReadRestOfStatement(q)); });
}

std::shared_ptr<const std::vector<std::string>> TRakuBase::ArgumentListAt(const char*& p) {
  if (!keptTexts_) keptTexts_ = std::make_shared<KeptTexts>();
  return ReadKept(*this, keptTexts_->argumentLists, p,
                  [&](const char*& q) { return SplitArgumentList(*this, ReadParenthesised(q)); });
}

namespace {

template <class T>
T& EntryAt(PlaceTable<T>& table, const char* place) {
  if (T* found = table.Find(place)) return *found;
  if (table.Size() >= kMaxEntries) table.Clear();
  return table.Put(place, std::make_unique<T>());
}

// The kept lookup of `name`. Texts read once (an argument evaluated from a
// copy) reuse addresses, and a place may hold another text: the name decides
// whether the kept lookup is this word's, and one kept for another starts anew.
[[gnu::always_inline]] inline THashNode* LookUpKept(THashRaku& words, KeptTexts::Target& t, std::string_view name,
                                                    bool normalise) {
  if (t.name != name) t = KeptTexts::Target{std::string(name), {}};
  return words.FindRemembered(t.lookup, name, normalise);
}

}  // namespace

THashNode* TRakuBase::FindAssignmentTarget(const char* place, const std::string& name) {
  if (!PlanCacheEnabled()) return Words.FindAny(name, false);
  if (!keptTexts_) keptTexts_ = std::make_shared<KeptTexts>();
  return LookUpKept(Words, EntryAt(keptTexts_->targets, place), name, false);
}

THashNode* TRakuBase::FindTermWord(const char* place, std::string_view word, bool normalise) {
  if (!PlanCacheEnabled()) return Words.FindAny(word, normalise);
  if (!keptTexts_) keptTexts_ = std::make_shared<KeptTexts>();
  return LookUpKept(Words, EntryAt(keptTexts_->terms, place)[normalise ? 1 : 0], word, normalise);
}

}  // namespace raku
