// The oldest series' virtual printer over the wire: its replies byte for byte, the status it sends
// unasked, the stages of a print, the flapping status and the long pages of printer 5.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>

#include "platform/clock.h"
#include "platform/files.h"
#include "sim/daemon_config.h"
#include "sim/family_catalog.h"
#include "sim/oldest/family_oldest.h"
#include "sim/series4k/family4k_test_link.h"

namespace qx::testing {
namespace {

using sim::FamilyOldest;
using sim::OldestStatus;

// Pads the given header bytes with zeros to a full block: {0x1B, 'r', 0} becomes 64 bytes, the
// last 61 of them zero.
Bytes OldestBlock(std::initializer_list<uint8_t> head, size_t size = 64) {
  Bytes block(head);
  block.resize(size, 0);
  return block;
}

class OldestPrinterTest : public SimulatorTest {
 protected:
  // The old link is dropped before the device it opened is removed. The new printer is added as
  // "OL0001" with its printer id as product id, and a fresh link is opened to it.
  void Use(int16_t printerID) { Use(std::make_shared<FamilyOldest>(printerID)); }
  void Use(std::shared_ptr<FamilyOldest> family) {
    link_.reset();
    simulator().RemoveDevice("OL0001");
    family_ = std::move(family);
    function_ = AddPrinter("OL0001", static_cast<uint16_t>(family_->state().printerID), family_);
    ASSERT_NE(function_, nullptr);
    link_ = std::make_unique<Printer4kLink>(socketPath(), function_->devicePath());
    ASSERT_TRUE(link_->opened());
  }
  // Every test starts with printer 3; Use swaps in another.
  void SetUp() override {
    SimulatorTest::SetUp();
    Use(3);
  }
  void SendPlane(char letter, uint16_t width, uint16_t length, uint8_t value) {
    // The plane header carries the width in bytes 7 and 8 and the line count in bytes 9 and 10,
    // high byte first.
    ASSERT_EQ(wire::kOk, link_->Send(OldestBlock({0x1B, 'Z', static_cast<uint8_t>(letter), 0, 0, 0, 0,
                                           static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width),
                                           static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)})));
    Bytes data(static_cast<size_t>(width) * length, value);
    // The data is rounded up to a 64-byte multiple: a 4 x 3 plane of 12 bytes goes as one 64-byte
    // block, and 2 x 3135 = 6270 bytes go as 6272 bytes, sent as 4096 and 2176.
    data.resize((data.size() + 63) / 64 * 64, 0);
    for (size_t at = 0; at < data.size(); at += 4096) {
      const size_t n = std::min<size_t>(4096, data.size() - at);
      ASSERT_EQ(wire::kOk, link_->Send(Bytes(data.begin() + at, data.begin() + at + n)));
    }
  }
  // Reads unasked status until it is `wanted` or the time runs out (platform milliseconds).
  bool AwaitStatus(const Bytes& wanted, uint32_t ms) {
    const uint32_t start = plat::GetTickCount();
    // Unsigned subtraction keeps the elapsed time right even if the tick count wraps; the loop
    // polls every 20 ms.
    while (plat::GetTickCount() - start < ms) {
      if (link_->Receive(8) == wanted) return true;
      plat::Sleep(20);
    }
    return false;
  }

  std::shared_ptr<FamilyOldest> family_;
  std::shared_ptr<sim::DeviceFunction> function_;
  std::unique_ptr<Printer4kLink> link_;
};

// The reply of a zeroed status. In every reply shown, the fifth byte counts the bytes after the
// first five: 3 here, 10 for the number, 0x30 (48) for printer 3's 53-byte firmware reply.
const Bytes kIdle = {0xE4, 0x72, 0, 0, 3, 0, 0, 0};

