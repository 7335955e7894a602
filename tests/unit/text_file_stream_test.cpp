/*
 * Runs TTextFileStream against files in a fresh temporary directory. The fixture writes each
 * case's bytes to one path, reads that path back raw, and collects lines until IsEof. The cases
 * check that line ends do not depend on where a buffer load ends, that writing continues right
 * after the last line read, that a pipe is read to its end, and which open modes succeed.
 */
#include "os/text_file_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace raku {
namespace {

class StreamFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so the template must be a writable array rather than a
    // literal.
    char tmpl[] = "/tmp/rakupo_stream_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }

  std::string Write(const std::string& bytes) {
    std::string path = dir_ + "/f";
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // Create opens the path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string Contents() {
    std::ifstream in(dir_ + "/f", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> AllLines(TTextFileStream& s) {
    std::vector<std::string> lines;
    while (!s.IsEof()) lines.push_back(s.ReadLine());
    return lines;
  }

  std::string dir_;
};

// Where a buffer load ends must not change what a line is.
TEST_F(StreamFile, LineEndsAndPairsAcrossBufferLoads) {
  // With n - 1 filler bytes, the byte at index n - 1 comes last in one load and the next byte
  // comes first in the following one.
  const std::size_t n = TTextFileStream::kBufferSize;
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR last of a load, LF first of the next", std::string(n - 1, 'x') + "\r\nz", {std::string(n - 1, 'x'), "z"}},
      {"lead byte last of a load, trail LF-valued byte next",
       std::string(n - 1, 'x') + "\x82\n" + "y\n",
       {std::string(n - 1, 'x') + "\x82\n" + "y"}},
      {"trail byte 0x0D is no line end", "\x81\rq\r\r\nw", {"\x81\rq", "", "w"}},
      {"NUL ends a line and is consumed", std::string("ab\0\0c", 5), {"ab", "", "c"}},
      {"last line without a line end", "a\nb", {"a", "b"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    TTextFileStream s;
    ASSERT_TRUE(s.Create(Write(c.bytes), TTextFileStream::kRead)) << c.what;
    EXPECT_EQ(AllLines(s), c.lines) << c.what;
  }
}

TEST_F(StreamFile, WritingFollowsTheLastLineRead) {
  TTextFileStream s;
  ASSERT_TRUE(s.Create(Write("one\r\ntwo\r\nthree"), TTextFileStream::kReadWrite));
  EXPECT_EQ(s.ReadLine(), "one");
  ASSERT_TRUE(s.WriteLine("TWO"));
  EXPECT_EQ(Contents(), "one\r\nTWO\r\nthree");
  EXPECT_EQ(s.ReadLine(), "three");
  EXPECT_TRUE(s.IsEof());
  ASSERT_TRUE(s.WriteLine("four"));
  // The last line had no line end: the new one follows it directly.
  EXPECT_EQ(Contents(), "one\r\nTWO\r\nthreefour\r\n");
  // Offset 5 from the start is where TWO begins, after the five bytes of one CR LF.
  ASSERT_TRUE(s.Seek(5, 0));
  EXPECT_EQ(s.ReadBytes(3), "TWO");
  EXPECT_EQ(s.ReadLine(), "");
  EXPECT_EQ(s.ReadBytes(100), "threefour\r\n");
  EXPECT_TRUE(s.IsEof());
}

TEST_F(StreamFile, ReadsAPipeToItsEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::thread writer([w = fds[1]] {
    std::string text = "first\nsecond\r\n";
    for (int i = 0; i < 2000; ++i) text += "line\n";
    ssize_t done = write(w, text.data(), text.size());
    (void)done;
    close(w);
  });
  TTextFileStream s;
  ASSERT_TRUE(s.Create("/dev/fd/" + std::to_string(fds[0]), TTextFileStream::kReadWrite));
  close(fds[0]);
  std::vector<std::string> lines = AllLines(s);
  writer.join();
  ASSERT_EQ(lines.size(), 2002u);
  EXPECT_EQ(lines[0], "first");
  EXPECT_EQ(lines[1], "second");
  // A pipe cannot be repositioned, so Seek fails.
  EXPECT_FALSE(s.Seek(0, 0));
}

TEST_F(StreamFile, OpenModes) {
  std::string path = dir_ + "/new";
  TTextFileStream s;
  EXPECT_FALSE(s.Create(path, TTextFileStream::kRead));
  EXPECT_FALSE(s.Create(path, 3));
  EXPECT_FALSE(s.Create(dir_, TTextFileStream::kRead));
  ASSERT_TRUE(s.Create(path, TTextFileStream::kCreate));
  ASSERT_TRUE(s.WriteBytes("abc"));
  // Adding 16 to kRead still opens the file for reading, and a stream opened for reading refuses
  // WriteLine.
  ASSERT_TRUE(s.Create(path, TTextFileStream::kRead + 16));
  EXPECT_EQ(s.ReadLine(), "abc");
  EXPECT_FALSE(s.WriteLine("x"));
}

}  // namespace
}  // namespace raku
