#include "os/dde_channel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace raku {
namespace {

class DdeChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/rakupo-dde-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (hadOld_)
      setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(dir_);
  }
  std::string dir_, old_;
  bool hadOld_ = false;
};

TEST_F(DdeChannelTest, ACommandArrivesAndIsAcknowledged) {
  std::string path;
  int server = ListenDde("svc", "Topic", path);
  ASSERT_GE(server, 0);
  struct stat st;
  ASSERT_EQ(stat((dir_ + "/rakupo-dde").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  int client = -1;
  std::string text;
  // The server side runs while the client waits for the reply.
  auto serve = [&] {
    if (client < 0) client = AcceptDdeClient(server);
    if (client >= 0 && ReceiveDdeCommand(client, text) == 1) AcknowledgeDdeCommand(client);
  };
  EXPECT_EQ(SendDdeCommand("svc", "Topic", "line 1\nline 2", std::chrono::milliseconds(2000), serve),
            DdeSendResult::Sent);
  EXPECT_EQ(text, "line 1\nline 2");
  // Another topic, or another service, has no server.
  EXPECT_EQ(SendDdeCommand("svc", "Other", "x", std::chrono::milliseconds(100), nullptr), DdeSendResult::NoServer);
  EXPECT_EQ(SendDdeCommand("other", "Topic", "x", std::chrono::milliseconds(100), nullptr), DdeSendResult::NoServer);
  // A server that takes nothing: the client gives up after its bound.
  EXPECT_EQ(SendDdeCommand("svc", "Topic", "y", std::chrono::milliseconds(200), nullptr), DdeSendResult::Refused);
  close(client);
  close(server);
  unlink(path.c_str());
}

TEST_F(DdeChannelTest, ASocketLeftByAnEndedProcessIsRemoved) {
  std::string path;
  int server = ListenDde("svc", "T", path);
  ASSERT_GE(server, 0);
  close(server);
  // The same socket file as if a process that no longer exists had left it.
  std::string stale = path.substr(0, path.rfind('.') + 1) + "2147483646";
  ASSERT_EQ(rename(path.c_str(), stale.c_str()), 0);
  EXPECT_EQ(SendDdeCommand("svc", "T", "x", std::chrono::milliseconds(100), nullptr), DdeSendResult::NoServer);
  EXPECT_FALSE(std::filesystem::exists(stale));
}

}  // namespace
}  // namespace raku
