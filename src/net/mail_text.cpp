#include "net/mail_text.h"

#include <algorithm>
#include <map>

#include "base/encoding.h"
#include "base/sjis.h"
#include "text/base64_mime.h"
#include "text/code_pages.h"

namespace raku {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool OneOf(const std::string& name, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 8-bit text of unknown encoding: UTF-8 when it is well-formed UTF-8 and not
// JIS, otherwise whatever detection finds.
std::string DetectedToSjis(std::string_view bytes) {
  if (IsUtf8WithNonAscii(bytes) && DetectCode(bytes) != kCodeJis) return Utf8ToSjis(bytes);
  return ConvertDetected(bytes, CodePage::Sjis);
}

// Folding line breaks (and any other CR or LF) taken out.
std::string Unfolded(std::string_view raw) {
  std::string out;
  for (char c : raw)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

struct EncodedWord {
  std::string charset;  // in lower case, without a language
  std::string bytes;    // decoded, not converted
  std::size_t end = 0;  // where the word ends in the text
};

// One encoded word at `at`.
bool ReadEncodedWord(std::string_view text, std::size_t at, EncodedWord& word) {
  if (text.compare(at, 2, "=?") != 0) return false;
  std::size_t q1 = text.find('?', at + 2);
  if (q1 == std::string_view::npos || q1 + 2 >= text.size() || text[q1 + 2] != '?') return false;
  std::string_view charset = text.substr(at + 2, q1 - at - 2);
  if (charset.empty() || charset.find_first_of(" \t") != std::string_view::npos) return false;
  char encoding = text[q1 + 1];
  std::size_t close = text.find("?=", q1 + 3);
  if (close == std::string_view::npos) return false;
  std::string_view encoded = text.substr(q1 + 3, close - q1 - 3);
  std::string& bytes = word.bytes;
  bytes.clear();
  if (encoding == 'B' || encoding == 'b') {
    if (!Base64Decode(encoded, bytes)) return false;
  } else if (encoding == 'Q' || encoding == 'q') {
    for (std::size_t i = 0; i < encoded.size(); ++i) {
      if (encoded[i] == '_') {
        bytes += ' ';
      } else if (encoded[i] == '=' && i + 2 < encoded.size() && HexValue(encoded[i + 1]) >= 0 &&
                 HexValue(encoded[i + 2]) >= 0) {
        bytes += static_cast<char>(HexValue(encoded[i + 1]) * 16 + HexValue(encoded[i + 2]));
        i += 2;
      } else {
        bytes += encoded[i];
      }
    }
  } else {
    return false;
  }
  // RFC 2231 lets a language follow the set: "iso-2022-jp*ja".
  word.charset = Lower(charset.substr(0, charset.find('*')));
  word.end = close + 2;
  return true;
}

// Control characters would break the one-line texts a summary is made of.
std::string Blanked(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return text;
}

std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

struct Parameter {
  std::string value;
  bool quoted = false;
};

// The parameters after the first ";" of a structured value, by their names
// in lower case (the first of a name wins).
std::map<std::string, Parameter> Parameters(std::string_view value) {
  std::map<std::string, Parameter> out;
  std::size_t i = 0;
  bool inQuotes = false;
  for (; i < value.size(); ++i) {
    if (value[i] == '"') inQuotes = !inQuotes;
    if (value[i] == ';' && !inQuotes) break;
  }
  while (i < value.size()) {
    while (i < value.size() && (value[i] == ';' || IsBlank(value[i]))) ++i;
    std::size_t nameStart = i;
    while (i < value.size() && value[i] != '=' && value[i] != ';') ++i;
    std::string name = Lower(TrimBlank(value.substr(nameStart, i - nameStart)));
    if (i >= value.size() || value[i] != '=') continue;
    ++i;
    while (i < value.size() && IsBlank(value[i])) ++i;
    Parameter p;
    if (i < value.size() && value[i] == '"') {
      p.quoted = true;
      for (++i; i < value.size() && value[i] != '"'; ++i) {
        // Only an escaped quote or backslash is an escape: a 0x5C of a
        // Shift-JIS character before the closing quote stays itself.
        if (value[i] == '\\' && i + 1 < value.size() && (value[i + 1] == '"' || value[i + 1] == '\\')) ++i;
        p.value += value[i];
      }
      if (i < value.size()) ++i;
    } else {
      std::size_t start = i;
      while (i < value.size() && value[i] != ';') ++i;
      p.value = std::string(TrimBlank(value.substr(start, i - start)));
    }
    if (!name.empty()) out.emplace(std::move(name), std::move(p));
  }
  return out;
}

}  // namespace

std::string CharsetToSjisText(std::string_view bytes, std::string_view charset) {
  std::string name = Lower(TrimBlank(charset));
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  if (name.empty() || OneOf(name, {"us-ascii", "ascii"}) || name.starts_with("iso-2022-jp") || name == "csiso2022jp")
    return DetectedToSjis(bytes);
  if (OneOf(name, {"shift_jis", "shift-jis", "sjis", "x-sjis", "cp932", "ms932", "windows-31j", "ms_kanji",
                   "csshiftjis", "cswindows31j"}))
    return std::string(bytes);
  if (OneOf(name, {"euc-jp", "x-euc-jp", "eucjp", "euc-jp-ms", "cseucpkdfmtjapanese"})) return EucToSjis(bytes);
  if (OneOf(name, {"utf-8", "utf8"})) return Utf8ToSjis(bytes);
  std::string out;
  if (CharsetToSjis(bytes, name.c_str(), out)) return out;
  return DetectedToSjis(bytes);
}

std::string HeaderText(std::string_view raw) {
  std::string text = Unfolded(raw);
  std::string out, pending;  // pending: raw text not converted yet
  EncodedWord word, run;     // run: the bytes of adjacent words in one set
  bool inRun = false;
  auto endRun = [&] {
    if (inRun) out += CharsetToSjisText(run.bytes, run.charset);
    inRun = false;
  };
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '=' && ReadEncodedWord(text, i, word)) {
      // The blanks between two encoded words belong to neither; words in
      // one set are joined before they are converted, since some mailers
      // split a character between two of them.
      bool adjacent = inRun && TrimBlank(std::string_view(pending)).empty();
      if (adjacent && word.charset == run.charset) {
        run.bytes += word.bytes;
      } else {
        endRun();
        if (!adjacent) out += DetectedToSjis(pending);
        run = word;
        inRun = true;
      }
      pending.clear();
      i = word.end;
      continue;
    }
    if (!IsBlank(text[i])) endRun();
    pending += text[i++];
  }
  endRun();
  out += DetectedToSjis(pending);
  return TrimBlankStr(Blanked(std::move(out)));
}

