#include "core/dictionary.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/csvdb.h"
#include "base/encoding.h"
#include "base/numbers.h"
#include "core/errors.h"

namespace raku {
namespace {

std::unique_ptr<THashNode> Var(std::string name, std::string value) {
  return THashNode::Variable(std::move(name), std::move(value), 0, false);
}

std::unique_ptr<THashNode> Reserved(std::string name, std::string value) {
  return THashNode::Variable(std::move(name), std::move(value), -1, true);
}

std::vector<std::string> NamesOf(const THash& h) {
  std::vector<std::string> out;
  for (THashNode* n : h.Nodes()) out.push_back(n->Name);
  return out;
}

// A dictionary word whose entry table can be watched for being freed.
std::unique_ptr<THashNode> DictWord(std::string name, std::weak_ptr<THash>& watch) {
  auto n = std::make_unique<THashNode>(std::move(name), "", "", "hs", 0, KindDictionary, false);
  n->SetDict(std::make_shared<THash>());
  n->Dict()->Add(Var("k", "v"));
  watch = n->Dict();
  return n;
}

TEST(THash, BucketIsByteSumModulo256) {
  EXPECT_EQ(THash::Hash(""), 0);
  EXPECT_EQ(THash::Hash("a"), 97);
  EXPECT_EQ(THash::Hash("ab"), (97 + 98) % 256);
  EXPECT_EQ(THash::Hash("\xFF\xFF"), (255 + 255) % 256);  // bytes count as unsigned
  EXPECT_EQ(THash::Hash(Sj("あいう")), THash::Hash(Sj("いあう")));
}

TEST(THash, EnumerationIsByBucketThenCreationOrder) {
  THash h;
  // "01" (48 + 49) and "a" (97) share bucket 97; "b" is bucket 98; あいう and
  // いあう share a bucket of their own.
  h.Add(Var("b", "B"));
  h.Add(Var(Sj("いあう"), "2"));
  h.Add(Var("a", "A"));
  h.Add(Var(Sj("あいう"), "1"));
  h.Add(Var("01", "Z"));
  ASSERT_EQ(h.Count(), 5);

  std::vector<std::string> expected = {"a", "01", "b"};
  int jp = THash::Hash(Sj("あいう"));
  ASSERT_NE(jp, 97);
  ASSERT_NE(jp, 98);
  auto jpPair = {Sj("いあう"), Sj("あいう")};
  expected.insert(jp < 97 ? expected.begin() : expected.end(), jpPair.begin(), jpPair.end());
  EXPECT_EQ(NamesOf(h), expected);

  ASSERT_NE(h.Find(Sj("あいう"), false), nullptr);
  ASSERT_NE(h.Find(Sj("いあう"), false), nullptr);
  EXPECT_EQ(h.Find(Sj("あいう"), false)->Value(), "1");
  EXPECT_EQ(h.Find(Sj("いあう"), false)->Value(), "2");

  std::string names;
  for (const auto& n : expected) names += n + "\r\n";
  names.resize(names.size() - 2);
  EXPECT_EQ(h.NamesText(), names);
}

TEST(THash, ReplacedWordKeepsItsPositionAndCount) {
  THash h;
  h.Add(Var("ab", "1"));
  h.Add(Var("ba", "2"));  // same bucket, after "ab"
  h.Add(Var("c", "3"));
  std::weak_ptr<THash> oldTable;
  h.Add(DictWord("ab", oldTable));
  EXPECT_EQ(h.Add(Var("ab", "new")), 3);
  EXPECT_EQ(h.Count(), 3);
  EXPECT_TRUE(oldTable.expired()) << "the replaced word was not freed";
  EXPECT_EQ(NamesOf(h), (std::vector<std::string>{"c", "ab", "ba"}));
  EXPECT_EQ(h.ValueOf("ab", false), "new");
  EXPECT_EQ(h.Find("ab", false)->Kind, KindVariable);
  EXPECT_EQ(h.PairsText(), "c=3\r\nab=new\r\nba=2");
}

TEST(THash, AddOfReservedNameThrowsAndLeavesTableUnchanged) {
  THash h;
  h.Add(Reserved(Sj("それ"), "keep"));
  h.Add(Var("x", "1"));
  const std::string before = h.PairsText();
  try {
    h.Add(Var(Sj("それ"), "other"));
    FAIL() << "no error";
  } catch (const EPlain& e) {
    EXPECT_EQ(e.message, Sj("\"それ\"は予約語なので、登録できません。"));
  }
  EXPECT_EQ(h.Count(), 2);
  EXPECT_EQ(h.PairsText(), before);
  EXPECT_EQ(h.ValueOf(Sj("それ"), false), "keep");
  EXPECT_TRUE(h.Find(Sj("それ"), false)->Reserved);
  EXPECT_EQ(h.Add(nullptr), -1);
  EXPECT_EQ(h.Count(), 2);
}

TEST(THash, TextFormsTrimOnlyTheEnds) {
  THash h;
  EXPECT_EQ(h.PairsText(), "");
  EXPECT_EQ(h.NamesText(), "");
  h.Add(Var("", "e"));     // bucket 0: first
  h.Add(Var("a", " 1 "));  // last in enumeration: its trailing blank goes
  EXPECT_EQ(h.NamesText(), "a");
  EXPECT_EQ(h.PairsText(), "=e\r\na= 1");
}

TEST(THash, LoadPairs) {
  THash h;
  h.LoadPairs("a=1\r\nb = 2");
  EXPECT_EQ(h.Count(), 2);
  EXPECT_EQ(h.ValueOf("a", false), "1");
  EXPECT_EQ(h.ValueOf("b", false), " 2");
  EXPECT_EQ(h.Find("b ", false), nullptr);

  THash g;
  // LF, lone CR, an empty line, a line without "=", "=" inside the value, a
  // repeated key (the later wins), a final line break that adds nothing.
  g.LoadPairs("k=1\n\nlone \rv=x=y\r\nk=2\r\n");
  EXPECT_EQ(g.Count(), 4);
  EXPECT_EQ(g.ValueOf("k", false), "2");
  ASSERT_NE(g.Find("", false), nullptr);
  EXPECT_EQ(g.Find("", false)->Value(), "");
  ASSERT_NE(g.Find("lone", false), nullptr);
  EXPECT_EQ(g.Find("lone", false)->Value(), "");
  EXPECT_EQ(g.ValueOf("v", false), "x=y");
  for (THashNode* n : g.Nodes()) {
    EXPECT_EQ(n->Kind, KindVariable);
    EXPECT_FALSE(n->Reserved);
    EXPECT_EQ(n->Tag, 0);
    EXPECT_EQ(n->Info, "");
  }
}

TEST(THash, LoadPairsJapaneseKeysRoundTrip) {
  THash h;
  h.LoadPairs(Sj("りんご=赤\r\nバナナ=黄色"));
  EXPECT_EQ(h.ValueOf(Sj("りんご"), false), Sj("赤"));
  EXPECT_EQ(h.ValueOf(Sj("バナナ"), false), Sj("黄色"));
  THash copy;
  copy.LoadPairs(h.PairsText());
  EXPECT_EQ(copy.PairsText(), h.PairsText());
}

TEST(THash, FindWithNormalise) {
  THash h;
  // Commands are stored okurigana-stripped.
  h.Add(std::make_unique<THashNode>(StripOkurigana(Sj("取り込む")), "?を", "", "", 7, KindCommand, true));
  h.Add(Var(Sj("書き出す"), "exact"));  // a variable keeps its name as written
  for (const char* probe : {"取込む", "取り込む", "取込"}) {
    THashNode* n = h.Find(Sj(probe), true);
    ASSERT_NE(n, nullptr) << probe;
    EXPECT_EQ(n->Tag, 7);
  }
  EXPECT_EQ(h.Find(Sj("取込む"), false), nullptr);
  EXPECT_EQ(h.Find(Sj("取り込む"), false), nullptr);
  // The stripped form (書出) is not there: the exact name is found instead.
  ASSERT_NE(h.Find(Sj("書き出す"), true), nullptr);
  EXPECT_EQ(h.ValueOf(Sj("書き出す"), true), "exact");
  EXPECT_EQ(h.ValueOf(Sj("書出す"), true), "");
}

TEST(THash, DeleteWithAndWithoutNormalise) {
  THash h;
  std::weak_ptr<THash> stripped, exact;
  h.Add(DictWord(Sj("取込"), stripped));
  h.Add(DictWord(Sj("取り込む"), exact));
  h.Add(Var("x", "1"));
  h.Add(Var("y", "2"));

  EXPECT_EQ(h.Delete(Sj("取込む"), false), -1);
  EXPECT_EQ(h.Count(), 4);
  EXPECT_EQ(h.Delete(Sj("取り込む"), false), 3);
  EXPECT_TRUE(exact.expired());
  EXPECT_FALSE(stripped.expired());
  ASSERT_NE(h.Find(Sj("取込"), false), nullptr);

  h.Add(Var(Sj("取り込む"), "again"));
  EXPECT_EQ(h.Delete(Sj("取り込む"), true), 2);  // both the stripped and the exact word
  EXPECT_TRUE(stripped.expired());
  EXPECT_EQ(h.Find(Sj("取込"), false), nullptr);
  EXPECT_EQ(h.Find(Sj("取り込む"), false), nullptr);
  EXPECT_EQ(NamesOf(h), (std::vector<std::string>{"x", "y"}));

  // A deleted name added again goes to the end of its bucket.
  h.Add(Var("01", "z"));  // bucket of "a"
  h.Add(Var("a", "a"));
  EXPECT_EQ(h.Delete("01", false), 3);
  h.Add(Var("01", "z2"));
  EXPECT_EQ(NamesOf(h), (std::vector<std::string>{"a", "01", "x", "y"}));
  EXPECT_EQ(h.Delete("absent", true), -1);

  h.Clear();
  EXPECT_EQ(h.Count(), 0);
  EXPECT_TRUE(h.Nodes().empty());
  EXPECT_EQ(h.Find("a", false), nullptr);
}

TEST(THashNode, CopyFromCopiesAllButTheNameAndSharesTheEntryTable) {
  THash h;
  std::weak_ptr<THash> table;
  h.Add(DictWord("src", table));
  THashNode* src = h.Find("src", false);
  src->SetArgs("?を");
  src->Tag = 3;
  src->Reserved = false;
  auto copy = THashNode::Variable("dst", "old", 9, false);
  copy->CopyFrom(src);
  EXPECT_EQ(copy->Name, "dst");
  EXPECT_EQ(copy->Kind, KindDictionary);
  EXPECT_EQ(copy->Args(), "?を");
  EXPECT_EQ(copy->Info, "hs");
  EXPECT_EQ(copy->Tag, 3);
  EXPECT_EQ(copy->Value(), "");
  copy->CopyFrom(nullptr);
  EXPECT_EQ(copy->Kind, KindDictionary);
  h.Add(std::move(copy));
  // Either word keeps working after the other is deleted.
  h.Delete("src", false);
  ASSERT_FALSE(table.expired());
  THashNode* dst = h.Find("dst", false);
  ASSERT_NE(dst, nullptr);
  ASSERT_TRUE(dst->Dict());
  EXPECT_EQ(dst->Dict()->ValueOf("k", false), "v");
  h.Delete("dst", false);
  EXPECT_TRUE(table.expired());
}

TEST(StripOkurigana, Table) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"取り込む", "取込"},
      {"書き出す", "書出"},
      {"おわり", "おわり"},    // no double-byte non-hiragana before it
      {"ラベルを", "ラベル"},  // katakana counts as not hiragana
      {"", ""},
      {"カタカナ", "カタカナ"},
      {"漢字かな漢字かな", "漢字漢字"},
      {"abcを", "abcを"},          // single-byte characters do not start a run
      {"取りabc込む", "取abc込"},  // a single-byte character ends the run
      {"ぁあ", "ぁ"},              // small ぁ (0x829F) is not hiragana here
      {"表示", "表示"},
      {"取り込む2", "取込2"},
  };
  for (const auto& c : cases) EXPECT_EQ(StripOkurigana(Sj(c.in)), Sj(c.out)) << c.in;
  // A lead byte at the very end does not read past the text.
  EXPECT_EQ(StripOkurigana("a\x82"), "a\x82");
}

