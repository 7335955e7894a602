// The console host's dialogs: a prompt line on standard output, the answer
// from standard input (see console_prompt.h). An answer the dialog cannot
// take is answered with a hint and read again; end of input always ends the
// dialog, so nothing waits for ever.
#include <cctype>
#include <cstdlib>

#include "app/console_host.h"
#include "app/console_prompt.h"
#include "base/encoding.h"
#include "base/sjis.h"
#include "core/messages.h"
#include "os/ospath.h"

namespace raku {

namespace {

// Casts to unsigned char first so that bytes above 127 (Shift-JIS lead bytes) never reach tolower
// as negative values.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// y/n/c and their words.
char YesNoLetter(std::string_view answer) {
  // Blanks are trimmed and case is folded, so " YES " gives 'y'. The Japanese words are compared
  // in Shift-JIS through Sj. Any other answer gives '\0', which callers treat as no answer.
  std::string a = Lower(TrimBlank(answer));
  if (a == "y" || a == "yes" || a == Sj("はい")) return 'y';
  if (a == "n" || a == "no" || a == Sj("いいえ")) return 'n';
  if (a == "c" || a == "cancel" || a == Sj("キャンセル")) return 'c';
  return '\0';
}

void WriteChoices(const std::vector<std::string>& choices) {
  std::string out;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // Choices are joined with CRLF, and WriteText splits them back into terminal lines, numbered
    // from 1 to match the "#n" form of MatchChoice.
    if (i) out += "\r\n";
    out += Text(Msg::DialogChoice, {std::to_string(i + 1), choices[i]});
  }
  if (!out.empty()) WriteText(stdout, out);
}

void WriteInitial(const std::string& initial) {
  if (!initial.empty()) WriteText(stdout, Text(Msg::DialogInitial, {initial}));
}

// Reads answers until `take` accepts one (it returns true) or the input
// ends or is cancelled (false).
template <class Take>
bool AskUntil(Msg hint, Take take) {
  for (;;) {
    std::optional<std::string> answer = ReadAnswer();
    // End of input or an ESC line ends the loop without writing a hint.
    if (!answer) return false;
    if (take(*answer)) return true;
    // After a rejected answer the hint is written and another line is read, with no limit on
    // retries.
    WriteText(stdout, RawText(hint));
  }
}

// A path answered relative to the folder the dialog starts in.
std::string PathFrom(const std::string& folder, std::string_view answer) {
  std::string path = TrimBlankStr(answer);
  // An empty answer, or one that starts with a folder separator, is kept as it is. Any other
  // answer is joined by plain concatenation, so folder "/home/a/" and answer "b.txt" give
  // "/home/a/b.txt".
  if (path.empty() || IsFolderSeparator(path[0])) return path;
  return (folder.empty() ? CurrentFolder() : folder) + path;
}

// "#RRGGBB" (red first) or a decimal colour number.
std::optional<std::uint32_t> ParseColor(std::string_view text) {
  std::string t = TrimBlankStr(text);
  // "#112233" parses to 0x112233, and red and blue are then swapped to give 0x332211, with red in
  // the low byte.
  if (t.size() == 7 && t[0] == '#') {
    char* end = nullptr;
    unsigned long rgb = std::strtoul(t.c_str() + 1, &end, 16);
    // Checking t[1] rejects a sign or blank that strtoul would skip, such as "#-12345". The *end
    // check rejects any byte that is not a hex digit.
    if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(t[1]))) return std::nullopt;
    return static_cast<std::uint32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
  }
  // The decimal form allows up to eight digits and at most 0xFFFFFF (16777215), so "16777216" is
  // rejected.
  if (t.empty() || t.size() > 8) return std::nullopt;
  for (char c : t)
    if (c < '0' || c > '9') return std::nullopt;
  unsigned long n = std::strtoul(t.c_str(), nullptr, 10);
  if (n > 0xFFFFFF) return std::nullopt;
  return static_cast<std::uint32_t>(n);
}

