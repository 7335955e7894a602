// The archive component's own pieces: option texts, command lines, which
// files a list selects, which entry names are safe to extract, and the LHA
// coder (read back by libarchive's decoder, which shares none of its code).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "archive/archive_options.h"
#include "archive/archive_reading.h"
#include "archive/command_line.h"
#include "archive/file_selection.h"
#include "archive/lha_writing.h"
#include "base/encoding.h"
#include "os/ospath.h"

namespace raku {
namespace {

namespace fs = std::filesystem;

std::string Sjis(const char* utf8) { return Utf8ToSjis(utf8); }

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "rakupo-archive-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempFolder() { fs::remove_all(path); }
  std::string path;
};

void WriteBytes(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ArchiveOptions, TokensSetListedNamesOnly) {
  TArchiverOptions o;
  // Upper case names, a token without a final digit, an unlisted name (gx), a doubled dash and
  // extra blanks are ignored; a later token wins; one leading "-" is optional.
  o.Parse("  -a1   A2 -r -gx0 --c1 x3 -x1 -jso9 -jp -jp1");
  EXPECT_EQ(o.Get("a"), 1);
  EXPECT_EQ(o.Get("r"), TArchiverOptions::kNotGiven);
  EXPECT_EQ(o.Get("c"), TArchiverOptions::kNotGiven);
  EXPECT_EQ(o.Get("x"), 1);
  EXPECT_EQ(o.Get("jso"), 9);
  EXPECT_EQ(o.Get("jp"), 1);
  EXPECT_EQ(TArchiverOptions::Find("gx"), std::string_view::npos);
}

CommandLineInput Input(ArchiverKind kind, ArchiveOperation op, const TArchiverOptions& o) {
  CommandLineInput in;
  in.kind = kind;
  in.operation = op;
  in.options = &o;
  in.archive = "x.arc";
  in.folder = "base";
  in.files = {"a.txt", Sjis("表.txt")};
  return in;
}

TEST(ArchiveCommandLine, LhaPackAfterSelectionListsOptionsInTheirOrder) {
  TArchiverOptions o;
  o.Parse("-a1 -r2 -x1 -l1 -jp1 -o2 -ji0");
  o.Set("x", 1);
  o.Set("jso", 1);
  o.Set("r", TArchiverOptions::kNotGiven);
  o.Set("p", 1);
  // The user-options and user-file-list pieces are empty: each leaves its blank.
  EXPECT_EQ(BuildCommandLine(Input(ArchiverKind::Lha, ArchiveOperation::Pack, o)),
            Sjis("u -+ -a1 -l1 -o2 -p1 -x1 -ji0 -jp1 -jso1  \"x.arc\" \"base/\" \"a.txt\" \"表.txt\" "));
}

TEST(ArchiveCommandLine, EachArchiverHasItsOwnSwitches) {
  TArchiverOptions o;
  o.Parse("-a1 -r2 -x0 -c1 -n1 -m2 -jm5 -p1 -y1");
  struct Case {
    ArchiverKind kind;
    ArchiveOperation op;
    const char* line;
  } cases[] = {
      {ArchiverKind::Zip, ArchiveOperation::Pack, " -S -D -q -r -o -j -5  \"x.arc\" \"base/\" \"a.txt\" \"表.txt\" "},
      {ArchiverKind::Zip, ArchiveOperation::Extract, "-x -o --i -j  \"x.arc\" \"base/\" \"a.txt\" \"表.txt\" "},
      {ArchiverKind::Cab, ArchiveOperation::Pack, "-a -o -i -r -j  \"x.arc\" \"base/\" \"a.txt\" \"表.txt\" "},
      {ArchiverKind::Tgz, ArchiveOperation::Pack,
       "c -AH --display-dialog=0 -check-all-path=1 -use-directory=0 -z5  -f \"x.arc\" -o \"base/\" \"a.txt\" "
       "\"表.txt\" "},
      {ArchiverKind::Bz2, ArchiveOperation::Extract,
       "x -AH --display-dialog=0 -check-all-path=1 -use-directory=0 -B5  -f \"x.arc\" -o \"base/\" \"a.txt\" "
       "\"表.txt\" "},
      {ArchiverKind::Rar, ArchiveOperation::Extract, "-e -y -s  \"x.arc\" \"base/\" \"a.txt\" \"表.txt\" "},
      {ArchiverKind::Bga, ArchiveOperation::Pack, "a -a -o -i -r -j -l5  \"x.arc\" \"base/\" \"a.txt\" \"表.txt\" "},
      {ArchiverKind::SevenZip, ArchiveOperation::Extract,
       "e -aou -hide -r -y \"-obase/\"  \"x.arc\" \"a.txt\" \"表.txt\" "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SjisToUtf8(BuildCommandLine(Input(c.kind, c.op, o))), c.line) << static_cast<int>(c.kind);
}

TEST(ArchiveCommandLine, ZipNamesEscapeBracketsAndLeadingDash) {
  // 表 ends in the byte 5C: it stays, while a real backslash becomes "/".
  EXPECT_EQ(ZipFileName(Sjis("-a[1]\\表\\b")), Sjis("[-]a[[]1]/表/b"));
}

class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"a.txt", "B.txt", ".hidden", "sub/c.txt", "sub/d.csv", ".dot/e.txt"})
      WriteBytes(tree.path + "/" + f, "x");
    fs::create_symlink(tree.path, tree.path + "/sub/loop");
    fs::create_symlink("nowhere", tree.path + "/dangling.txt");
  }
  std::vector<std::string> Select(std::vector<std::string> lines, const char* options) {
    TArchiverOptions o;
    o.Parse(options);
    last = SelectFiles(lines, tree.path + "/", o);
    return last.files;
  }
  TempFolder tree;
  FileSelection last;
};

