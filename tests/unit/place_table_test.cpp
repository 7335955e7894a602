#include "core/place_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace raku {
namespace {

// Random puts, replacements, erasures and clears over a text's places,
// checked against a plain map after every step: the walk from an entry's
// home must reach it whatever was erased before it (the table wraps around
// and grows on the way).
TEST(PlaceTable, AgreesWithAMapThroughEraseAndGrowth) {
  static char text[4096];
  PlaceTable<int> table;
  std::map<const char*, int> expected;
  std::mt19937 random(7);
  for (int step = 0; step < 60000; ++step) {
    const char* place = text + random() % 700;  // many collisions, many erasures
    switch (random() % 10) {
      case 0:
      case 1:
      case 2:
        table.Erase(place);
        expected.erase(place);
        break;
      case 3:
        if (step % 997 == 0) {
          table.Clear();
          expected.clear();
        }
        break;
      default:
        table.Put(place, std::make_unique<int>(step));
        expected[place] = step;
        break;
    }
    ASSERT_EQ(table.Size(), expected.size()) << "step " << step;
    const char* probe = text + random() % 700;
    int* found = table.Find(probe);
    auto it = expected.find(probe);
    ASSERT_EQ(found != nullptr, it != expected.end()) << "step " << step;
    if (found) {
      ASSERT_EQ(*found, it->second) << "step " << step;
    }
  }
  for (const auto& [place, value] : expected) {
    ASSERT_NE(table.Find(place), nullptr);
    EXPECT_EQ(*table.Find(place), value);
  }
}

// An entry dropped while the table is held (replaced, erased or cleared
// away) stays readable until the last hold ends, and is freed then.
TEST(PlaceTable, HeldEntriesOutliveTheirDropping) {
  struct Counted {
    std::string text;
    int* alive;
    Counted(std::string t, int* a) : text(std::move(t)), alive(a) { ++*alive; }
    ~Counted() { --*alive; }
  };
  static char text[16];
  int alive = 0;
  PlaceTable<Counted> table;
  const Counted* first = &table.Put(text, std::make_unique<Counted>("first", &alive));
  {
    PlaceTable<Counted>::Hold outer(table);
    const Counted* second = &table.Put(text + 1, std::make_unique<Counted>("second", &alive));
    {
      PlaceTable<Counted>::Hold inner(table);
      table.Put(text, std::make_unique<Counted>("third", &alive));  // replaces "first"
      table.Erase(text + 1);                                        // drops "second"
    }
    EXPECT_EQ(first->text, "first");
    EXPECT_EQ(second->text, "second");
    table.Clear();  // drops "third"
    EXPECT_EQ(alive, 3);
  }
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(table.Find(text), nullptr);
  // Without a hold, a dropped entry is freed at once.
  table.Put(text, std::make_unique<Counted>("fourth", &alive));
  table.Erase(text);
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace raku