TEST(THashRaku, ScopesAreSearchedInnermostFirst) {
  THashRaku w;
  w.Add(Var("x", "global"));
  w.AddLocal(Var("n", "no scope"));  // no scope open: global table
  EXPECT_EQ(w.Count(), 2);
  EXPECT_EQ(w.ValueOf("n", false), "no scope");

  w.PushScope();
  std::weak_ptr<THash> localTable;
  w.AddLocal(DictWord("d", localTable));
  w.AddLocal(Var("x", "outer"));
  w.Add(Var("g", "added while a scope is open"));  // still global
  w.PushScope();
  w.AddLocal(Var("x", "inner"));
  EXPECT_EQ(w.ScopeCount(), 2);
  EXPECT_EQ(w.Count(), 3);  // the global table only
  EXPECT_EQ(w.FindAny("x", false)->Value(), "inner");
  EXPECT_EQ(w.FindAny("d", false)->Kind, KindDictionary);
  EXPECT_EQ(w.Find("d", false), nullptr);
  EXPECT_EQ(w.FindAny("g", false)->Value(), "added while a scope is open");

  w.PopScope();
  EXPECT_EQ(w.FindAny("x", false)->Value(), "outer");
  w.PopScope();
  EXPECT_TRUE(localTable.expired()) << "PopScope did not free the scope's words";
  EXPECT_EQ(w.FindAny("x", false)->Value(), "global");
  EXPECT_EQ(w.FindAny("d", false), nullptr);
  w.PopScope();  // none open: nothing happens
  EXPECT_EQ(w.ScopeCount(), 0);
  EXPECT_EQ(w.Count(), 3);

  // Normalised lookups reach into scopes as well.
  w.PushScope();
  w.AddLocal(std::make_unique<THashNode>(Sj("取込"), "", "", "", 1, KindCommand, false));
  ASSERT_NE(w.FindAny(Sj("取り込む"), true), nullptr);
  EXPECT_EQ(w.FindAny(Sj("取り込む"), false), nullptr);
}

