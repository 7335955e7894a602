#include "core/preprocess.h"

#include "base/halfwidth.h"
#include "base/sjis.h"

namespace raku {
namespace {

constexpr std::size_t kExcerptBytes = 20;

// One character of the source: its bytes (a NUL byte reads as a blank, since
// the rest of the system takes NUL for the end of a text) and its converted
// form by the source table.
struct SourceChar {
  std::size_t len = 0;    // bytes taken from the source
  std::string_view raw;   // the character as written
  std::string_view conv;  // its ASCII form, or `raw` when it is not converted

  // The converted character when it is one byte, else 0; the preprocessor
  // dispatches on this.
  char Key() const { return conv.size() == 1 ? conv[0] : '\0'; }
};

// Up to kExcerptBytes bytes of `source` from `from`, never ending inside a
// double-byte character; NUL bytes become blanks.
std::string Excerpt(std::string_view source, std::size_t from) {
  std::string out;
  std::size_t i = from;
  while (i < source.size()) {
    std::size_t len = CharLen(source, i);
    if (out.size() + len > kExcerptBytes) break;
    for (std::size_t k = 0; k < len; ++k) out.push_back(source[i + k] == '\0' ? ' ' : source[i + k]);
    i += len;
  }
  return out;
}

class Preprocessor {
 public:
  explicit Preprocessor(std::string_view source) : src_(source) {}

  bool Run(std::string& out, PreprocessError& error);

 private:
  SourceChar At(std::size_t i) const;
  bool InString() const { return inString_ || inRaw_ || inHeredoc_; }
  bool InComment() const { return inBrace_ || inBlock_ || inLine_; }
  void LineBreak(std::string& out);
  void Fail(Msg id, std::size_t opener, int line, std::string_view terminator, PreprocessError& error) const;

  std::string_view src_;
  std::size_t pos_ = 0;  // next unread byte
  int lines_ = 0;        // line breaks read so far

  bool inString_ = false;  // "..."
  bool inRaw_ = false;     // `...`
  bool inHeredoc_ = false; // @@X...X
  bool inBrace_ = false;   // { ... }
  bool inBlock_ = false;   // /* ... */
  bool inLine_ = false;    // ' ... or // ... up to the line end
  std::string_view terminator_;  // X of the open heredoc, as written

