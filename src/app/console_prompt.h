// The console host's side of a dialog: prompt lines out, answer lines in.
// Texts are Shift-JIS inside, UTF-8 on the terminal.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace raku {

// Writes the text in UTF-8, one terminal line per line of it (a final line
// break is added when missing), and flushes.
void WriteText(std::FILE* f, std::string_view sjis);
// The prompt of a dialog: "[name] " before the message's first line, its
// other lines as they are. `name` is UTF-8, as the tables write it.
void WritePrompt(std::FILE* f, const char* name, std::string_view message);
// One line of standard input, converted as script text is (UTF-8 to
// Shift-JIS); nothing at the end of input or for a line holding only ESC.
// Reads byte by byte, so what follows the line stays for the script.
std::optional<std::string> ReadAnswer();
// The choice an answer names: its caption, or "#n" counting from 1.
std::optional<std::size_t> MatchChoice(std::string_view answer, const std::vector<std::string>& choices);

}  // namespace raku
