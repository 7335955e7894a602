/*
 * Checks the mix container: a writer packs named files into one file as an 11-byte header, then
 * one 265-byte entry per file, then the contents in the order they were added. A reader opens that
 * file and extracts entries by name, matching names regardless of ASCII case. The fixture gives
 * each test its own temporary folder, and Write and Read put raw bytes into it and take them back.
 * The last test checks the reading of data appended to an ELF executable.
 */
#include "os/file_mix.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "base/encoding.h"
#include "os/appended_data.h"
#include "os/platform.h"

namespace raku {
namespace {

class Container : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/rakupo_mix_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    // The trailing slash lets Write and Read append a bare name.
    dir_ = std::string(tmpl) + "/";
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + name, std::ios::binary) << bytes;
    return dir_ + name;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string dir_;
};

TEST_F(Container, LayoutAndRoundTrip) {
  TFileMixWriter w;
  w.AddFile({Write("a", "alpha"), "Mixed.Txt", 0});
  w.AddFile({Write("b", std::string("b\0b", 3)), Utf8ToSjis("表ソ.dat"), 1});
  w.AddFile({Write("c", ""), "empty", 0});
  std::string error;
  ASSERT_TRUE(w.SaveToFile(dir_ + "all.mix", error)) << error;
  std::string file = Read("all.mix");
  // That is the header, three entries and 5 + 3 + 0 bytes of contents: 11 + 795 + 8 = 814.
  ASSERT_EQ(file.size(), 11u + 3 * 265 + 5 + 3);
  EXPECT_EQ(file.substr(0, 5), std::string("fMix\x01", 5));
  EXPECT_EQ(file[5], 3);
  EXPECT_EQ(static_cast<unsigned char>(file[7]), file.size() & 0xFF);  // total size, low byte
  // 814 is 0x32E, so byte 7 must be 0x2E and byte 8 must be 3.
  EXPECT_EQ(static_cast<unsigned char>(file[8]), file.size() >> 8);
  // The stored name is upper-cased and ends in a zero byte, so lookups below may use any ASCII
  // case.
  EXPECT_EQ(file.substr(11, 10), std::string("MIXED.TXT\0", 10));
  EXPECT_EQ(file.substr(11 + 3 * 265, 5), "alpha");
  EXPECT_NE(file.substr(11 + 3 * 265 + 5, 3), std::string("b\0b", 3));  // flag 1: enciphered on disk

  TFileMixReader r;
  bool badHeader;
  ASSERT_TRUE(r.Open(dir_ + "all.mix", badHeader));
  std::string out;
  ASSERT_TRUE(r.Extract("mixed.txt", out));
  EXPECT_EQ(out, "alpha");
  ASSERT_TRUE(r.Extract(Utf8ToSjis("表ソ.DAT"), out));
  EXPECT_EQ(out, std::string("b\0b", 3));
  ASSERT_TRUE(r.Extract("EMPTY", out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(r.Extract("none", out));
}

// A cut or lying file is refused, never read past its end.
TEST_F(Container, DamagedFiles) {
  TFileMixWriter w;
  w.AddFile({Write("a", "alpha"), "A", 0});
  std::string error;
  ASSERT_TRUE(w.SaveToFile(dir_ + "ok.mix", error));
  std::string file = Read("ok.mix");
  TFileMixReader r;
  bool badHeader;
  // 100 bytes is less than the header plus one entry (276), so Open refuses the file and flags the
  // header.
  Write("cut.mix", file.substr(0, 100));
  EXPECT_FALSE(r.Open(dir_ + "cut.mix", badHeader));
  EXPECT_TRUE(badHeader);
  std::string lying = file;
  lying[11 + 260] = 100;  // the entry claims 100 bytes
  Write("lying.mix", lying);
  // Header and entry are whole, so Open succeeds; only Extract fails on the size the entry claims.
  ASSERT_TRUE(r.Open(dir_ + "lying.mix", badHeader));
  std::string out;
  EXPECT_FALSE(r.Extract("A", out));
  Write("plain.txt", "not a container");
  EXPECT_FALSE(r.Open(dir_ + "plain.txt", badHeader));
  EXPECT_TRUE(badHeader);
  // A missing file stops the writer before it touches the old container.
  TFileMixWriter missing;
  missing.AddFile({dir_ + "nothing", "X", 0});
  EXPECT_FALSE(missing.SaveToFile(dir_ + "ok.mix", error));
  EXPECT_EQ(Read("ok.mix"), file);
}

TEST(AppendedData, PlainExecutableCarriesNone) {
  std::string data;
  // The running test binary has a positive image end and carries nothing after it; a file that is
  // not ELF gives 0.
  EXPECT_GT(ElfImageEnd(ExecutablePath()), 0u);
  EXPECT_FALSE(ReadAppendedData(ExecutablePath(), data));
  EXPECT_EQ(ElfImageEnd("/etc/hostname"), 0u);
}

}  // namespace
}  // namespace raku