  // Where each open construct started: the byte after its opener and its 1-based line.
  std::size_t stringFrom_ = 0, rawFrom_ = 0, heredocFrom_ = 0, braceFrom_ = 0;
  int stringLine_ = 0, rawLine_ = 0, heredocLine_ = 0, braceLine_ = 0;
};

SourceChar Preprocessor::At(std::size_t i) const {
  static constexpr std::string_view kBlank = " ";
  static constexpr std::string_view kQuote = "\"";
  SourceChar ch;
  // A lead byte before a NUL stands alone, as it does for the reader, so that
  // the NUL still becomes a blank.
  ch.len = CharLen(src_, i) == 2 && src_[i + 1] != '\0' ? 2 : 1;
  ch.raw = src_.substr(i, ch.len);
  ch.conv = ch.raw;
  if (ch.len == 2) {
    if (const char* repl = SourceCharReplacement(CharCode(src_, i))) ch.conv = repl;
  } else {
    unsigned char c = static_cast<unsigned char>(src_[i]);
    if (c == 0) ch.raw = ch.conv = kBlank;
    else if (c == 0xA2 || c == 0xA3) ch.conv = kQuote;  // ｢ ｣
  }
  return ch;
}

// A CR (its LF already taken) outside a string starts a new line with the
// number of lines before it as a prefix; inside a string it stays a bare CR LF.
void Preprocessor::LineBreak(std::string& out) {
  ++lines_;
  out.append("\r\n");
  if (!InString()) {
    out.append(std::to_string(lines_));
    out.push_back(':');
  }
  inLine_ = false;
}

void Preprocessor::Fail(Msg id, std::size_t opener, int line, std::string_view terminator,
                        PreprocessError& error) const {
  std::string excerpt = Excerpt(src_, opener);
  error.id = id;
  error.line = line;
  if (id == Msg::UnclosedHeredoc) error.message = Text(id, {terminator, terminator, excerpt});
  else error.message = Text(id, {excerpt});
}

bool Preprocessor::Run(std::string& out, PreprocessError& error) {
  out.clear();
  out.reserve(src_.size() + src_.size() / 8 + 16);

  while (pos_ < src_.size()) {
    SourceChar ch = At(pos_);
    pos_ += ch.len;

    // Inside a heredoc only its terminator, as written, ends it.
    if (inHeredoc_ && ch.raw == terminator_) {
      out.append(ch.raw);
      inHeredoc_ = false;
      continue;
    }

    const char key = ch.Key();
    const bool codeContext = !inString_ && !inRaw_ && !inHeredoc_ && !inBrace_;

    if (key == '\r') {
      if (pos_ < src_.size() && src_[pos_] == '\n') ++pos_;
      LineBreak(out);
      continue;
    }

    if (key == '"' && !inBrace_ && !inLine_ && !inHeredoc_ && !inRaw_ && !inBlock_) {
      inString_ = !inString_;
      if (inString_) {
        stringFrom_ = pos_;
        stringLine_ = lines_ + 1;
      }
      out.push_back('"');
      continue;
    }

    if (key == '\'' && codeContext) {
      inLine_ = true;
      continue;
    }

    if (key == '*' && codeContext && pos_ < src_.size() && At(pos_).Key() == '/') {
      pos_ += At(pos_).len;
      inBlock_ = false;
      continue;
    }

    if (key == '/' && codeContext && pos_ < src_.size()) {
      SourceChar next = At(pos_);
      if (next.Key() == '*' || next.Key() == '/') {
        pos_ += next.len;
        (next.Key() == '*' ? inBlock_ : inLine_) = true;
        continue;
      }
    }

    if (key == '@' && !InString() && !InComment() && pos_ < src_.size() && At(pos_).Key() == '@') {
      pos_ += At(pos_).len;
      // The terminator is the character after "@@". A line break or the end
      // of the text cannot be one: "@@" there is left as plain text.
      if (pos_ < src_.size() && src_[pos_] != '\r' && src_[pos_] != '\n') {
        SourceChar x = At(pos_);
        pos_ += x.len;
        inHeredoc_ = true;
        terminator_ = x.raw;
        heredocFrom_ = pos_;
        heredocLine_ = lines_ + 1;
        out.append("@@");
        out.append(x.raw);
      } else {
        out.append("@@");
      }
      continue;
    }

    if (key == '\\') {
      if (InComment()) continue;
      if (inString_ || inHeredoc_) {
        // An escape: the backslash and the next character go out together,
        // so an escaped quote or terminator does not end the string. A line
        // break after the backslash is still counted as one.
        out.append(inString_ ? std::string_view("\\") : ch.raw);
        if (pos_ < src_.size() && src_[pos_] != '\r') {
          SourceChar next = At(pos_);
          pos_ += next.len;
          out.append(next.raw);
        }
        continue;
      }
    }

    if (key == '`' && !inBrace_ && !inLine_ && !inString_ && !inHeredoc_ && !inBlock_) {
      if (pos_ < src_.size() && At(pos_).Key() == '`') {
        // A doubled backquote stands for one and leaves the state alone.
        pos_ += At(pos_).len;
        out.append("``");
        continue;
      }
      inRaw_ = !inRaw_;
      if (inRaw_) {
        rawFrom_ = pos_;
        rawLine_ = lines_ + 1;
      }
      out.push_back('`');
      continue;
    }

    if ((key == '{' || key == '}') && !inString_ && !inRaw_ && !inHeredoc_ && !inLine_) {
      if (key == '{' && !inBrace_) {
        braceFrom_ = pos_;
        braceLine_ = lines_ + 1;
      }
      inBrace_ = key == '{';
      continue;
    }

    if (!InComment()) out.append(InString() ? ch.raw : ch.conv);
  }

  if (inBrace_) Fail(Msg::UnclosedBrace, braceFrom_, braceLine_, {}, error);
  else if (inString_) Fail(Msg::UnclosedString, stringFrom_, stringLine_, {}, error);
  else if (inRaw_) Fail(Msg::UnclosedRaw, rawFrom_, rawLine_, {}, error);
  else if (inHeredoc_) Fail(Msg::UnclosedHeredoc, heredocFrom_, heredocLine_, terminator_, error);
  else return true;
  out.clear();
  return false;
}

}  // namespace

bool Preprocess(std::string_view source, std::string& out, PreprocessError& error) {
  Preprocessor p(source);
  return p.Run(out, error);
}

}  // namespace raku
