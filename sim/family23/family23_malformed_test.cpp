// What the printer does with transfers that are no command of its family: it takes them and answers
// nothing. A print header the printer cannot take (here: of no size) fails its transfer.
#include <gtest/gtest.h>

#include "sim/family23/family23_test_host.h"

namespace qx::testing {
namespace {

using sim::Printer23Config;

class Family23MalformedTest : public Family23Test {};

TEST_F(Family23MalformedTest, UnknownAndMalformedCommandsGetNoAnswer) {
  struct Case {
    const char* what;
    Bytes frame;
  } cases[] = {
      {"not an ESC command", {0x1C, 0x56, 0x32, '0'}},
      {"too short", {0x1B, 0x56, 0x32}},
      {"one byte", {0x1B}},
      {"information with a byte too many", {0x1B, 0x56, 0x32, '0', 0x00}},
      {"information for deck 3", {0x1B, 0x56, 0x32, '3'}},
      {"information for deck 0 as a number", {0x1B, 0x56, 0x32, 0x00}},
      {"unknown query", {0x1B, 0x56, 0x39, '0'}},
      {"unknown group", {0x1B, 0x99, 0x32, '0'}},
      {"two commands in one transfer", {0x1B, 0x56, 0x32, '0', 0x1B, 0x56, 0x32, '1'}},
      {"job status without its 0", {0x1B, 0x56, 0x31, 0x31, 0x00, 0x01}},
      {"job status cut short", {0x1B, 0x56, 0x31, 0x30, 0x00}},
      {"size check with a bad matte byte", {0x1B, 0x56, 0x33, 0x00, 0x07, 0x48, 0x04, 0xCC, 0x40, 0x00}},
      {"size check with a set fourth byte", {0x1B, 0x56, 0x33, 0x01, 0x07, 0x48, 0x04, 0xCC, 0x00, 0x00}},
      {"size check with a set last byte", {0x1B, 0x56, 0x33, 0x00, 0x07, 0x48, 0x04, 0xCC, 0x00, 0x01}},
      {"size check cut short", {0x1B, 0x56, 0x33, 0x00, 0x07, 0x48, 0x04, 0xCC, 0x00}},
      {"media remaining for deck 0", {0x1B, 0x56, 0x34, '0'}},
      {"history for deck 0", {0x1B, 0x72, 0x45, '0'}},
      {"history with another letter", {0x1B, 0x72, 0x46, '1'}},
      {"serial switch of another value", {0x1B, 0x53, 0x4E, 0x01}},
      {"initial setting of another value", {0x1B, 0x53, 0x50, 0x7F}},
      {"unknown setting", {0x1B, 0x53, 0x51, 0x00}},
      {"wake-up misspelt", {0x1B, 0x45, 0x57, 0x56}},
      {"ink skip for no deck", {0x1B, 0x45, 0x4A, 0x00}},
      {"pre-heat for deck 3", {0x1B, 0x45, 0x48, '3'}},
      {"print header of the wrong length", {0x1B, 0x5A, 0x54, 0x01, 0x00, 0x01}},
  };
  AddPrinter23(2131);
  const Printer23Config before = family_->config();
  uint32_t ignored = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(Send(k.frame), wire::kOk);  // taken, as a printer takes any bulk data
    EXPECT_FALSE(Read(1024, kSilenceMs).has_value());
    EXPECT_EQ(family_->record().ignoredTransfers, ++ignored);
  }
  const auto r = family_->record();
  EXPECT_EQ(r.wakeUps, 0u);
  EXPECT_TRUE(r.inkSkips.empty());
  EXPECT_TRUE(r.preHeats.empty());
  EXPECT_FALSE(r.lastSizeCheck.has_value());
  const Printer23Config after = family_->config();
  EXPECT_EQ(after.iSerial, before.iSerial);
  EXPECT_EQ(after.initialSettingP, before.initialSettingP);
  // The printer still answers a good command afterwards.
  EXPECT_EQ(Info('0').size(), 256u);
}

TEST_F(Family23MalformedTest, ANewTransferDropsTheUnreadRestOfAReply) {
  AddPrinter23(2100);
  auto head = Ask({0x1B, 0x56, 0x32, '0'}, 10);
  ASSERT_TRUE(head.has_value());
  EXPECT_EQ(head->size(), 10u);
  EXPECT_EQ(function_->pendingBulkIn(), 246u);
  // A malformed transfer: the rest of the old reply is gone and nothing new comes.
  EXPECT_EQ(Send({0x1B, 0x56, 0x32, '7'}), wire::kOk);
  EXPECT_FALSE(Read(1024, kSilenceMs).has_value());
  // A good one is answered from its own head.
  auto media = Ask({0x1B, 0x56, 0x34, '1'}, 1024);
  ASSERT_TRUE(media.has_value());
  EXPECT_EQ(Slice(*media, 0, 4), (Bytes{0xE4, 0x56, 0x34, 0x00}));
  EXPECT_EQ(media->size(), 6u);
}

TEST_F(Family23MalformedTest, PrintHeaderIsRefused) {
  AddPrinter23(35);
  Bytes header(512, 0);
  header[0] = 0x1B, header[1] = 0x5A, header[2] = 0x54, header[3] = 0x01;
  header[4] = 0x00, header[5] = 0x01;
  EXPECT_EQ(Send(header), wire::kFailed);
  EXPECT_FALSE(Read(1024, kSilenceMs).has_value());
  EXPECT_EQ(family_->record().refusedPrintHeaders, 1u);
  EXPECT_EQ(family_->record().ignoredTransfers, 0u);
  EXPECT_EQ(Info('1').size(), 192u);
}

}  // namespace
}  // namespace qx::testing