// "name|style|size": the style words anywhere in the middle part, the size
// in points; both parts may be left out.
std::optional<FontChoice> ParseFont(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t cursor = 0;
  std::string t = TrimBlankStr(text);
  while (cursor < t.size()) parts.push_back(TrimBlankStr(ReadUntil("|", t, cursor)));
  // A name is required, and more than three parts is rejected.
  if (parts.empty() || parts[0].empty() || parts.size() > 3) return std::nullopt;
  FontChoice font;
  font.name = parts[0];
  if (parts.size() >= 2) {
    std::string style = parts[1];
    for (const auto& [word, flag] : {std::pair{&Sj("太字"), &font.bold}, std::pair{&Sj("傾斜"), &font.italic},
                                     std::pair{&Sj("下線"), &font.underline}}) {
      // Each style word that is found sets its flag and is removed. Whatever text is left, such as
      // an unknown word, rejects the whole answer.
      if (FindAtBoundary(style, *word) != std::string::npos) {
        *flag = true;
        style = ReplaceAll(style, *word, "");
      }
    }
    if (!TrimBlank(style).empty()) return std::nullopt;
  }
  if (parts.size() == 3 && !parts[2].empty()) {
    for (char c : parts[2])
      if (c < '0' || c > '9') return std::nullopt;
    // At most four digits are allowed, so atoi cannot overflow. An empty size part keeps the
    // default size of FontChoice.
    if (parts[2].size() > 4) return std::nullopt;
    font.size = std::atoi(parts[2].c_str());
  }
  return font;
}

std::string FilterLine(const std::vector<FileFilter>& filters) {
  std::string out;
  for (const auto& f : filters) {
    // The filter descriptions are joined with " | " into the prompt's message.
    if (!out.empty()) out += " | ";
    out += f.description;
  }
  return out;
}

// A file dialog: one path; an empty line takes the name offered first.
std::optional<std::string> AskPath(const char* name, const FileRequest& request) {
  WritePrompt(stdout, name, FilterLine(request.filters));
  WriteInitial(request.initialName);
  std::optional<std::string> answer = ReadAnswer();
  if (!answer) return std::nullopt;
  // An empty line takes the offered name. A line of blanks only, or an empty line when no name is
  // offered, cancels.
  std::string path = answer->empty() ? request.initialName : *answer;
  if (TrimBlank(path).empty()) return std::nullopt;
  return PathFrom(request.folder, path);
}

}  // namespace

std::optional<std::string> ConsoleHost::AskText(const std::string& message, const std::string& initial) {
  // A line of blanks only is returned as typed, and end of input or ESC comes back as nullopt.
  WritePrompt(stdout, "尋ねる", message);
  WriteInitial(initial);
  std::optional<std::string> answer = ReadAnswer();
  // An empty line accepts the text the field starts with.
  if (answer && answer->empty()) return initial;
  return answer;
}

bool ConsoleHost::AskYesNo(const std::string& question) {
  WritePrompt(stdout, "二択", question);
  bool yes = false;
  // Every answer, valid or not, sets yes, so end of input always yields false, the same as No.
  AskUntil(Msg::AnswerYesNo, [&](const std::string& a) {
    char c = YesNoLetter(a);
    yes = c == 'y';
    return c == 'y' || c == 'n';
  });
  return yes;
}

YesNoCancel ConsoleHost::AskYesNoCancel(const std::string& question) {
  WritePrompt(stdout, "三択", question);
  YesNoCancel choice = YesNoCancel::Cancel;
  // Answers that are not accepted also set Cancel, so end of input returns Cancel.
  AskUntil(Msg::AnswerYesNoCancel, [&](const std::string& a) {
    char c = YesNoLetter(a);
    choice = c == 'y' ? YesNoCancel::Yes : c == 'n' ? YesNoCancel::No : YesNoCancel::Cancel;
    return c != '\0';
  });
  return choice;
}

std::optional<std::string> ConsoleHost::ChooseFromList(const ListRequest& request) {
  WritePrompt(stdout, request.typing ? "どれか尋ねる" : "リストから選択", request.message);
  WriteChoices(request.items);
  WriteInitial(request.initial);
  std::string chosen;
  bool ok = AskUntil(Msg::AnswerChoice, [&](const std::string& a) {
    if (a.empty()) {
      chosen = request.initial;  // the edit's text as it stands
      return true;
    }
    // The answer can be a caption or "#n".
    if (std::optional<std::size_t> i = MatchChoice(a, request.items)) {
      chosen = request.items[*i];
      return true;
    }
    chosen = a;
    // A list that allows typing takes any other text as typed, while a plain list rejects it and
    // asks again.
    return request.typing;
  });
  if (!ok) return std::nullopt;
  return chosen;
}