TEST(TStack, EmptyStackYieldsEmptyStrings) {
  TStack s;
  EXPECT_EQ(s.Pop(), "");
  EXPECT_EQ(s.Shift(), "");
  EXPECT_EQ(s.Peek(0), "");
  s.Push("a");
  s.Push("b");
  s.Push("c");
  EXPECT_EQ(s.Peek(0), "a");
  EXPECT_EQ(s.Peek(2), "c");
  EXPECT_EQ(s.Peek(3), "");
  EXPECT_EQ(s.Shift(), "a");
  EXPECT_EQ(s.Pop(), "c");
  EXPECT_EQ(s.Count(), 1u);
  EXPECT_EQ(s.Pop(), "b");
  EXPECT_EQ(s.Pop(), "");
  EXPECT_TRUE(s.Empty());
}

TEST(THash, LargeTableStaysConsistent) {
  constexpr int kWords = 100000;
  THash h;
  for (int i = 0; i < kWords; ++i) h.Add(Var("k" + std::to_string(i), std::to_string(i * 7)));
  ASSERT_EQ(h.Count(), kWords);
  ASSERT_EQ(h.Nodes().size(), static_cast<std::size_t>(kWords));
  for (int i = 0; i < kWords; ++i) {
    THashNode* n = h.Find("k" + std::to_string(i), false);
    ASSERT_NE(n, nullptr) << i;
    ASSERT_EQ(n->Value(), std::to_string(i * 7)) << i;
  }
  // Replace every third word, delete every tenth.
  for (int i = 0; i < kWords; i += 3) h.Add(Var("k" + std::to_string(i), "r"));
  ASSERT_EQ(h.Count(), kWords);
  for (int i = 0; i < kWords; i += 10) ASSERT_GE(h.Delete("k" + std::to_string(i), false), 0) << i;
  ASSERT_EQ(h.Count(), kWords - kWords / 10);
  ASSERT_EQ(h.Nodes().size(), static_cast<std::size_t>(kWords - kWords / 10));
  for (int i = 0; i < kWords; ++i) {
    THashNode* n = h.Find("k" + std::to_string(i), false);
    if (i % 10 == 0) {
      ASSERT_EQ(n, nullptr) << i;
    } else {
      ASSERT_NE(n, nullptr) << i;
      ASSERT_EQ(n->Value(), i % 3 == 0 ? "r" : std::to_string(i * 7)) << i;
    }
  }
  // Enumeration still runs by bucket.
  int lastBucket = -1;
  for (THashNode* n : h.Nodes()) {
    int b = THash::Hash(n->Name);
    ASSERT_GE(b, lastBucket);
    lastBucket = b;
  }
}

