/*
 * Builds the text of an archiver command line for each kind from the operation, the parsed
 * options, the archive, the folder and the files. BuildCommandLine chooses a builder by kind. Each
 * builder starts a Line with its command word and appends one piece per switch. Most builders
 * finish with CommonTail. An option that is not given reads as kNotGiven, -1, so it falls below
 * every "> 0" and "< n" test and matches no "== 0" test.
 */
#include "archive/command_line.h"

#include "base/sjis.h"

namespace raku {

namespace {

class Line {
 public:
  explicit Line(std::string word) : text_(std::move(word)) {}
  // Every piece is preceded by one space, so Piece("") leaves a lone space. Example: extracting
  // LHA "a.lzh" to "out" with no options gives `x -+  "a.lzh" "out/" ` with a double space and a
  // trailing space.
  void Piece(const std::string& piece) { text_ += ' ' + piece; }
  // A numeric switch: only when the value is given.
  void Numeric(const std::string& prefix, int value) {
    if (value >= 0) Piece(prefix + std::to_string(value));
  }
  std::string text_;
};

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

// An empty folder becomes "/". "out" becomes "out/", while "out/" and "out\" are kept as they are.
std::string WithSeparator(const std::string& folder) {
  bool ends = !folder.empty() && EndsWithChar(folder, "/");
  if (!ends && !folder.empty()) ends = EndsWithChar(folder, "\\");
  return ends ? folder : folder + "/";
}

// The user options, then the archive, the folder, the files and the user
// file list: the tail most archivers share.
void CommonTail(Line& line, const CommandLineInput& in, bool zipNames) {
  line.Piece("");
  line.Piece(Quoted(in.archive));
  line.Piece(Quoted(WithSeparator(in.folder)));
  for (const std::string& f : in.files) line.Piece(Quoted(zipNames ? ZipFileName(f) : f));
  line.Piece("");
}

std::string LhaLine(const CommandLineInput& in) {
  const TArchiverOptions& o = *in.options;
  Line line(in.operation == ArchiveOperation::Pack ? "u" : "x");
  line.Piece("-+");
  // Every given option is written in list order. Example: a=1 and jm=5 give "-a1 -jm5".
  for (std::size_t i = 0; i < kArchiverOptionNames.size(); ++i)
    line.Numeric("-" + std::string(kArchiverOptionNames[i]), o.At(i));
  CommonTail(line, in, false);
  return line.text_;
}

std::string ZipLine(const CommandLineInput& in) {
  const TArchiverOptions& o = *in.options;
  if (in.operation == ArchiveOperation::Extract) {
    Line line("-x");
    if (o.Get("c") == 1) line.Piece("-o");
    if (o.Get("n") > 0) line.Piece("--i");
    if (o.Get("x") == 0) line.Piece("-j");
    CommonTail(line, in, true);
    return line.text_;
  }
  // The pack line has an empty command word, so its text starts with the space of the first piece.
  Line line("");
  if (o.Get("a") > 0) line.Piece("-S");
  // An "a" that is unset, 0 or 1 gives "-D". Only 2 or more drops it.
  if (o.Get("a") < 2) line.Piece("-D");
  if (o.Get("l") > 0) line.Piece("-v");
  if (o.Get("n") > 0) line.Piece("-q");
  if (o.Get("r") > 0) line.Piece("-r");
  if (o.Get("n") > 0) line.Piece("-o");
  if (o.Get("u") > 0) line.Piece("-u");
  if (o.Get("x") == 0) line.Piece("-j");
  if (o.Get("jc") > 0) line.Piece("-FF");
  if (o.Get("ji") > 0) line.Piece("-k");
  // Example: jm=9 adds "-9". An unset jm adds nothing.
  line.Numeric("-", o.Get("jm"));
  if (o.Get("gd") > 0) line.Piece("-J");
  CommonTail(line, in, true);
  return line.text_;
}

std::string CabLine(const CommandLineInput& in) {
  const TArchiverOptions& o = *in.options;
  Line line(in.operation == ArchiveOperation::Pack ? "-a" : "-x");
  if (o.Get("c") == 1) line.Piece("-o");
  if (o.Get("n") > 0) line.Piece("-i");
  if (o.Get("r") > 0) line.Piece("-r");
  if (o.Get("x") == 0) line.Piece("-j");
  if (o.Get("ji") > 0) line.Piece("-q");
  CommonTail(line, in, false);
  return line.text_;
}

std::string TarLine(const CommandLineInput& in) {
  const TArchiverOptions& o = *in.options;
  Line line(in.operation == ArchiveOperation::Pack ? "c" : "x");
  if (o.Get("a") > 0) line.Piece("-AH");
  if (o.Get("a") == 0) line.Piece("-I");
  if (o.Get("n") > 0) line.Piece("--display-dialog=0");
  if (o.Get("o") > 0) line.Piece("-g");
  line.Numeric("-check-all-path=", o.Get("p"));
  line.Numeric("-use-directory=", o.Get("x"));
  int jm = o.Get("jm");
  // A jm of 0 or unset gives a bare "-z". jm=6 gives "-z6".
  if (in.kind == ArchiverKind::Tgz) line.Piece(jm > 0 ? "-z" + std::to_string(jm) : "-z");
  if (in.kind == ArchiverKind::Bz2) line.Piece(jm > 0 ? "-B" + std::to_string(jm) : "-B");
  line.Piece("");
  line.Piece("-f " + Quoted(in.archive));
  line.Piece("-o " + Quoted(WithSeparator(in.folder)));
  for (const std::string& f : in.files) line.Piece(Quoted(f));
  line.Piece("");
  return line.text_;
}

std::string RarLine(const CommandLineInput& in) {
  const TArchiverOptions& o = *in.options;
  // Only x=0 chooses "-e". An unset x also gives "-x".
  Line line(o.Get("x") != 0 ? "-x" : "-e");
  if (o.Get("c") < 1) line.Piece("-u");
  if (o.Get("m") > 0) line.Piece("-y");
  if (o.Get("p") > 0) line.Piece("-s");
  CommonTail(line, in, false);
  return line.text_;
}

std::string BgaLine(const CommandLineInput& in) {
  const TArchiverOptions& o = *in.options;
  Line line(in.operation == ArchiveOperation::Pack ? "a" : "x");
  if (o.Get("a") > 0) line.Piece("-a");
  // An unset c or one below 1 gives "-n", and 1 or more gives "-o".
  line.Piece(o.Get("c") < 1 ? "-n" : "-o");
  if (o.Get("n") > 0) line.Piece("-i");
  if (o.Get("r") > 0) line.Piece("-r");
  if (o.Get("x") < 1) line.Piece("-j");
  line.Numeric("-l", o.Get("jm"));
  CommonTail(line, in, false);
  return line.text_;
}

std::string SevenZipLine(const CommandLineInput& in) {
  const TArchiverOptions& o = *in.options;
  bool extract = in.operation == ArchiveOperation::Extract;
  Line line(!extract ? "u" : o.Get("x") == 0 ? "e" : "x");
  if (extract) {
    // Only one overwrite switch is written, with m=2 first, then jn, then c.
    if (o.Get("m") == 2)
      line.Piece("-aou");
    else if (o.Get("jn") > 0)
      line.Piece("-aos");
    else if (o.Get("c") > 0)
      line.Piece("-aoa");
  }
  if (o.Get("n") > 0) line.Piece("-hide");
  // r=0 gives "-r-", and 2 or more gives "-r". An unset r or r=1 adds neither.
  if (o.Get("r") == 0) line.Piece("-r-");
  if (o.Get("r") > 1) line.Piece("-r");
  if (o.Get("y") > 0) line.Piece("-y");
  line.Piece(Quoted("-o" + WithSeparator(in.folder)));
  line.Piece("");
  line.Piece(Quoted(in.archive));
  for (const std::string& f : in.files) line.Piece(Quoted(f));
  line.Piece("");
  return line.text_;
}

}  // namespace

std::string ZipFileName(const std::string& name) {
  std::string out;
  std::size_t i = 0;
  // Example: "-a[1]\b" becomes "[-]a[[]1]/b". A leading "-" is wrapped in brackets, "[" becomes
  // "[[]", a single-byte "\" becomes "/", and two-byte characters are copied untouched.
  if (!name.empty() && name[0] == '-') {
    out = "[-]";
    i = 1;
  }
  for (; i < name.size(); i += CharLen(name, i)) {
    if (CharLen(name, i) == 2)
      out.append(name, i, 2);
    else if (name[i] == '\\')
      out += '/';
    else if (name[i] == '[')
      out += "[[]";
    else
      out += name[i];
  }
  return out;
}

std::string BuildCommandLine(const CommandLineInput& in) {
  switch (in.kind) {
    case ArchiverKind::Lha:
    case ArchiverKind::Arj:
      return LhaLine(in);
    case ArchiverKind::Zip:
      return ZipLine(in);
    case ArchiverKind::Cab:
      return CabLine(in);
    case ArchiverKind::Tar:
    case ArchiverKind::Tgz:
    case ArchiverKind::Bz2:
      return TarLine(in);
    case ArchiverKind::Rar:
      return RarLine(in);
    case ArchiverKind::Bga:
      return BgaLine(in);
    case ArchiverKind::SevenZip:
      return SevenZipLine(in);
    case ArchiverKind::None:
      break;
  }
  // ArchiverKind::None, and any value outside the enum, yields an empty line.
  return "";
}

}  // namespace raku
