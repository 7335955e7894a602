// What 起動 and エクスプローラーで開く hand to the desktop: documents, folders
// and URLs go to xdg-open (here a stand-in on PATH that records what it got).
#include "system/process_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/encoding.h"
#include "core/raku.h"
#include "gui/display_commands.h"
#include "lang/constants.h"
#include "lang/core_commands.h"
#include "os/process.h"
#include "unit/recording_host.h"

namespace raku {
namespace {

namespace fs = std::filesystem;

class DesktopOpening : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/rakupo_open_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directory(dir_ + "/bin");
    std::ofstream(dir_ + "/bin/xdg-open") << "#!/bin/sh\nprintf '%s|\\n' \"$@\" >> \"" << dir_ << "/opened\"\n";
    fs::permissions(dir_ + "/bin/xdg-open", fs::perms::owner_all);
    std::ofstream(dir_ + "/doc.txt") << "text";
    std::ofstream(dir_ + "/my doc.txt") << "text";
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    setenv("PATH", (dir_ + "/bin:" + savedPath_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    fs::remove_all(dir_);
  }

  void Run(const std::string& utf8Script) {
    test::RecordingHost host;
    TRakuBase r{host, {&kCoreFamily, &kDisplayFamily, &kProcessFamily, &kConstantsFamily}};
    r.SecurityLevel = 0;
    r.SetSource("t.rkp", Utf8ToSjis(utf8Script));
    ASSERT_TRUE(r.Prepare());
    r.RunMain();
    errors_ = host.errors;
  }

  // What xdg-open has been given so far, once it holds `lines` lines
  // (detached openers finish on their own time).
  std::string Opened(int lines) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
      std::ifstream in(dir_ + "/opened");
      std::stringstream s;
      s << in.rdbuf();
      text = s.str();
      if (std::count(text.begin(), text.end(), '\n') >= lines) break;
      SleepMs(20);
    }
    return text;
  }

  std::string dir_, savedPath_;
  std::vector<std::string> errors_;
};

TEST_F(DesktopOpening, DocumentsFoldersAndUrlsGoToXdgOpen) {
  Run("「" + dir_ + "/doc.txt」を 起動して終了まで待機\r\n");
  EXPECT_EQ(Opened(1), dir_ + "/doc.txt|\n");
  Run("「" + dir_ + "」を 起動して終了まで待機\r\n");
  EXPECT_EQ(Opened(2), dir_ + "/doc.txt|\n" + dir_ + "|\n");
  // A name with blanks, unquoted, is taken whole when its first word names nothing.
  Run("「" + dir_ + "/my doc.txt」を 起動して終了まで待機\r\n");
  EXPECT_EQ(Opened(3), dir_ + "/doc.txt|\n" + dir_ + "|\n" + dir_ + "/my doc.txt|\n");
  EXPECT_TRUE(errors_.empty());
  fs::remove(dir_ + "/opened");
  // A URL goes whole, blanks and all, as one argument.
  Run("「HTTPS://example.com/?q=a b」を 起動して終了まで待機\r\n");
  EXPECT_EQ(Opened(1), "HTTPS://example.com/?q=a b|\n");
  fs::remove(dir_ + "/opened");
  Run("「https://example.com/」を エクスプローラーで開く\r\n");
  EXPECT_EQ(Opened(1), "https://example.com/|\n");
  fs::remove(dir_ + "/opened");
  Run("「" + dir_ + "」を エクスプローラーで開く\r\n");
  EXPECT_EQ(Opened(1), dir_ + "|\n");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(DesktopOpening, WhatDoesNotExistIsAnError) {
  Run("「" + dir_ + "/ない」を エクスプローラーで開く\r\n");
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("ファイル\"" + dir_ + "/ない\"が、ありません。"), std::string::npos) << errors_[0];
  Run("「" + dir_ + "/ない」を 起動\r\n");
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("\"" + dir_ + "/ない\"が見つからないので、起動できません。"), std::string::npos)
      << errors_[0];
  EXPECT_FALSE(fs::exists(dir_ + "/opened"));
}

TEST_F(DesktopOpening, WithoutXdgOpenOpeningIsAnError) {
  fs::remove(dir_ + "/bin/xdg-open");
  setenv("PATH", (dir_ + "/bin").c_str(), 1);
  Run("「" + dir_ + "/doc.txt」を 起動\r\n");
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("xdg-openが見つかりません。"), std::string::npos) << errors_[0];
}

}  // namespace
}  // namespace raku