TEST_F(OldestPrinterTest, ReadRequestsAreAnsweredWithTheirFixedReplies) {
  family_->Update([](sim::OldestPrinterState& s) {
    s.totalCount = 123456;
    s.restSheet = 300;
    s.restState = 1;
    s.mediaIc = 0xC8;
    for (size_t i = 0; i < 10; ++i) s.number[i] = static_cast<uint8_t>('0' + i);
  });
  EXPECT_EQ(kIdle, link_->Ask(OldestBlock({0x1B, 'r', 0}), 8));
  // 123456 comes back as the BCD bytes 0x12 0x34 0x56.
  EXPECT_EQ((Bytes{0xE4, 0x72, 4, 0, 3, 0x12, 0x34, 0x56}), link_->Ask(OldestBlock({0x1B, 'r', 4}), 8));
  // restState 1 comes first, then restSheet 300 as 0x01 0x2C, high byte first.
  EXPECT_EQ((Bytes{0xE4, 0x72, 2, 0, 3, 1, 0x01, 0x2C}), link_->Ask(OldestBlock({0x1B, 'r', 2}), 8));
  EXPECT_EQ((Bytes{0xE4, 0x72, 0x10, 0, 10, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}),
            link_->Ask(OldestBlock({0x1B, 'r', 0x10}), 15));
  const auto media = link_->Ask(OldestBlock({0x1B, 'V', '$'}), 48);
  ASSERT_TRUE(media);
  EXPECT_EQ((Bytes{'$', '.', 0}), Bytes(media->begin(), media->begin() + 3));
  // The media value appears in byte 13 of the 48-byte reply to ESC V '$'.
  EXPECT_EQ(0xC8, (*media)[13]);
  const auto fw = link_->Ask(OldestBlock({0x1B, 'r', 1}), 53);
  ASSERT_TRUE(fw);
  EXPECT_EQ((Bytes{0xE4, 0x72, 1, 0, 0x30}), Bytes(fw->begin(), fw->begin() + 5));
  EXPECT_EQ("1.00A2.00B3.00C", std::string(fw->begin() + 10, fw->begin() + 25));

  // Printer 5 answers the firmware request with 25 bytes instead of 53, and carries the total
  // count in it: 42 appears as BCD 0x00 0x00 0x42.
  Use(5);
  family_->Update([](sim::OldestPrinterState& s) { s.totalCount = 42; });
  const auto fw5 = link_->Ask(OldestBlock({0x1B, 'r', 1}), 25);
  ASSERT_TRUE(fw5);
  EXPECT_EQ((Bytes{0xE4, 0x72, 1, 0, 0x14, 0, 0x00, 0x00, 0x42}), Bytes(fw5->begin(), fw5->begin() + 9));
}

