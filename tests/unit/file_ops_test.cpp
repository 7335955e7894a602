// The OS side of file management: mask matching and folder listing, copying,
// deleting, renaming and moving, the trash, and what kind of drive a path is on.
#include "os/file_ops.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/encoding.h"
#include "os/drive_type.h"
#include "os/folder_listing.h"
#include "os/ospath.h"
#include "os/trash.h"

namespace raku {
namespace {

namespace fs = std::filesystem;

// Test names are written in UTF-8, but the functions under test take Shift-JIS, so each name is
// converted first.
std::string Sjis(const char* utf8) { return Utf8ToSjis(utf8); }

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh temporary folder, removed afterwards.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so the string's own buffer is passed; root ends in a
    // slash so names can be appended.
    std::string pattern = (fs::temp_directory_path() / "rakupo-fileops-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern + "/";
  }
  void TearDown() override {
    std::error_code ec;
    // With an error_code, remove_all reports failure instead of throwing, so a failed clean-up
    // cannot abort the run.
    fs::remove_all(root, ec);
  }
  std::string root;
};

TEST(MaskMatches, MatchesTheWindowsWay) {
  struct Case {
    const char* mask;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.txt", "A.TXT", true},  // ASCII letters in either case
      {"*.txt", "a.txt.bak", false},
      {"*.*", "noext", true},  // "*.*" also matches names without a dot
      {"a.*", "a", true},
      {"a.*", "ab", false},
      {"*", ".profile", true},
      {"?.csv", "表.csv", true},  // "?" is one character, two bytes or one
      {"?.csv", "ab.csv", false},
      {"??", "表", false},
      {"表*", "表ソ.txt", true},  // trail byte 0x5C is an ordinary byte here
      {"a*b*c", "aXbYbc", true},
      {"a*b*c", "aXbYbcd", false},
      {"ａ", "Ａ", false},  // two-byte letters are never folded
      {"ア", "ヂ", false},  // 83 41 against 83 61: trail bytes are not letters
      {"", "", true},
      {"", "a", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MaskMatches(Sjis(c.mask), Sjis(c.name)), c.matches) << c.mask << " / " << c.name;
}

// Files and folders come back in separate lists sorted by byte order (A before b), and the hidden
// folder is left out.
TEST_F(TempDir, GlobSortsSplitsAndSkipsWhatItMust) {
  fs::create_directories(root + "sub");
  fs::create_directories(root + ".hidden");
  WriteText(root + "b.txt", "");
  WriteText(root + "A.txt", "");
  WriteText(root + "表.txt", "");
  WriteText(root + "\xF0\x9F\x98\x80.txt", "");  // an emoji: no Shift-JIS form
  // The relative link to sub is listed among folders with its link flag set.
  ASSERT_EQ(symlink("sub", (root + "link").c_str()), 0);
  TGlob glob(FromOsPath(root) + "*");
  std::vector<std::string> files, folders;
  for (const auto& e : glob.Files) files.push_back(SjisToUtf8(e.name));
  for (const auto& e : glob.Folders) folders.push_back(SjisToUtf8(e.name) + (e.link ? "@" : ""));
  EXPECT_EQ(files, (std::vector<std::string>{"A.txt", "b.txt", "表.txt"}));
  EXPECT_EQ(folders, (std::vector<std::string>{"link@", "sub"}));
  ASSERT_EQ(glob.Unconvertible.size(), 1u);
  // A name with no Shift-JIS form is reported with "?" in place of the character.
  EXPECT_EQ(glob.Unconvertible[0], FromOsPath(root) + "?.txt");
  // The skipped name is reported only when it would have matched.
  EXPECT_TRUE(TGlob(FromOsPath(root) + "*.csv").Unconvertible.empty());
}

TEST_F(TempDir, TreeWalkEndsOnLinkLoops) {
  fs::create_directories(root + "a/b");
  WriteText(root + "a/b/x.txt", "");
  // The link points back at root, so following it would repeat a/b without end; the walk must list
  // it and not enter it.
  ASSERT_EQ(symlink(root.c_str(), (root + "a/b/loop").c_str()), 0);
  // A files-only walk with "*" finds the one file.
  TreeListing files = ListTree(FromOsPath(root), "*", false);
  EXPECT_EQ(files.paths, (std::vector<std::string>{FromOsPath(root) + "a/b/x.txt"}));
  TreeListing folders = ListTree(FromOsPath(root), "*", true);
  EXPECT_EQ(folders.paths.size(), 3u);  // a, a/b, a/b/loop (listed, not entered)
}

TEST_F(TempDir, CopyKeepsLinksAndNeverCopiesIntoItself) {
  fs::create_directories(root + "src/inner");
  WriteText(root + "src/inner/f.txt", "data");
  ASSERT_EQ(symlink("/", (root + "src/toRoot").c_str()), 0);
  ASSERT_EQ(mkfifo((root + "src/pipe").c_str(), 0600), 0);    // never opened: it could wait for ever
  // The call returns false because one entry failed, yet every other entry is still copied, as the
  // checks below show.
  EXPECT_FALSE(CopyEntry(root + "src", root + "dst", true));  // the pipe is not copied
  EXPECT_EQ(ReadText(root + "dst/inner/f.txt"), "data");
  // The link to / is copied as a link and not followed, since following it would copy the whole
  // file system.
  EXPECT_TRUE(fs::is_symlink(root + "dst/toRoot"));
  EXPECT_EQ(fs::read_symlink(root + "dst/toRoot"), "/");
  EXPECT_FALSE(fs::exists(root + "dst/pipe"));

  // A target inside the source would grow as it is copied, so the call fails and creates nothing.
  EXPECT_FALSE(CopyEntry(root + "src", root + "src/inner/again", true));
  EXPECT_FALSE(fs::exists(root + "src/inner/again"));

  // A file copied onto itself keeps its contents; onto another, replaces it.
  EXPECT_FALSE(CopyEntry(root + "src/inner/f.txt", root + "src/inner/f.txt", true));
  EXPECT_EQ(ReadText(root + "src/inner/f.txt"), "data");
  WriteText(root + "other.txt", "old and longer");
  EXPECT_TRUE(CopyEntry(root + "src/inner/f.txt", root + "other.txt", true));
  EXPECT_EQ(ReadText(root + "other.txt"), "data");
  // The third argument allows replacement; with false, an existing target makes the copy fail.
  EXPECT_FALSE(CopyEntry(root + "src/inner/f.txt", root + "other.txt", false));
}

TEST_F(TempDir, RemoveFolderTreeStaysInside) {
  fs::create_directories(root + "outside");
  WriteText(root + "outside/keep.txt", "keep");
  fs::create_directories(root + "f/.git/objects");
  WriteText(root + "f/.git/objects/x", "");
  WriteText(root + "f/.profile", "");
  // Removing f must delete this link itself and leave outside/keep.txt untouched; dot-named
  // entries such as .git and .profile go with the tree.
  ASSERT_EQ(symlink((root + "outside").c_str(), (root + "f/out").c_str()), 0);
  EXPECT_TRUE(RemoveFolderTree(root + "f"));
  EXPECT_FALSE(fs::exists(root + "f"));
  EXPECT_EQ(ReadText(root + "outside/keep.txt"), "keep");
  // A link named as the folder goes itself.
  ASSERT_EQ(symlink((root + "outside").c_str(), (root + "l").c_str()), 0);
  EXPECT_TRUE(RemoveFolderTree(root + "l"));
  EXPECT_FALSE(fs::is_symlink(root + "l"));
  EXPECT_TRUE(fs::exists(root + "outside/keep.txt"));
  WriteText(root + "file", "");
  // A plain file is not a folder, so it is refused and left in place.
  EXPECT_FALSE(RemoveFolderTree(root + "file"));
  EXPECT_TRUE(fs::exists(root + "file"));
}

TEST_F(TempDir, RenameAndMoveNeverReplace) {
  WriteText(root + "a", "a");
  WriteText(root + "b", "b");
  // errno is cleared so that the EEXIST checked below can only have come from RenameNoReplace.
  errno = 0;
  EXPECT_FALSE(RenameNoReplace(root + "a", root + "b"));
  EXPECT_EQ(errno, EEXIST);
  // MoveNoReplace refuses too, and neither file's contents change.
  EXPECT_FALSE(MoveNoReplace(root + "a", root + "b"));
  EXPECT_EQ(ReadText(root + "a"), "a");
  EXPECT_EQ(ReadText(root + "b"), "b");
  EXPECT_TRUE(RenameNoReplace(root + "a", root + "c"));
  EXPECT_EQ(ReadText(root + "c"), "a");
}

// Across file systems a move is a copy and a delete (skipped where the
// temporary folder and /dev/shm share one).
TEST_F(TempDir, MoveAcrossFileSystems) {
  struct stat here, shm;
  // Equal st_dev means one file system, where a move would be a plain rename.
  if (stat(root.c_str(), &here) != 0 || stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  // The pid keeps runs that share /dev/shm apart.
  std::string far = "/dev/shm/rakupo-move-" + std::to_string(getpid());
  fs::create_directories(far + "/d");
  WriteText(far + "/d/x.txt", "x");
  EXPECT_TRUE(MoveNoReplace(far + "/d", root + "d"));
  EXPECT_EQ(ReadText(root + "d/x.txt"), "x");
  EXPECT_FALSE(fs::exists(far + "/d"));
  fs::remove_all(far);
}

class Trash : public TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    const char* old = std::getenv("XDG_DATA_HOME");
    hadOld = old != nullptr;
    if (old) oldValue = old;
    // Pointing XDG_DATA_HOME into root puts the trash inside the temporary folder; the old value,
    // or its absence, is kept for TearDown.
    setenv("XDG_DATA_HOME", (root + "data").c_str(), 1);
  }
  void TearDown() override {
    if (hadOld)
      setenv("XDG_DATA_HOME", oldValue.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    TempDir::TearDown();
  }
  bool hadOld = false;
  std::string oldValue;
};

TEST_F(Trash, MovesIntoFilesAndNotesWhereItCameFrom) {
  // The trash folder is XDG_DATA_HOME followed by Trash/.
  EXPECT_EQ(TrashFolder(), root + "data/Trash/");
  fs::create_directories(root + "my docs");
  std::string original = root + "my docs/表.txt";
  WriteText(original, "first");
  ASSERT_TRUE(MoveToTrash(original));
  EXPECT_FALSE(fs::exists(original));
  EXPECT_EQ(ReadText(root + "data/Trash/files/表.txt"), "first");
  std::string info = ReadText(root + "data/Trash/info/表.txt.trashinfo");
  std::string expected = "[Trash Info]\nPath=" + TrashInfoPath(original) + "\nDeletionDate=";
  EXPECT_EQ(info.substr(0, expected.size()), expected);
  // The deletion stamp varies, so only its length is checked, against a sample stamp of the same
  // form.
  EXPECT_EQ(info.size(), expected.size() + std::string("2026-01-01T00:00:00\n").size());
  // The stored path is percent-encoded: the blank becomes %20 and each UTF-8 byte of 表 becomes a
  // %XX.
  EXPECT_NE(info.find("Path=" + root + "my%20docs/%E8%A1%A8.txt\n"), std::string::npos);

  // The same name again gets a number; a folder goes as a whole.
  WriteText(original, "second");
  ASSERT_TRUE(MoveToTrash(original));
  // A second item of the same name gets ".2" before its extension, in files and in info alike.
  EXPECT_EQ(ReadText(root + "data/Trash/files/表.2.txt"), "second");
  EXPECT_TRUE(fs::exists(root + "data/Trash/info/表.2.txt.trashinfo"));
  // With a trailing slash, the folder is still trashed under its own name.
  ASSERT_TRUE(MoveToTrash(root + "my docs/"));
  EXPECT_TRUE(fs::is_directory(root + "data/Trash/files/my docs"));
  EXPECT_FALSE(MoveToTrash(root + "missing"));
  // A failed trash leaves no info file behind.
  EXPECT_FALSE(fs::exists(root + "data/Trash/info/missing.trashinfo"));
}

TEST(TrashInfoPath, EncodesAllButPlainCharacters) {
  // Letters, digits, "-", "_", "." and "~" stay as they are, and "%" itself becomes %25 so the
  // encoding can be reversed.
  EXPECT_EQ(TrashInfoPath("/a b/c-d_e.~f/100%"), "/a%20b/c-d_e.~f/100%25");
  EXPECT_EQ(TrashInfoPath("/表"), "/%E8%A1%A8");
}

TEST(ClassifyMount, LongestMountPointDecides) {
  // The lines follow the /proc/self/mountinfo layout: the mount point is the fifth field with a
  // blank written as \040, and the file system type comes after the "-".
  const char* mountinfo =
      "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "22 21 0:5 / /dev/shm rw shared:2 - tmpfs tmpfs rw\n"
      "23 21 0:40 / /mnt/nfs rw - nfs4 srv:/x rw\n"
      "24 21 0:41 / /mnt/my\\040disk rw - fuse.sshfs u@h:/ rw\n"
      "25 21 8:17 / /media/me/USB rw - vfat /dev/sdb1 rw\n"
      "26 21 11:0 / /mnt/cd ro - iso9660 /dev/sr0 ro\n"
      "27 23 0:42 / /mnt/nfs/local rw - ext4 /dev/sdc1 rw\n"
      "28 21 0:43 / /mnt/cd ro - udf /dev/sr1 ro\n";
  struct Case {
    const char* path;
    DriveKind kind;
  } cases[] = {
      {"/", DriveKind::Fixed},
      {"/home/me", DriveKind::Fixed},
      {"/dev/shm/x", DriveKind::RamDisk},
      {"/dev/shmem", DriveKind::Fixed},  // a name that merely begins like the mount point
      {"/mnt/nfs/a", DriveKind::Remote},
      {"/mnt/nfs/local/a", DriveKind::Fixed},
      {"/mnt/my disk/a", DriveKind::Remote},
      {"/media/me/USB/f", DriveKind::Removable},
      {"/mnt/cd", DriveKind::CdRom},
  };
  // The mount point that is the longest whole-component prefix decides, so /mnt/nfs/local/a takes
  // ext4 over nfs4, while /dev/shmem falls back to /.
  for (const Case& c : cases) EXPECT_EQ(ClassifyMount(mountinfo, c.path), c.kind) << c.path;
  // QueryDriveKind looks at the real system, and a path that does not exist is Missing.
  EXPECT_EQ(QueryDriveKind("/no/such/path"), DriveKind::Missing);
}

TEST(SjisPaths, SplitAtSeparatorsNotTrailBytes) {
  // In Shift-JIS, 表 and ソ end in byte 0x5C, the backslash; these checks pass only if separators
  // are found by character, not by byte.
  EXPECT_EQ(SlashSeparated(Sjis("a\\表\\ソ")), Sjis("a/表/ソ"));
  EXPECT_TRUE(EndsWithSeparator(Sjis("表\\")));
  EXPECT_FALSE(EndsWithSeparator(Sjis("表")));
  EXPECT_EQ(LastName(Sjis("x\\表\\")), Sjis("表"));
  EXPECT_EQ(LexicalAbsolutePath(Sjis("/a/./b/../ソ/")), Sjis("/a/ソ/"));
  // A ".." above the root stays at the root.
  EXPECT_EQ(LexicalAbsolutePath("/.."), "/");
}

}  // namespace
}  // namespace raku
