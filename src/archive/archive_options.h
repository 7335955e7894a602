// The switches of the archive commands: one small signed value per option
// name, read from the script's option texts ("-a1 -r2 -x1 ...").
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace raku {

// The option names in the fixed order in which the command lines list them.
inline constexpr std::array<std::string_view, 57> kArchiverOptionNames = {
    "a",   "c",   "e",   "f",   "h",   "i",   "l",   "m",   "n",   "o",  "p",   "r",   "s",   "t",   "u",
    "x",   "y",   "z",   "jc",  "jd",  "je",  "jf",  "jh",  "ji",  "jm", "jn",  "jp",  "jr",  "jsb", "jsc",
    "jsd", "jse", "jsf", "jsl", "jso", "jss", "jst", "jsv", "jsz", "jw", "jyc", "jyd", "jyk", "jyn", "jyo",
    "ga",  "gd",  "ge",  "gf",  "gj",  "gm",  "gn",  "go",  "gp",  "gs", "gu",  "gw"};

class TArchiverOptions {
 public:
  static constexpr std::int8_t kNotGiven = -1;

  TArchiverOptions() { values_.fill(kNotGiven); }

  // Reads an option text: tokens separated by blanks, one leading "-"
  // dropped, the last character a digit that is the value, the rest a name
  // of the list (compared case-sensitively). Other tokens are ignored; a
  // later token for the same name wins.
  void Parse(std::string_view text);

  // The value of a listed name (kNotGiven when not given). An unlisted name
  // is a fault of the caller.
  int Get(std::string_view name) const { return values_[IndexOf(name)]; }
  void Set(std::string_view name, int value) { values_[IndexOf(name)] = static_cast<std::int8_t>(value); }
  bool Given(std::string_view name) const { return Get(name) >= 0; }
  // The value at a position of the list.
  int At(std::size_t index) const { return values_[index]; }

  // Position of a name in the list, or npos.
  static std::size_t Find(std::string_view name);

 private:
  static std::size_t IndexOf(std::string_view name);
  std::array<std::int8_t, kArchiverOptionNames.size()> values_;
};

}  // namespace raku