TEST_F(OldestPrinterTest, SettingsAreKeptAcrossConnections) {
  ASSERT_EQ(wire::kOk, link_->Send(OldestBlock({0x1B, 'E', 'S', 0x10, 0, 10})));
  ASSERT_EQ(wire::kOk, link_->Send(OldestBlock({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'})));
  Bytes page = OldestBlock({0x21, '.'});
  page[7] = 0x08;
  page[44] = 0x85;
  ASSERT_EQ(wire::kOk, link_->Send(OldestBlock({0x1B, 'W'})));
  ASSERT_EQ(wire::kOk, link_->Send(page));
  // A fresh connection to the same device, so the number and the warning level must be kept by the
  // printer itself.
  link_ = std::make_unique<Printer4kLink>(socketPath(), function_->devicePath());
  EXPECT_EQ((Bytes{0xE4, 0x72, 0x10, 0, 10, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}),
            link_->Ask(OldestBlock({0x1B, 'r', 0x10}), 15));
  EXPECT_EQ(5, family_->state().warningLevel);
  // Both data blocks were taken as data of their headers; neither was refused.
  EXPECT_EQ(0u, family_->refused());
}

TEST_F(OldestPrinterTest, MalformedBlocksAreRefused) {
  const Bytes bad[] = {Bytes(63, 0x1B), OldestBlock({0x1B, 'Q'}), OldestBlock({0x00, 'P'}), OldestBlock({0x1B, 'c', 5}, 64),
                       OldestBlock({0x1B, 'r', 9})};
  for (const Bytes& b : bad) ASSERT_EQ(wire::kOk, link_->Send(b));
  // Each of the five blocks is counted once: one block is short, the others have a wrong lead
  // byte, an unknown letter or an unknown request.
  EXPECT_EQ(5u, family_->refused());
  // Data of a header arrives in 64-byte multiples only.
  ASSERT_EQ(wire::kOk, link_->Send(OldestBlock({0x1B, 'W'})));
  ASSERT_EQ(wire::kOk, link_->Send(Bytes(10, 0x20)));
  // The ESC W header itself is taken; only its 10 bytes of data are refused.
  EXPECT_EQ(6u, family_->refused());
}

TEST_F(OldestPrinterTest, APrintPassesItsStagesOnceACopyThenIdles) {
  // Each stage lasts long enough in real time (300 ms at the tests' time scale) that a loaded
  // machine's polls still see it.
  constexpr uint32_t kStageMs = 30000;
  family_->Update([](sim::OldestPrinterState& s) { s.stageMs = kStageMs; });
  SendPlane('1', 4, 3, 0x10);
  SendPlane('2', 4, 3, 0x20);
  SendPlane('3', 4, 3, 0x30);
  ASSERT_EQ(wire::kOk, link_->Send(OldestBlock({0x1B, 'P'})));
  // Each stage must be seen within three stage lengths; the status then shows 'P' and the stage
  // letter in its last two bytes.
  for (char stage : {'0', 'Y', 'M', 'C', 'P', '1'}) {
    EXPECT_TRUE(AwaitStatus({0xE4, 0x72, 3, 0, 3, 0, 'P', static_cast<uint8_t>(stage)}, 3 * kStageMs)) << stage;
  }
  EXPECT_TRUE(AwaitStatus(kIdle, 3 * kStageMs));
  const auto pages = family_->pages();
  ASSERT_EQ(1u, pages.size());
  EXPECT_EQ(4, pages[0].width);
  EXPECT_EQ(3, pages[0].height);
  // The second plane comes back as exactly 12 bytes, without the padding of its 64-byte block.
  EXPECT_EQ(Bytes(12, 0x20), pages[0].planes[1]);
  EXPECT_EQ(1, family_->state().totalCount);
}

TEST_F(OldestPrinterTest, FlappingStatusAlternatesBeforeItSettles) {
  const OldestStatus printing{3, 0, 'P', 'Y'};
  // Four reads alternate, starting with the other status, and then the status settles back to
  // idle.
  family_->SetFlapping(printing, 4);
  const Bytes flap = FamilyOldest::StatusReply(printing);
  std::vector<Bytes> seen;
  for (int i = 0; i < 6; ++i) seen.push_back(*link_->Receive(8));
  EXPECT_EQ((std::vector<Bytes>{flap, kIdle, flap, kIdle, kIdle, kIdle}), seen);
}

TEST_F(OldestPrinterTest, ErrorsShowUntilCleared) {
  family_->SetStatus({0, 2, 0x92, 2});
  EXPECT_EQ((Bytes{0xE4, 0x72, 0, 0, 3, 2, 0x92, 2}), link_->Receive(8));
  // An error set this way is also the answer to an explicit status request, not only the status
  // sent unasked.
  EXPECT_EQ((Bytes{0xE4, 0x72, 0, 0, 3, 2, 0x92, 2}), link_->Ask(OldestBlock({0x1B, 'r', 0}), 8));
  family_->SetStatus({});
  EXPECT_EQ(kIdle, link_->Receive(8));
}

TEST_F(OldestPrinterTest, Printer5TakesALongPageOnePlaneAtATime) {
  Use(5);
  family_->Update([](sim::OldestPrinterState& s) { s.stageMs = 1; });
  // All three planes before one print-out: the second and third do not fit.
  SendPlane('1', 2, 3135, 1);
  SendPlane('2', 2, 3135, 2);
  EXPECT_EQ(1u, family_->refused());
  // The refused count stays at 1, so this block is taken; the loop's planes are then accepted
  // again.
  ASSERT_EQ(wire::kOk, link_->Send(OldestBlock({0x1B, 'Z', 'C'})));
  // Printed in parts, it is taken whole.
  for (char letter : {'1', '2', '3'}) {
    SendPlane(letter, 2, 3135, static_cast<uint8_t>(letter));
    ASSERT_EQ(wire::kOk, link_->Send(OldestBlock({0x1B, 'P'})));
    // Printer 5 takes the next plane only after the last one is printed, so each print-out must
    // reach idle first.
    ASSERT_TRUE(AwaitStatus(kIdle, 2000));
  }
  const auto pages = family_->pages();
  ASSERT_EQ(1u, pages.size());
  EXPECT_EQ(3, pages[0].printOuts);
  // The last plane sent holds the value '3'; the page is recorded once, with all three print-outs
  // counted.
  EXPECT_EQ(Bytes(2 * 3135, '3'), pages[0].planes[2]);
  EXPECT_EQ(1u, family_->refused());
}

// The folder given by a test, or by the daemon's output folder as every printer that takes prints
// gets it.
TEST_F(OldestPrinterTest, FinishedPagesAreWrittenAsPicturesIntoTheFolderGiven) {
  using Printer = std::function<std::shared_ptr<FamilyOldest>(const std::string& folder)>;
  const std::pair<const char*, Printer> cases[] = {
      {"set by the test",
       [](const std::string& folder) {
         auto printer = std::make_shared<FamilyOldest>(3);
         printer->SetPictureFolder(folder);
         return printer;
       }},
      {"the daemon's",
       [](const std::string& folder) {
         sim::DaemonConfig config;
         std::string error;
         EXPECT_TRUE(sim::ParseDaemonArguments({"--output", folder, "--device", "OL0001 oldest-3 7F3E:0003"}, &config,
                                               &error))
             << error;
         // The cast yields null if the daemon built some other family; the ASSERT_NE below catches
         // that.
         return config.devices.empty() ? nullptr
                                       : std::dynamic_pointer_cast<FamilyOldest>(config.devices[0].functions.at(0).family);
       }},
  };
  for (const auto& [how, printer] : cases) {
    SCOPED_TRACE(how);
    TempFolder folder;
    std::shared_ptr<FamilyOldest> family = printer(folder.path());
    ASSERT_NE(nullptr, family);
    Use(family);
    SendPlane('1', 2, 2, 0x00);
    SendPlane('2', 2, 2, 0xFF);
    SendPlane('3', 2, 2, 0x80);
    ASSERT_EQ(wire::kOk, link_->Send(OldestBlock({0x1B, 'P'})));
    // Read straight after the print-out, with no wait for its stages.
    const auto pictures = family_->pictures();
    ASSERT_EQ(1u, pictures.size());
    // The first picture of a stem has no number in its name, so it is plain "oldest-3.png".
    EXPECT_EQ(folder.path() + "oldest-3.png", pictures[0]);
    EXPECT_TRUE(plat::FileExists(pictures[0]));
  }
}

TEST(OldestCatalogTest, EveryPrinterOfTheSeriesIsListedUnderItsId) {
  for (int id = 1; id <= 6; ++id) {
    const std::string name = "oldest-" + std::to_string(id);
    EXPECT_NE(nullptr, sim::MakeFamily(name)) << name;
    EXPECT_EQ(id, sim::FamilyProductId(name)) << name;
  }
  // The series stops at 6: the next id gives no family.
  EXPECT_EQ(nullptr, sim::MakeFamily("oldest-7"));
}

}  // namespace
}  // namespace qx::testing