TEST_F(SelectionTest, FolderLineTakesEverythingOnceWithoutFollowingLinks) {
  using V = std::vector<std::string>;
  // Sorted ignoring case; the link back to the top is not entered; the dangling link is no file.
  EXPECT_EQ(Select({"sub", "sub/c.txt"}, "-a1 -r2"), (V{"sub/c.txt", "sub/d.csv"}));
  EXPECT_EQ(Select({}, "-a1 -r1"), (V{".dot/e.txt", ".hidden", "a.txt", "B.txt", "sub/c.txt", "sub/d.csv"}));
  // a0 leaves out files whose names begin with "." but still searches such folders.
  EXPECT_EQ(Select({}, "-a0 -r1"), (V{".dot/e.txt", "a.txt", "B.txt", "sub/c.txt", "sub/d.csv"}));
  EXPECT_EQ(Select({"*.txt"}, "-r0"), (V{"a.txt", "B.txt"}));
  // p1: subfolders are searched only for a mask with a wildcard.
  EXPECT_EQ(Select({"*.txt", "c.txt"}, "-r1 -p1"), (V{".dot/e.txt", "a.txt", "B.txt", "sub/c.txt"}));
  EXPECT_EQ(last.missing, V{"c.txt"});
}

TEST_F(SelectionTest, NamedFilesThatSelectNothingAreReported) {
  Select({"none.txt", "*.none", "sub"}, "-r1");
  EXPECT_EQ(last.missing, (std::vector<std::string>{"none.txt", "sub"}));
  EXPECT_TRUE(last.files.empty());
}