std::optional<std::size_t> ConsoleHost::ChooseButton(const std::string& message,
                                                     const std::vector<std::string>& captions) {
  WritePrompt(stdout, "ボタンで選択", message);
  WriteChoices(captions);
  std::optional<std::size_t> chosen;
  AskUntil(Msg::AnswerChoice, [&](const std::string& a) {
    // Only the trimmed answer is matched. A rejected answer leaves chosen empty, so end of input
    // returns nullopt.
    chosen = MatchChoice(TrimBlank(a), captions);
    return chosen.has_value();
  });
  return chosen;
}

std::optional<std::string> ConsoleHost::EditMemo(const std::string& text) {
  WritePrompt(stdout, "メモ記入", "");
  std::vector<std::string> lines;
  SplitLines(text, lines);
  std::string shown;
  // The current text is shown with each line prefixed "> ".
  for (const auto& line : lines) shown += "> " + line + "\r\n";
  if (!shown.empty()) WriteText(stdout, shown);
  std::string edited;
  // Lines are read until one holds only ".", and they are joined with CRLF, with no trailing
  // break. End of input discards everything typed.
  for (bool first = true;; first = false) {
    std::optional<std::string> line = ReadAnswer();
    if (!line) return std::nullopt;
    // A "." as the first line returns an empty text.
    if (*line == ".") return edited;
    if (!first) edited += "\r\n";
    edited += *line;
  }
}

bool ConsoleHost::EditItems(std::vector<ItemRow>& rows) {
  WritePrompt(stdout, "項目記入", "");
  std::vector<std::string> values;
  for (const ItemRow& row : rows) {
    std::string shown = row.key + "=" + row.value;
    if (!row.choices.empty()) {
      std::string list;
      for (const auto& c : row.choices) list += (list.empty() ? "" : "|") + c;
      shown += " (" + list + ")";
    }
    WriteText(stdout, shown);
    std::optional<std::string> answer = ReadAnswer();
    if (!answer) return false;
    if (answer->empty()) {
      values.push_back(row.value);
    } else if (std::optional<std::size_t> i = MatchChoice(*answer, row.choices); i && (*answer)[0] == '#') {
      values.push_back(row.choices[*i]);
    } else {
      values.push_back(*answer);
    }
  }
  // Rows change only after every row has been answered, so end of input midway leaves all of them
  // untouched.
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].value = values[i];
  return true;
}

std::optional<std::uint32_t> ConsoleHost::ChooseColor() {
  WritePrompt(stdout, "色選択", "");
  std::optional<std::uint32_t> color;
  AskUntil(Msg::AnswerColor, [&](const std::string& a) { return (color = ParseColor(a)).has_value(); });
  return color;
}

std::optional<FontChoice> ConsoleHost::ChooseFont() {
  WritePrompt(stdout, "フォント選択", "");
  std::optional<FontChoice> font;
  AskUntil(Msg::AnswerFont, [&](const std::string& a) { return (font = ParseFont(a)).has_value(); });
  return font;
}

std::optional<std::vector<std::string>> ConsoleHost::ChooseFilesToOpen(const FileRequest& request) {
  // Only one path can be answered, returned as a one-element list.
  std::optional<std::string> path = AskPath("読込ファイル選択", request);
  if (!path) return std::nullopt;
  return std::vector<std::string>{*path};
}

std::optional<std::string> ConsoleHost::ChooseFileToSave(const FileRequest& request) {
  return AskPath("書込ファイル選択", request);
}

std::optional<std::string> ConsoleHost::ChooseFolder(const FolderRequest& request) {
  WritePrompt(stdout, request.browser ? "フォルダ拡張選択" : "フォルダ選択", request.root);
  std::optional<std::string> answer = ReadAnswer();
  // A blank answer or a cancel gives nullopt. Any other answer is resolved against request.start.
  if (!answer || TrimBlank(*answer).empty()) return std::nullopt;
  return PathFrom(request.start, *answer);
}

}  // namespace raku
