#include "platform/local_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/testing/isolated_env.h"

namespace qx::plat {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class LocalSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = folder_.path() + "sock";
    listener_ = LocalListener::Listen(path_);
    ASSERT_NE(listener_, nullptr);
    client_ = LocalStream::Connect(path_);
    ASSERT_NE(client_, nullptr);
    server_ = listener_->Accept();
    ASSERT_NE(server_, nullptr);
  }
  static long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  }

  testing::TempFolder folder_;
  std::string path_;
  std::unique_ptr<LocalListener> listener_;
  std::unique_ptr<LocalStream> client_, server_;
};

TEST_F(LocalSocketTest, ReceiveExactJoinsPartialSends) {
  std::thread sender([&] {
    client_->SendAll("hel", 3);
    std::this_thread::sleep_for(30ms);
    client_->SendAll("lo wo", 5);
    std::this_thread::sleep_for(30ms);
    client_->SendAll("rld", 3);
  });
  char buffer[12] = {};
  EXPECT_EQ(server_->ReceiveExact(buffer, 11, 5000), IoResult::Ok);
  sender.join();
  EXPECT_STREQ(buffer, "hello world");

  // Both ways, and a zero-length receive needs nothing.
  ASSERT_EQ(server_->SendAll("ok", 2), IoResult::Ok);
  EXPECT_EQ(client_->ReceiveExact(buffer, 2, LocalStream::kForever), IoResult::Ok);
  EXPECT_EQ(std::string(buffer, 2), "ok");
  EXPECT_EQ(client_->ReceiveExact(buffer, 0, 0), IoResult::Ok);
}

TEST_F(LocalSocketTest, TimeOutBoundsTheWholeReceiveAcrossPartialReads) {
  // A byte every 40 ms keeps the line busy, but 20 bytes cannot arrive within 200 ms.
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    for (int i = 0; i < 20 && !stop; ++i) {
      client_->SendAll("x", 1);
      std::this_thread::sleep_for(40ms);
    }
  });
  char buffer[20];
  auto start = Clock::now();
  EXPECT_EQ(server_->ReceiveExact(buffer, sizeof buffer, 200), IoResult::TimedOut);
  long long elapsed = MsSince(start);
  stop = true;
  trickle.join();
  EXPECT_GE(elapsed, 195);
  // A time-out per read would have received all 20 bytes (Ok, after 800 ms); the bound only catches
  // a receive that hangs, with room for a loaded machine.
  EXPECT_LT(elapsed, 5000);

  // The trickle may have sent a byte between the time-out and its stop; the next receive must not
  // take that one for the 'z'.
  while (server_->ReceiveExact(buffer, 1, 0) == IoResult::Ok) {
    ASSERT_EQ(buffer[0], 'x');
  }
  ASSERT_EQ(client_->SendAll("z", 1), IoResult::Ok);
  EXPECT_EQ(server_->ReceiveExact(buffer, 1, 0), IoResult::Ok);  // already there: no wait needed
  EXPECT_EQ(buffer[0], 'z');
  char more[64];
  EXPECT_EQ(client_->ReceiveExact(more, 1, 0), IoResult::TimedOut);  // nothing sent that way
}

TEST_F(LocalSocketTest, PeerClosingEarlyEndsTheReceive) {
  ASSERT_EQ(client_->SendAll("abc", 3), IoResult::Ok);
  client_.reset();
  char buffer[8];
  EXPECT_EQ(server_->ReceiveExact(buffer, 5, 5000), IoResult::Closed);
  // Sending to a closed peer reports it instead of raising SIGPIPE.
  IoResult sent = IoResult::Ok;
  for (int i = 0; i < 4 && sent == IoResult::Ok; ++i) sent = server_->SendAll("data", 4);
  EXPECT_EQ(sent, IoResult::Closed);
}

TEST_F(LocalSocketTest, ShutdownWakesABlockedReceive) {
  auto receive = std::async(std::launch::async, [&] {
    char buffer[4];
    return server_->ReceiveExact(buffer, sizeof buffer, LocalStream::kForever);
  });
  EXPECT_EQ(receive.wait_for(50ms), std::future_status::timeout);
  server_->Shutdown();
  ASSERT_EQ(receive.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(receive.get(), IoResult::Closed);
  EXPECT_NE(server_->SendAll("x", 1), IoResult::Ok);
}

TEST_F(LocalSocketTest, ShutdownWakesABlockedAcceptAndLaterOnes) {
  auto accepted = std::async(std::launch::async, [&] { return listener_->Accept(); });
  EXPECT_EQ(accepted.wait_for(50ms), std::future_status::timeout);
  listener_->Shutdown();
  ASSERT_EQ(accepted.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(accepted.get(), nullptr);
  EXPECT_EQ(listener_->Accept(), nullptr);
}

TEST_F(LocalSocketTest, ListenerIsOwnerOnlyAndRemovesItsPath) {
  struct stat st;
  ASSERT_EQ(lstat(path_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600);
  listener_.reset();
  EXPECT_FALSE(FileExists(path_));
  EXPECT_EQ(LocalStream::Connect(path_), nullptr);
}

TEST(LocalListenerTest, ReplacesAnOldSocketButNothingElse) {
  testing::TempFolder folder;
  const std::string path = folder.path() + "sock";
  // A socket file left behind, as by a server that crashed.
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  path.copy(addr.sun_path, sizeof addr.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
  ASSERT_TRUE(FileExists(path));
  auto listener = LocalListener::Listen(path);
  ASSERT_NE(listener, nullptr);
  EXPECT_NE(LocalStream::Connect(path), nullptr);
  listener.reset();

  const std::string file = folder.path() + "plain";
  ASSERT_TRUE(WriteWholeFile(file, "keep", 4));
  EXPECT_EQ(LocalListener::Listen(file), nullptr);
  EXPECT_EQ(GetFileSize(file), 4);
  EXPECT_EQ(LocalListener::Listen(folder.path() + std::string(200, 'n')), nullptr);  // too long a path
  EXPECT_EQ(LocalStream::Connect(folder.path() + "nobody"), nullptr);
}

}  // namespace
}  // namespace qx::plat
