// The bounded send of a local stream: a peer that stops reading holds the sender no longer than the
// bound, and one that reads takes every byte.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/local_socket.h"
#include "platform/testing/isolated_env.h"

namespace qx::plat {
namespace {

using Clock = std::chrono::steady_clock;

TEST(LocalStreamSendTest, BoundHoldsWhenThePeerStopsReadingAndEveryByteGoesToOneThatReads) {
  testing::TempFolder folder;
  auto listener = LocalListener::Listen(folder.path() + "sock");
  ASSERT_NE(listener, nullptr);
  auto client = LocalStream::Connect(listener->path());
  ASSERT_NE(client, nullptr);
  auto server = listener->Accept();
  ASSERT_NE(server, nullptr);

  // Far more than the socket buffers hold, so the send can only end by its bound.
  const std::vector<uint8_t> data(32u << 20, 0x5A);
  const auto start = Clock::now();
  EXPECT_EQ(IoResult::TimedOut, client->SendAll(data.data(), data.size(), 200));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_GE(took, 190);
  EXPECT_LT(took, 5000);

  // A fresh stream to a reading peer takes it all within a generous bound.
  auto sender = LocalStream::Connect(listener->path());
  ASSERT_NE(sender, nullptr);
  auto reader = listener->Accept();
  ASSERT_NE(reader, nullptr);
  const std::vector<uint8_t> small(4u << 20, 0xA5);
  std::vector<uint8_t> got(small.size());
  std::thread drain([&] { EXPECT_EQ(IoResult::Ok, reader->ReceiveExact(got.data(), got.size(), 60000)); });
  EXPECT_EQ(IoResult::Ok, sender->SendAll(small.data(), small.size(), 60000));
  drain.join();
  EXPECT_EQ(small, got);
}

}  // namespace
}  // namespace qx::plat