// The table against the plain model of 256 buckets: a new word goes to the
// end of its bucket, a replaced one keeps its place, a deleted one leaves
// it. Long runs of additions and deletions (in every order, down to empty
// and up again) must give the model's order, count and values throughout.
TEST(THash, FollowsTheBucketModelThroughAdditionsAndDeletions) {
  struct Entry {
    std::string name, value;
  };
  std::vector<std::vector<Entry>> model(256);
  auto modelFind = [&](const std::string& name) -> Entry* {
    for (auto& e : model[THash::Hash(name)])
      if (e.name == name) return &e;
    return nullptr;
  };
  THash h;
  std::uint32_t state = 777;
  auto next = [&](std::uint32_t range) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % range;
  };
  auto check = [&](int step) {
    std::vector<std::string> names;
    std::string pairs;
    for (const auto& bucket : model)
      for (const auto& e : bucket) {
        names.push_back(e.name);
        pairs += e.name + "=" + e.value + "\r\n";
      }
    ASSERT_EQ(h.Count(), static_cast<int>(names.size())) << "step " << step;
    ASSERT_EQ(NamesOf(h), names) << "step " << step;
    if (!pairs.empty()) pairs.resize(pairs.size() - 2);
    ASSERT_EQ(h.PairsText(), pairs) << "step " << step;
  };
  int step = 0;
  // Phases: grow a large table, delete most of it from the front, from the
  // back and at random, empty it, grow it again.
  for (int round = 0; round < 3; ++round) {
    const std::uint32_t names = round == 1 ? 40 : 3000;
    for (int i = 0; i < 6000; ++i, ++step) {
      std::string name = "w" + std::to_string(next(names));
      std::string value = std::to_string(step);
      bool remove = next(round == 2 ? 3 : 5) == 0;
      if (remove) {
        Entry* e = modelFind(name);
        int expected = -1;
        if (e) {
          auto& bucket = model[THash::Hash(name)];
          bucket.erase(bucket.begin() + (e - bucket.data()));
          expected = 0;
          for (const auto& b : model) expected += static_cast<int>(b.size());
        }
        ASSERT_EQ(h.Delete(name, false), expected) << "step " << step;
      } else {
        if (Entry* e = modelFind(name))
          e->value = value;
        else
          model[THash::Hash(name)].push_back({name, value});
        h.Add(Var(name, value));
      }
      if (step % 500 == 0) check(step);
    }
    check(step);
    // Delete what is left: every other word first, then the rest from the
    // last one enumerated back to the first.
    std::vector<std::string> left = NamesOf(h);
    for (std::size_t i = 0; i < left.size(); i += 2) {
      ASSERT_GE(h.Delete(left[i], false), 0);
      auto& bucket = model[THash::Hash(left[i])];
      bucket.erase(bucket.begin() + (modelFind(left[i]) - bucket.data()));
    }
    check(step);
    for (std::size_t i = left.size(); i-- > 0;)
      if (i % 2 == 1) {
        ASSERT_GE(h.Delete(left[i], false), 0);
        auto& bucket = model[THash::Hash(left[i])];
        bucket.erase(bucket.begin() + (modelFind(left[i]) - bucket.data()));
      }
    check(step);
    ASSERT_EQ(h.Count(), 0);
    ASSERT_EQ(h.Find("w1", false), nullptr);
  }
}