TEST(ArchiveEntryNames, OnlyNamesInsideTheDestinationAreSafe) {
  EXPECT_EQ(CleanEntryName(Sjis("./a//表\\b/./c")), Sjis("a/表/b/c"));
  EXPECT_EQ(CleanEntryName("/etc/passwd"), "/etc/passwd");
  for (const std::string& name :
       {std::string("a.txt"), std::string("a/b/c"), std::string("a..b"), std::string("..."), Sjis("表/ソ")})
    EXPECT_TRUE(EntryNameIsSafe(name)) << name;
  for (const char* name : {"", "/etc/passwd", "../x", "a/../../x", "a/..", "C:x", "c:/x"})
    EXPECT_FALSE(EntryNameIsSafe(name)) << name;
  EXPECT_TRUE(LinkTargetIsSafe("a/b/link", "../c"));
  EXPECT_TRUE(LinkTargetIsSafe("a/link", "./b/../c"));
  EXPECT_FALSE(LinkTargetIsSafe("a/link", "../../c"));
  EXPECT_FALSE(LinkTargetIsSafe("link", ".."));
  EXPECT_FALSE(LinkTargetIsSafe("link", "/etc"));
  EXPECT_FALSE(LinkTargetIsSafe("a/link", "b/../../../c"));
}

TEST(ArchiveEntryNames, StoredNamesAreUtf8WhenTheyCanBe) {
  EXPECT_EQ(StoredNameToSjis("\xE8\xA1\xA8.txt"), Sjis("表.txt"));
  EXPECT_EQ(StoredNameToSjis(Sjis("表ソ.txt")), Sjis("表ソ.txt"));
}

TEST(LhaCoder, CrcAndCodeLengths) {
  EXPECT_EQ(LhaCrc16("123456789"), 0xBB3D);
  // Fibonacci counts make a Huffman tree 30 deep: the lengths are cut to 16 and the tree stays
  // complete (the Kraft sum is exactly one).
  std::vector<std::uint32_t> counts(40, 0);
  std::uint32_t a = 1, b = 1;
  for (int i = 0; i < 30; ++i) {
    counts[i] = a;
    std::uint32_t c = a + b;
    a = b;
    b = c;
  }
  std::vector<int> lengths = LhaCodeLengths(counts);
  std::uint64_t kraft = 0;
  for (int i = 0; i < 40; ++i) {
    EXPECT_LE(lengths[i], 16);
    EXPECT_EQ(lengths[i] > 0, counts[i] > 0) << i;
    if (lengths[i] > 0) kraft += 1u << (16 - lengths[i]);
  }
  EXPECT_EQ(kraft, 1u << 16);
  EXPECT_EQ(LhaCodeLengths({0, 7, 0}), (std::vector<int>{0, 0, 0}));
}

// Each kind of data is written into an archive and read back through libarchive.
TEST(LhaCoder, ArchivesReadBackByteForByte) {
  std::mt19937 random(7);
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i % 97) + " of the text\n";
  std::string noise(70000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  // A few symbols with very uneven counts, in random order: deep literal trees.
  std::string skewed;
  for (int s = 0; s < 16; ++s) skewed += std::string(1u << s, static_cast<char>('a' + s));
  std::shuffle(skewed.begin(), skewed.end(), random);
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {
      {"empty", ""},    {"one", "x"},       {"same", std::string(100000, 'z')}, {"text", text},
      {"noise", noise}, {"skewed", skewed}, {"sub/sjis", Sjis("表ソ表ソ表ソ")},
  };
  TempFolder work;
  std::vector<PackEntry> entries;
  for (const Case& c : cases) {
    std::string path = work.path + "/in/" + c.name;
    WriteBytes(path, c.data);
    entries.push_back({c.name, path});
  }
  std::string archive = work.path + "/t.lzh";
  WriteLha(archive, entries);
  std::string bytes = ReadBytes(archive);
  // Text shrinks; noise is stored (-lh0-), so it does not grow.
  EXPECT_NE(bytes.find("-lh5-"), std::string::npos);
  EXPECT_NE(bytes.find("-lh0-"), std::string::npos);
  EXPECT_LT(bytes.size(), text.size() / 3 + noise.size() + skewed.size() + 4096);
  ExtractRequest request;
  request.kind = ArchiverKind::Lha;
  request.osArchive = archive;
  request.destination = FromOsPath(work.path + "/out");
  ExtractArchive(request);
  for (const Case& c : cases) EXPECT_EQ(ReadBytes(work.path + "/out/" + c.name), c.data) << c.name;
}

}  // namespace
}  // namespace raku