bool HeaderParameter(std::string_view raw, std::string_view name, std::string& out) {
  std::map<std::string, Parameter> params = Parameters(Unfolded(raw));
  std::string key = Lower(name);
  // RFC 2231: "name*" alone, or numbered sections "name*0", "name*1*"...,
  // where a final "*" marks a percent-encoded one and the first encoded one
  // names the character set.
  std::string bytes, charset;
  bool extended = false;
  auto take = [&](const Parameter& p, bool encoded, bool first) {
    std::string_view v = p.value;
    if (encoded && first) {
      std::size_t q1 = v.find('\'');
      std::size_t q2 = q1 == std::string_view::npos ? q1 : v.find('\'', q1 + 1);
      if (q2 != std::string_view::npos) {
        charset = std::string(v.substr(0, q1));
        v = v.substr(q2 + 1);
      }
    }
    bytes += encoded ? PercentDecoded(v) : std::string(v);
  };
  if (auto it = params.find(key + "*"); it != params.end()) {
    take(it->second, true, true);
    extended = true;
  } else {
    for (int section = 0;; ++section) {
      std::string base = key + "*" + std::to_string(section);
      auto plain = params.find(base);
      auto encoded = params.find(base + "*");
      if (encoded != params.end()) {
        take(encoded->second, true, section == 0);
      } else if (plain != params.end()) {
        take(plain->second, false, false);
      } else {
        break;
      }
      extended = true;
    }
  }
  if (extended) {
    out = TrimBlankStr(Blanked(CharsetToSjisText(bytes, charset)));
    return true;
  }
  auto it = params.find(key);
  if (it == params.end()) return false;
  out = HeaderText(it->second.value);
  return true;
}

}  // namespace raku
