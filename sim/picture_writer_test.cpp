// The printers' picture writer: a printer sent prints faster than their pictures are written waits
// only once the queue is full, and gets every outcome, in order.
#include "sim/picture_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/isolated_env.h"
#include "sim/testing/notice_capture.h"

namespace qx::testing {
namespace {

using sim::PictureOutcome;
using sim::PictureRequest;
using sim::PictureWriter;

PictureRequest SheetInto(const std::string& folder, uint8_t fill) {
  return {folder, "5A1234", {2, 2, sim::PngColour::kGrey, std::vector<uint8_t>(4, fill)}, std::nullopt, "printer 5A1234"};
}

// Polls `done` until it holds or NoticeHold's bound passes.
bool Eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + NoticeHold::kBound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(PictureWriterTest, AWriteWaitsForRoomOnlyOnceThePicturesFallBehind) {
  TempFolder folder;
  std::vector<PictureOutcome> delivered;
  const auto keep = [&](const PictureOutcome& outcome) { delivered.push_back(outcome); };
  NoticeHold hold;
  PictureWriter writer;
  // The first picture fails, and the writer is held in its notice.
  writer.Write(SheetInto(folder.path() + "gone/", 0), keep);
  ASSERT_TRUE(hold.AwaitNotice());
  std::atomic<size_t> queued{0};
  std::thread host([&] {
    for (size_t i = 1; i <= sim::kQueuedPictures + 1; ++i) {
      writer.Write(SheetInto(folder.path(), static_cast<uint8_t>(i)), keep);
      ++queued;
    }
  });
  const bool waited = Eventually([&] { return writer.waitingForRoom(); });
  EXPECT_TRUE(waited) << "the queue took " << queued << " pictures behind a held one";
  EXPECT_EQ(writer.queued(), sim::kQueuedPictures);
  EXPECT_EQ(queued, sim::kQueuedPictures);
  hold.Release();
  host.join();
  writer.AwaitWritten();
  writer.Deliver();
  ASSERT_EQ(delivered.size(), sim::kQueuedPictures + 2);
  EXPECT_FALSE(delivered[0].written);
  EXPECT_EQ(delivered[0].error, "cannot write " + folder.path() + "gone/5A1234.png");
  EXPECT_EQ(hold.lines(), (std::vector<std::string>{"printer 5A1234: picture not written: " + delivered[0].error}));
  for (uint32_t i = 1; i < delivered.size(); ++i) {
    EXPECT_TRUE(delivered[i].written) << delivered[i].error;
    EXPECT_EQ(delivered[i].files, (std::vector<std::string>{folder.path() + sim::NumberedPictureName("5A1234", false, i)}));
  }
  EXPECT_FALSE(hold.heldTooLong());
}

}  // namespace
}  // namespace qx::testing
