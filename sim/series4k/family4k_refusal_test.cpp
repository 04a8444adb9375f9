// What the 4k-series printer does with what it does not serve: commands of the print path it cannot
// take are refused (the transfer fails, nothing is answered), and unknown or malformed transfers are
// taken and answered with nothing, leaving the printer as it was.
#include <gtest/gtest.h>

#include "sim/series4k/family4k_test_link.h"

namespace qx::testing {
namespace {

using RefusedKind = sim::Command4kKind;


Bytes Sized(Bytes head, size_t total) {
  head.resize(total, 0);
  return head;
}

// What a host can see of the printer's settings.
struct Settings {
  int accessMode;
  bool testMode;
  std::array<uint8_t, 10> printerNumber;
  uint8_t paperWarningLevel;
  bool operator==(const Settings&) const = default;
};
Settings SettingsOf(const sim::Printer4kState& s) {
  return {s.accessMode, s.testMode, s.printerNumber, s.paperWarningLevel};
}

class Refusal4kTest : public Printer4kTest {
 protected:
  // After whatever went before, a status read gets its block and nothing else.
  void ExpectCleanStatusRead() {
    EXPECT_EQ(function_->pendingBulkIn(), 0u);
    const std::optional<Bytes> block = link_->Ask(kStatusRead, 64);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->size(), 48u);
    EXPECT_EQ((*block)[0], '0');
    EXPECT_EQ((*block)[1], '.');
  }
};

TEST_F(Refusal4kTest, PrintPathCommandsThePrinterCannotTakeAreRefusedAndAnsweredWithNothing) {
  // Model 180: contrast tables under id 0xFF, its own print-out letter 'N'; no planes are in.
  struct Case {
    const char* name;
    Bytes command;
    RefusedKind kind;
  } cases[] = {
      {"parameter page 0x23", Sized({0x1B, 0x57, 0x23, 0x2E}, 50), RefusedKind::ParameterPage},
      {"sharpening table of 10 bytes", Sized({0x1B, 0x63, 0x07, 0x00, 0x00, 0x0A}, 16), RefusedKind::SharpnessTable},
      {"contrast table of series 8", Sized({0x1B, 0x47, 0x51, 0x00}, 772), RefusedKind::ContrastTableSet},
      {"contrast table read of series 8", {0x1B, 0x52, 0x51, 0x00}, RefusedKind::ContrastTableGet},
      {"image header of no width", {0x1B, 0x5A, 0x54, 0x00, 0, 0, 0, 0, 0x00, 0x00, 0x01, 0x2C}, RefusedKind::ImageHeader},
      {"print-out without planes", {0x1B, 0x50, 0x4E, 0x00}, RefusedKind::PrintOut},
      {"print-out of another model", {0x1B, 0x50, 0x47, 0x00}, RefusedKind::PrintOut},
      {"matte print-out without a matte plane", {0x1B, 0x50, 0x58, 0x00}, RefusedKind::PrintOut},
  };
  std::vector<RefusedKind> expected;
  const Settings before = SettingsOf(family_->state());
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(link_->Send(k.command), wire::kFailed);
    EXPECT_EQ(function_->pendingBulkIn(), 0u);
    expected.push_back(k.kind);
  }
  EXPECT_EQ(family_->refusedCommands(), expected);
  EXPECT_EQ(family_->printRecord().refusedInputs, std::size(cases));
  EXPECT_EQ(family_->printRecord().receivedPrints, 0u);
  EXPECT_EQ(family_->unansweredCommands(), 0u);
  EXPECT_EQ(SettingsOf(family_->state()), before);
  ExpectCleanStatusRead();
}

TEST_F(Refusal4kTest, UnknownAndMalformedTransfersAreTakenAndAnsweredWithNothing) {
  const Bytes cases[] = {
      {0x00, 0x00, 0x00, 0x00},                   // no ESC
      {0xE4, 0x56, 0x30, 0x00},                   // a reply sent back
      {0x1B, 0x01, 0x02, 0x03},                   // no such opcode
      {0x1B, 0x56, 0x5A, 0x00},                   // no such information block
      {0x1B, 0x72, 0x11, 0x00},                   // no such data index
      {0x1B, 0x56, 0x30},                         // status read cut short
      {0x1B, 0x56, 0x30, 0x00, 0x00, 0x00},       // status read padded
      {0x1B, 0x53, 0x96, 0x69, 0x00},             // access code padded
      {0x1B, 0x76, 0x31, 0x01},                   // test mode with a stray byte
      {0x1B, 0x45, 0x53, 0x90, 0x00, 0x0A, 'X'},  // printer number cut short
      {0x1B, 0x50, 0x4E},                         // print-out cut short: not even refused
  };
  const Settings before = SettingsOf(family_->state());
  uint32_t count = 0;
  for (const Bytes& command : cases) {
    SCOPED_TRACE(::testing::PrintToString(command));
    EXPECT_EQ(link_->Send(command), wire::kOk);
    EXPECT_EQ(function_->pendingBulkIn(), 0u);
    EXPECT_EQ(family_->unansweredCommands(), ++count);
  }
  EXPECT_TRUE(family_->refusedCommands().empty());
  EXPECT_EQ(SettingsOf(family_->state()), before);
  ExpectCleanStatusRead();
}

TEST_F(Refusal4kTest, AHostWaitingForAReplyToAnUnknownCommandGetsNone) {
  link_->SetReplyTimeout(200);
  ASSERT_EQ(link_->Send({0x1B, 0x56, 0x7E, 0x00}), wire::kOk);
  EXPECT_EQ(link_->Receive(48), std::nullopt);
  EXPECT_EQ(link_->lastReadStatus(), wire::kTimedOut);  // the read's bound passed, not an empty answer
  // The link goes on: the next command is answered, and only by its own reply.
  link_->SetReplyTimeout(3000);
  const std::optional<Bytes> block = link_->Ask(kStatusRead, 64);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->size(), 48u);
}

}  // namespace
}  // namespace qx::testing
