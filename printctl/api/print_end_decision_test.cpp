// Whether a job of the older series has left the printer: the memory word its print-out left against
// the printer's memory flags now, and the export that reads the flags.
#include "api/print_end_decision.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "api/query/query_exports_test_fixture.h"
#include "link/device_path_table.h"

namespace qx::testing {
namespace {

std::string Trace(int32_t meminfo, uint16_t flags) {
  char text[64];
  std::snprintf(text, sizeof text, "meminfo 0x%06X flags 0x%02X", static_cast<unsigned>(meminfo), flags);
  return text;
}

struct EndCase {
  int32_t meminfo;
  uint16_t flags;
  bool ended;
};

constexpr EndCase kEndCases[] = {
    // Both frames busy: not ended, whatever the job took.
    {0x000000, 0xC0, false},
    {0x800000, 0xC0, false},
    {0x400000, 0xC0, false},
    {0xC00000, 0xC0, false},
    {-1, 0xC0, false},
    {0x800000, 0xFF, false},
    // Both free: ended, whatever the job took.
    {0x000000, 0x00, true},
    {0x800000, 0x00, true},
    {0x4000C0, 0x00, true},
    {0x800000, 0x3F, true},  // bits besides the frames do not count
    // The job took the 0x80 frame.
    {0x800000, 0x40, true},
    {0x800000, 0x7F, true},
    {0x800000, 0x80, false},
    {0x800040, 0x80, false},
    {0xC00000, 0x40, true},
    {0xC00000, 0x80, false},  // the 0x80 frame decides before the 0x40 frame
    // The job took the 0x40 frame.
    {0x400000, 0x80, true},
    {0x400000, 0x40, false},
    {0x400080, 0x40, false},
    {0x800080 | 0x400000, 0x80, true},  // the 0x80 frame was taken before: the 0x40 frame is the job's
    {0x800080 | 0x400000, 0x40, false},
    // Neither frame was the job's.
    {0x000000, 0x40, false},
    {0x000000, 0x80, false},
    {0x800080, 0x40, false},
    {0x400040, 0x80, false},
    {0x0000C0, 0x40, false},
};

TEST(IsPrintEnded, TheJobsFrameDecides) {
  for (const EndCase& c : kEndCases) {
    SCOPED_TRACE(Trace(c.meminfo, c.flags));
    EXPECT_EQ(c.ended, printctl::IsPrintEnded(c.meminfo, c.flags));
  }
}

using CheckPrintEndTest = QueryExportsTest;

TEST_F(CheckPrintEndTest, TheMemoryFlagsOfTheStatusBlockShowWhetherTheJobsFrameIsBusy) {
  auto printer = Add4k("PE0170", 0x0170, 170);
  ASSERT_TRUE(printer);
  const QXDIDinfo record = Found("PE0170");
  ASSERT_GE(record.usbNo, 0);
  struct Case {
    int32_t meminfo;
    uint8_t memoryFlags;
    int32_t printEnd;
  };
  const Case cases[] = {
      {0x800000, 0x80, 0}, {0x800000, 0x40, 1}, {0x400000, 0x80, 1},
      {0x400000, 0xC0, 0}, {0x000000, 0x00, 1}, {0x000000, 0x40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Trace(c.meminfo, c.memoryFlags));
    sim::Status4k status;
    status.memoryFlags = c.memoryFlags;
    printer->SetStatus(status);
    int32_t printEnd = -1;
    EXPECT_EQ(Error_NoError, QXU4CheckPrintEnd(c.meminfo, &printEnd, &record));
    EXPECT_EQ(c.printEnd, printEnd);
  }
}

TEST_F(CheckPrintEndTest, AnUnreadMemoryStatusLeavesTheAnswerAlone) {
  // Model 14 has no variants: the identity check needs no reply.
  auto plain = std::make_shared<sim::ScriptedFamily>();
  plain->SetReadWaitsForData(false);
  ASSERT_TRUE(AddPrinter("PE0014", 0x0014, plain));
  const int32_t plainSlot = printctl::RegisterDevicePath(Function("PE0014")->devicePath().c_str(),
                                                         Function("PE0014")->hardwareId().c_str());
  ASSERT_GE(plainSlot, 0);
  const QXDIDinfo record = Record(static_cast<int16_t>(plainSlot), 14);
  int32_t printEnd = -1;
  const int32_t result = QXU4CheckPrintEnd(0x800000, &printEnd, &record);
  EXPECT_NE(Error_NoError, result);
  EXPECT_EQ(-1, printEnd);
}

}  // namespace
}  // namespace qx::testing
