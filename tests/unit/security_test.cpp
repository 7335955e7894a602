// The write-access check and the security level, with a host that records
// the questions and messages it is shown; and warnings in the error log.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "core/host.h"
#include "core/messages.h"
#include "os/ospath.h"
#include "core/raku.h"
#include "unit/recording_host.h"

namespace raku {
namespace {

namespace fs = std::filesystem;

using test::RecordingHost;

// A fresh script folder (and a folder beside it that is outside) in a
// temporary folder; the working folder is the script's folder, as when a
// script runs, and is restored afterwards.
class WriteAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/rakupo-security-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    scriptDir = root + "/script/";
    outsideDir = root + "/outside/";
    fs::create_directories(scriptDir);
    fs::create_directories(outsideDir);
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    savedCwd = cwd;
    ASSERT_EQ(chdir(scriptDir.c_str()), 0);
    r.ScriptDir = scriptDir;
    r.MainPath = scriptDir + "main.rkp";
  }
  void TearDown() override {
    EXPECT_EQ(chdir(savedCwd.c_str()), 0);
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Refused or not, and whether a question was asked.
  bool Check(const std::string& path) { return r.CheckWriteAccess(path, Question(path)); }
  static std::string Question(const std::string& path) { return "\"" + path + "\"" + Sj("へ書き込みます。"); }

  void WriteIni(const std::string& text) {
    std::ofstream out(scriptDir + "security.ini", std::ios::binary);
    out << text;
  }

  RecordingHost host;
  TRakuBase r{host, {}};
  std::string root, scriptDir, outsideDir, savedCwd;
};

TEST_F(WriteAccess, HighRefusesEverythingWithoutAsking) {
  r.SecurityLevel = 2;
  EXPECT_TRUE(Check("out.txt"));
  EXPECT_TRUE(Check(scriptDir + "out.txt"));
  EXPECT_TRUE(Check(outsideDir + "out.txt"));
  // security.ini is refused too, but high refuses before the message.
  EXPECT_TRUE(Check("security.ini"));
  EXPECT_TRUE(host.questions.empty());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(WriteAccess, LowAllowsEverythingWithoutAsking) {
  r.SecurityLevel = 0;
  EXPECT_FALSE(Check("out.txt"));
  EXPECT_FALSE(Check(outsideDir + "out.txt"));
  EXPECT_FALSE(Check(scriptDir + "*.txt"));
  EXPECT_FALSE(Check("/no/such/folder/out.txt"));
  EXPECT_TRUE(host.questions.empty());
}

TEST_F(WriteAccess, MidAllowsTheScriptsFolderWithoutAsking) {
  r.SecurityLevel = 1;
  fs::create_directories(scriptDir + "sub");
  for (const std::string& path : {std::string("out.txt"), scriptDir + "out.txt", scriptDir + "sub/out.txt",
                                  scriptDir + "new/folder/out.txt", std::string("sub/../out.txt"),
                                  scriptDir + "missing/../out.txt", std::string("./out.txt")}) {
    EXPECT_FALSE(Check(path)) << path;
  }
  EXPECT_TRUE(host.questions.empty());
}

TEST_F(WriteAccess, MidSecurityIniIsRefusedWithTheMessageInAnyCaseAndFolder) {
  for (int level : {0, 1}) {
    for (const std::string& path : {std::string("security.ini"), std::string("Security.ini"),
                                    scriptDir + "SECURITY.INI", outsideDir + "security.ini"}) {
      r.SecurityLevel = level;
      host.messages.clear();
      host.captions.clear();
      EXPECT_TRUE(Check(path)) << path;
      ASSERT_EQ(host.messages.size(), 1u) << path;
      EXPECT_EQ(host.messages[0], Sj("このプログラムは、\"security.ini\"を、操作出来ません！"));
      EXPECT_EQ(host.captions[0], Sj("セキュリティの警告"));
    }
  }
  // A name that only contains it is an ordinary file.
  r.SecurityLevel = 1;
  host.messages.clear();
  EXPECT_FALSE(Check("security.ini.bak"));
  EXPECT_FALSE(Check("my_security.ini"));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(host.questions.empty());
}

// Each answer of the question at level mid, and what it leaves behind.
TEST_F(WriteAccess, MidAsksOutsideTheFolderAndFollowsTheAnswer) {
  struct Case {
    int answer;
    bool refused;
    int levelAfter;
  };
  const Case cases[] = {
      {0, false, 1},  // はい
      {1, true, 1},   // いいえ
      {2, false, 0},  // 全てはい
      {3, true, 2},   // 全ていいえ
      {-1, true, 1},  // closed without a choice
  };
  std::string target = outsideDir + "out.txt";
  for (const Case& c : cases) {
    r.SecurityLevel = 1;
    host.questions.clear();
    host.buttons.clear();
    host.answers = {c.answer};
    EXPECT_EQ(Check(target), c.refused) << "answer " << c.answer;
    ASSERT_EQ(host.questions.size(), 1u) << "answer " << c.answer;
    EXPECT_EQ(host.questions[0], Question(target));
    EXPECT_EQ(host.buttons[0], Sj("はい\r\nいいえ\r\n全てはい\r\n全ていいえ"));
    EXPECT_EQ(r.SecurityLevel, c.levelAfter) << "answer " << c.answer;
  }
}

TEST_F(WriteAccess, AllYesStopsTheQuestionsAndAllNoRefusesEvenInside) {
  r.SecurityLevel = 1;
  host.answers = {2};
  EXPECT_FALSE(Check(outsideDir + "a.txt"));
  EXPECT_FALSE(Check(outsideDir + "b.txt"));
  EXPECT_FALSE(Check("/no/such/folder/c.txt"));
  EXPECT_EQ(host.questions.size(), 1u);

  r.SecurityLevel = 1;
  host.questions.clear();
  host.answers = {3};
  EXPECT_TRUE(Check(outsideDir + "a.txt"));
  EXPECT_TRUE(Check("inside.txt"));
  EXPECT_TRUE(Check(outsideDir + "b.txt"));
  EXPECT_EQ(host.questions.size(), 1u);
}

TEST_F(WriteAccess, MidAsksForAWildcardEvenInsideTheFolder) {
  r.SecurityLevel = 1;
  host.answers = {1};
  EXPECT_TRUE(Check(scriptDir + "*.txt"));
  EXPECT_EQ(host.questions.size(), 1u);
}

TEST_F(WriteAccess, MidTreatsPathsThatLeaveTheFolderAsOutside) {
  r.SecurityLevel = 1;
  fs::create_directories(scriptDir + "sub");
  // A folder whose name merely starts with the script folder's name.
  fs::create_directories(root + "/script2");
  ASSERT_EQ(symlink(outsideDir.c_str(), (scriptDir + "link").c_str()), 0);
  ASSERT_EQ(symlink((scriptDir + "sub").c_str(), (scriptDir + "inlink").c_str()), 0);
  ASSERT_EQ(symlink((outsideDir + "target.txt").c_str(), (scriptDir + "filelink.txt").c_str()), 0);
  {
    std::ofstream(outsideDir + "target.txt") << "x";
  }
  const std::string outside[] = {
      "../outside/out.txt",
      scriptDir + "sub/../../outside/out.txt",
      scriptDir + "missing/../../out.txt",
      root + "/script2/out.txt",
      "link/out.txt",
      scriptDir + "link/out.txt",
      "filelink.txt",
      "/tmp/out.txt",
  };
  for (const std::string& path : outside) {
    host.questions.clear();
    host.answers = {1};
    EXPECT_TRUE(Check(path)) << path;
    EXPECT_EQ(host.questions.size(), 1u) << path;
  }
  // A link that stays inside is inside.
  host.questions.clear();
  EXPECT_FALSE(Check("inlink/out.txt"));
  EXPECT_TRUE(host.questions.empty());
}

TEST_F(WriteAccess, RelativeNamesFollowTheWorkingFolder) {
  r.SecurityLevel = 1;
  ASSERT_EQ(chdir(outsideDir.c_str()), 0);
  host.answers = {1};
  EXPECT_TRUE(Check("out.txt"));
  EXPECT_EQ(host.questions.size(), 1u);
}

TEST_F(WriteAccess, JapaneseFolderNamesCompareCorrectly) {
  // 表 and ソ end in the byte of "\", which is no separator inside them.
  std::string folder = root + "/" + Sj("表示ソフト") + "/";
  fs::create_directories(ToOsPath(folder));
  r.ScriptDir = folder;
  r.SecurityLevel = 1;
  host.answers = {1};
  EXPECT_FALSE(Check(folder + Sj("出力.txt")));
  EXPECT_TRUE(host.questions.empty());
  EXPECT_TRUE(Check(outsideDir + Sj("出力.txt")));
  EXPECT_EQ(host.questions.size(), 1u);
}

// The level comes from security.ini beside the script, in the section named
// after the script's file name.
TEST_F(WriteAccess, LevelIsReadFromSecurityIniBesideTheScript) {
  struct Case {
    const char* ini;
    int level;
  };
  const Case cases[] = {
      {"[main.rkp]\nsecurity=high\n", 2},
      {"[main.rkp]\r\nsecurity=Low\r\n", 0},
      {"[main.rkp]\nsecurity=mid\n", 1},
      {"[main.rkp]\nsecurity=h\n", 2},
      {"[main.rkp]\nsecurity=x\n", 1},
      {"[main.rkp]\nsecurity=\n", 1},
      {"[main.rkp]\nother=low\n", 1},
      {"[other.rkp]\nsecurity=low\n", 1},
      {"[other.rkp]\nsecurity=low\n[main.rkp]\nsecurity=high\n", 2},
      {"", 1},
  };
  for (const Case& c : cases) {
    WriteIni(c.ini);
    r.SecurityLevel = -1;
    EXPECT_EQ(r.EffectiveSecurityLevel(), c.level) << c.ini;
  }
}

TEST_F(WriteAccess, LevelReadOnceDecidesTheCheck) {
  WriteIni("[main.rkp]\nsecurity=high\n");
  r.SecurityLevel = -1;
  EXPECT_TRUE(Check("out.txt"));
  // Read once: a changed file does not matter for the rest of the run.
  WriteIni("[main.rkp]\nsecurity=low\n");
  EXPECT_TRUE(Check("out.txt"));
  EXPECT_EQ(r.SecurityLevel, 2);
}

TEST_F(WriteAccess, ALevelGivenBeforeKeepsTheFileUnread) {
  WriteIni("[main.rkp]\nsecurity=high\n");
  r.SecurityLevel = 0;  // as -security low sets it
  EXPECT_FALSE(Check(outsideDir + "out.txt"));
  EXPECT_EQ(r.EffectiveSecurityLevel(), 0);
}

TEST_F(WriteAccess, NoSecurityIniMeansMid) {
  r.SecurityLevel = -1;
  EXPECT_EQ(r.EffectiveSecurityLevel(), 1);
}

// Warnings go to the error log; with -debug they open the error window.
class Warnings : public ::testing::Test {
 protected:
  RecordingHost host;
  TRakuBase r{host, {}};
};

TEST_F(Warnings, AWarningIsLoggedWithoutAWindow) {
  r.SourceName = "/some/folder/test.rkp";
  r.LineNo = 11;  // 0-based: line 12
  r.Warn(Sj("\"a,b\"は、未定義です。"));
  EXPECT_EQ(r.ErrorLog, Sj("[注　意] test.rkp(12行目): \"a,b\"は、未定義です。") + "\r\n");
  EXPECT_TRUE(host.errorWindows.empty());
  EXPECT_FALSE(r.StopRequested);
}

TEST_F(Warnings, DebugModeShowsTheErrorWindowWithTheWholeLog) {
  r.SourceName = "test.rkp";
  r.DebugMode = true;
  r.ErrorLog = "earlier\r\n";
  r.Warn("w");
  ASSERT_EQ(host.errorWindows.size(), 1u);
  EXPECT_EQ(host.errorWindows[0], "earlier\r\n" + Sj("[注　意] test.rkp(1行目): w") + "\r\n");
  EXPECT_FALSE(r.StopRequested);

  host.errorChoice = ErrorChoice::Quit;
  r.Warn("w2");
  EXPECT_TRUE(r.StopRequested);
  EXPECT_EQ(r.ExitStatus, 1);
}

}  // namespace
}  // namespace raku
