/*
 * Tests the platform queries. QuerySpecialFolders builds the desktop, documents and other folders
 * from HOME, the XDG base variables, TMPDIR and a user-dirs.dirs file, each ending in a slash.
 * QueryOsName names the kernel, and ExecutablePath and ExecutableFolder locate the running test
 * binary. Before each folder test the fixture clears the variables it reads and points HOME at a
 * scratch folder, so the host's own settings play no part, and it restores them afterwards.
 */
#include "os/platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace raku {
namespace {

namespace fs = std::filesystem;

// Points HOME and the XDG variables at a scratch folder and restores them afterwards.
class PlatformFolders : public ::testing::Test {
 protected:
  // Saves each variable, whether set or not, before unsetting it, so TearDown can bring back the
  // earlier state, absence included.
  void SetUp() override {
    for (const char* name : kVars) {
      const char* v = std::getenv(name);
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(name);
    }
    // mkdtemp replaces the X's in place, so the template must be a writable array; the home and
    // its .config folder are made so the fallbacks resolve under it.
    char tmpl[] = "/tmp/rakupo_platform_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    home_ = root_ + "/home";
    fs::create_directories(home_ + "/.config");
    setenv("HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name, value->c_str(), 1);
      else unsetenv(name);
    }
    fs::remove_all(root_);
  }
  void WriteUserDirs(const std::string& configDir, const std::string& text) {
    fs::create_directories(configDir);
    std::ofstream(configDir + "/user-dirs.dirs") << text;
  }

  static constexpr const char* kVars[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
  std::string root_, home_;
};

TEST_F(PlatformFolders, FallbacksUnderHome) {
  SpecialFolders f = QuerySpecialFolders();
  EXPECT_EQ(f.desktop, home_ + "/Desktop/");
  EXPECT_EQ(f.documents, home_ + "/Documents/");
  EXPECT_EQ(f.startup, home_ + "/.config/autostart/");
  EXPECT_EQ(f.startMenu, home_ + "/.local/share/applications/");
  EXPECT_EQ(f.trash, home_ + "/.local/share/Trash/files/");
  EXPECT_EQ(f.sendTo, home_ + "/.local/share/rakupo/sendto/");
  EXPECT_EQ(f.favourites, home_ + "/");
  EXPECT_EQ(f.temp, "/tmp/");
  // Every field must be non-empty and end in a slash, including windows and system, whose values
  // are not pinned here.
  for (const std::string* v : {&f.desktop, &f.sendTo, &f.startup, &f.startMenu, &f.documents,
                               &f.trash, &f.favourites, &f.windows, &f.system, &f.temp}) {
    ASSERT_FALSE(v->empty());
    EXPECT_EQ(v->back(), '/') << *v;
  }
}

TEST_F(PlatformFolders, ReadsUserDirsWithHomeSubstitution) {
  // Here the comment line is passed over, an indented key is still read, $HOME expands to the
  // scratch home, an absolute path is kept as written, and an unused key such as XDG_MUSIC_DIR
  // changes nothing else.
  WriteUserDirs(home_ + "/.config",
                "# written by xdg-user-dirs-update\n"
                "XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n"
                "  XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n"
                "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
  SpecialFolders f = QuerySpecialFolders();
  EXPECT_EQ(f.desktop, home_ + "/デスクトップ/");
  EXPECT_EQ(f.documents, "/srv/docs/");
}

TEST_F(PlatformFolders, FollowsXdgBaseFoldersAndTmpdir) {
  std::string config = root_ + "/cfg", data = root_ + "/data";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("TMPDIR", "/var/tmp", 1);
  // ${HOME} in braces expands like $HOME, and the file is read from XDG_CONFIG_HOME in place of
  // HOME/.config.
  WriteUserDirs(config, "XDG_DESKTOP_DIR=\"${HOME}/Schreibtisch\"\n");
  SpecialFolders f = QuerySpecialFolders();
  EXPECT_EQ(f.desktop, home_ + "/Schreibtisch/");
  EXPECT_EQ(f.documents, home_ + "/Documents/");
  EXPECT_EQ(f.startup, config + "/autostart/");
  EXPECT_EQ(f.trash, data + "/Trash/files/");
  EXPECT_EQ(f.temp, "/var/tmp/");
  // A relative XDG value is not a valid base folder and is ignored.
  setenv("XDG_DATA_HOME", "relative/data", 1);
  EXPECT_EQ(QuerySpecialFolders().startMenu, home_ + "/.local/share/applications/");
}

TEST(Platform, OsNameStartsWithKernelVersion) {
  std::string os = QueryOsName();
  ASSERT_GT(os.size(), 7u);
  EXPECT_EQ(os.compare(0, 6, "Linux "), 0) << os;
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(os[6]))) << os;
}

TEST(Platform, ExecutableIsThisProgram) {
  std::string path = ExecutablePath();
  std::string folder = ExecutableFolder();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(path.compare(0, folder.size(), folder), 0);
  EXPECT_TRUE(fs::equivalent(path, "/proc/self/exe"));
}

}  // namespace
}  // namespace raku
