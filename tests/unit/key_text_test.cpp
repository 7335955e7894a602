/*
 * Checks that ReadKeyText turns Shift-JIS key text into KeyStroke lists. It covers plain
 * characters, "~" as Enter, and braced key names with an optional repeat count. It also covers
 * "+", "^" and "%", which wrap the next item or a parenthesised group in a Hold/Release pair.
 * Unknown names, "{F17}" and an unclosed brace give no stroke, and an unmatched "(" still reads
 * what follows.
 */
#include "desktop/key_text.h"

#include <gtest/gtest.h>

#include "base/encoding.h"

namespace raku {
namespace {

// These helpers fill the KeyStroke fields in order and leave the unused ones zero.
KeyStroke Named(int key) { return {KeyStroke::Named, key}; }
KeyStroke Char(char32_t c) { return {KeyStroke::Character, 0, c}; }
KeyStroke Hold(Modifier m) { return {KeyStroke::Hold, 0, 0, m}; }
KeyStroke Release(Modifier m) { return {KeyStroke::Release, 0, 0, m}; }

TEST(KeyText, ReadsItemsAsTheKeysTheyName) {
  struct Case {
    const char* text;
    std::vector<KeyStroke> strokes;
  };
  const Case cases[] = {
      {"a~", {Char('a'), Named(vk::Enter)}},
      {"{tab 3}", {Named(vk::Tab), Named(vk::Tab), Named(vk::Tab)}},
      {"{Esc}{BKSP}{F12}{F16}{F17}", {Named(vk::Escape), Named(vk::Backspace), Named(112 + 11), Named(127)}},
      {"{}}{{}{x 2}", {Char('}'), Char('{'), Char('x'), Char('x')}},
      {"{NOSUCHKEY}b", {Char('b')}},
      {"+ab", {Hold(Modifier::Shift), Char('a'), Release(Modifier::Shift), Char('b')}},
      {"^(xy)z", {Hold(Modifier::Control), Char('x'), Char('y'), Release(Modifier::Control), Char('z')}},
      {"%{F4}", {Hold(Modifier::Alt), Named(vk::F1 + 3), Release(Modifier::Alt)}},
      {"+^a",
       {Hold(Modifier::Shift), Hold(Modifier::Control), Char('a'), Release(Modifier::Control),
        Release(Modifier::Shift)}},
      {"表ソ", {Char(U'表'), Char(U'ソ')}},  // trail bytes 0x5C stay inside their characters
      {"{表 2}", {Char(U'表'), Char(U'表')}},
      {"{TAB", {}},
      {"(ab", {Char('a'), Char('b')}},
  };
  // Each text is converted from UTF-8 first, so the double-byte cases reach the reader as
  // Shift-JIS. A failing case prints its text.
  for (const Case& c : cases) EXPECT_EQ(ReadKeyText(Utf8ToSjis(c.text)), c.strokes) << c.text;
}

}  // namespace
}  // namespace raku