// A lookup kept for one dictionary is never served by another, also not by
// one made after the first is gone (a plan may outlive its interpreter).
TEST(THashRaku, RememberedLookupBelongsToItsDictionary) {
  THashRaku::Remembered memo;
  {
    THashRaku first;
    first.Add(Var("x", "first"));
    ASSERT_EQ(first.FindRemembered(memo, "x", false)->Value(), "first");
  }
  THashRaku second;
  EXPECT_EQ(second.FindRemembered(memo, "x", false), nullptr);
  second.Add(Var("x", "second"));
  EXPECT_EQ(second.FindRemembered(memo, "x", false)->Value(), "second");
}

// A remembered lookup must answer as FindAny does after any change: words
// added and replaced in the global table and in scopes, scopes entered and
// left, words deleted, the table cleared. Names include a word and its
// okurigana form, which a normalised lookup treats as one.
TEST(THashRaku, RememberedLookupsFollowEveryChange) {
  const std::vector<std::string> names = {"x", "n", Sj("取込"), Sj("取り込む"), Sj("表示")};
  THashRaku w;
  struct Probe {
    std::string name;
    bool normalise;
    THashRaku::Remembered memo;
  };
  std::vector<Probe> probes;
  for (const auto& n : names)
    for (bool normalise : {false, true}) probes.push_back({n, normalise, {}});
  std::uint32_t state = 12345;
  auto next = [&](std::uint32_t range) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % range;
  };
  for (int step = 0; step < 3000; ++step) {
    const std::string& name = names[next(static_cast<std::uint32_t>(names.size()))];
    std::string value = "v" + std::to_string(step);
    switch (next(7)) {
      case 0:
        w.Add(Var(name, value));
        break;
      case 1:
      case 2:
        w.AddLocal(Var(name, value));
        break;
      case 3:
        w.PushScope();
        break;
      case 4:
        w.PopScope();
        break;
      case 5:
        w.Delete(name, next(2) == 0);
        break;
      default:
        if (next(20) == 0) w.ClearAll();
        break;
    }
    for (auto& p : probes) {
      THashNode* expected = w.FindAny(p.name, p.normalise);
      ASSERT_EQ(w.FindRemembered(p.memo, p.name, p.normalise), expected) << "step " << step << " " << p.name;
      if (expected) {
        ASSERT_EQ(expected->Value(), w.FindRemembered(p.memo, p.name, p.normalise)->Value());
      }
    }
  }
}

// The number kept beside a word's text, and the whole number when one is
// kept, are always what reading the text gives, whichever way the text
// changed.
TEST(THashNode, NumberValueAlwaysReadsTheCurrentText) {
  auto n = THashNode::Variable("A", "12", -1, false);
  EXPECT_EQ(n->NumberValue(), 12.0L);
  struct Change {
    const char* what;
    std::function<void(THashNode&)> apply;
  };
  const Change changes[] = {
      {"SetValue", [](THashNode& v) { v.SetValue("0A"); }},
      {"SetValue of digits", [](THashNode& v) { v.SetValue("120"); }},
      {"SetValue of 007", [](THashNode& v) { v.SetValue("007"); }},
      {"SetValue of -5", [](THashNode& v) { v.SetValue("-5"); }},
      {"SetValue of 16 digits", [](THashNode& v) { v.SetValue("1234567890123456"); }},
      {"MutableValue", [](THashNode& v) { v.MutableValue() += "5"; }},
      {"SetNumberValue", [](THashNode& v) { v.SetNumberValue("7", 7); }},
      {"SetRow", [](THashNode& v) { v.SetRow(0, "3.5"); }},
      {"SetCell", [](THashNode& v) { v.SetCell(0, 0, "-2"); }},
      {"SetValue after a table", [](THashNode& v) { v.SetValue("1e5"); }},
      {"SetWholeNumber", [](THashNode& v) { v.SetWholeNumber(-42); }},
      {"MutableValue after a whole number",
       [](THashNode& v) {
         v.SetWholeNumber(31);
         v.MutableValue() += "5";
       }},
      {"SetRow after a whole number",
       [](THashNode& v) {
         v.SetWholeNumber(8);
         v.SetRow(1, "x");
       }},
      {"SetWholeNumber after a table", [](THashNode& v) { v.SetWholeNumber(0); }},
      {"SetNumberValue after a whole number",
       [](THashNode& v) {
         v.SetWholeNumber(9);
         v.SetNumberValue("2.5", 2.5L);
       }},
      {"SwapValue after a written whole number",
       [](THashNode& v) {
         v.SetWholeNumber(-3);
         v.Value();
         std::string text = "44x";
         v.SwapValue(text);
       }},
      {"SetWholeNumber, written",
       [](THashNode& v) {
         v.SetWholeNumber(999999999999999);
         v.Value();
       }},
      {"CopyFrom",
       [](THashNode& v) {
         auto other = THashNode::Variable("B", " 12", -1, false);
         v.CopyFrom(other.get());
       }},
  };
  for (const Change& c : changes) {
    n->NumberValue();  // keep a number from the text before the change
    c.apply(*n);
    EXPECT_EQ(n->NumberValue(), ToNumber(n->Value())) << c.what << ": " << n->Value();
    std::int64_t whole;
    if (n->KeptWholeNumber(whole)) {
      EXPECT_EQ(n->Value(), std::to_string(whole)) << c.what;
    }
    // Digits read as a number are kept as a whole number too.
    if (IsWholeNumberText(n->Value())) {
      EXPECT_TRUE(n->WholeNumber(whole)) << c.what << ": " << n->Value();
    }
  }
}

// A whole number's digits are written when the text is first read, and
// whatever reads the text next sees them.
TEST(THashNode, WholeNumberTextIsWrittenWhenRead) {
  auto n = THashNode::Variable("A", "abc", -1, false);
  n->SetWholeNumber(-120);
  EXPECT_TRUE(n->HoldsUnwrittenWholeNumber());
  EXPECT_EQ(n->NumberValue(), -120.0L);
  EXPECT_EQ(n->Value(), "-120");
  EXPECT_FALSE(n->HoldsUnwrittenWholeNumber());
  n->SetWholeNumber(77);
  EXPECT_EQ(n->Table().RowCount(), 1u);
  EXPECT_EQ(n->Value(), "77");
  n->SetWholeNumber(5);
  auto copy = THashNode::Variable("B", "", -1, false);
  copy->CopyFrom(n.get());
  EXPECT_EQ(copy->Value(), "5");
  n->SetWholeNumber(6);
  n->MutableValue() += "0";
  EXPECT_EQ(n->Value(), "60");
  EXPECT_EQ(n->NumberValue(), 60.0L);
}

}  // namespace
}  // namespace raku

namespace raku {
namespace {

// The letter at the end of a type text counts only when it starts a
// character: checked against reading the text from its start, over texts
// of double-byte characters, stray lead bytes and letters.
TEST(TypeLetter, LetterMustStartACharacter) {
  struct Case {
    std::string info;
    char letter;
  };
  const Case cases[] = {
      {"", '\0'},
      {"e", 'e'},
      {"hs", 's'},
      {"9", '\0'},
      {Sj("命令の返却値として利用"), '\0'},  // ends in a trail byte 0x70 ('p')
      {Sj("文字列s"), 's'},
      {"\x82"
       "a",
       '\0'},
      {"\x82\x82"
       "a",
       'a'},
  };
  for (const auto& c : cases) EXPECT_EQ(TypeLetterCharOf(c.info), c.letter) << c.info;

  auto fromStart = [](std::string_view info) {
    if (info.empty()) return '\0';
    char c = info.back();
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return '\0';
    std::size_t i = 0, last = 0;
    while (i < info.size()) {
      last = i;
      unsigned char u = static_cast<unsigned char>(info[i]);
      i += ((u >= 0x81 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC)) && i + 1 < info.size() ? 2 : 1;
    }
    return last == info.size() - 1 ? c : '\0';
  };
  const unsigned char bytes[] = {0x81, 0x82, 0x9F, 0xA0, 0xC6, 0xE0, 0xFC, 0x40, 0x70, 'a', 'Z', '0'};
  std::uint32_t state = 7;
  for (int n = 0; n < 20000; ++n) {
    std::string info;
    state = state * 1103515245u + 12345u;
    std::size_t len = (state >> 16) % 8;
    for (std::size_t k = 0; k < len; ++k) {
      state = state * 1103515245u + 12345u;
      info.push_back(static_cast<char>(bytes[(state >> 16) % sizeof bytes]));
    }
    ASSERT_EQ(TypeLetterCharOf(info), fromStart(info)) << n;
  }
}

}  // namespace
}  // namespace raku
