// The export that tells whether a job of the older series has left the printer, from the memory flags
// of the printer's status block.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "api/query/query_exports_test_fixture.h"
#include "link/device_path_table.h"

namespace qx::testing {
namespace {

// Labels each table case in the failure output, so a failing row shows its meminfo word and memory
// flags in hex.
std::string MemoryTrace(int32_t meminfo, uint16_t flags) {
  char text[64];
  std::snprintf(text, sizeof text, "meminfo 0x%06X flags 0x%02X", static_cast<unsigned>(meminfo), flags);
  return text;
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
  // meminfo holds frame bits shifted up by 16, as QXU4PrintOut leaves them, so 0x800000 stands for
  // frame bit 0x80. The cases expect the job to end once its own frame bit is clear in the flags:
  // 0x800000 with 0x40 gives 1, and 0x800000 with 0x80 gives 0. A word with no frame bits ends
  // only while no frame is busy.
  const Case cases[] = {
      {0x800000, 0x80, 0}, {0x800000, 0x40, 1}, {0x400000, 0x80, 1},
      {0x400000, 0xC0, 0}, {0x000000, 0x00, 1}, {0x000000, 0x40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(MemoryTrace(c.meminfo, c.memoryFlags));
    sim::Status4k status;
    status.memoryFlags = c.memoryFlags;
    printer->SetStatus(status);
    // The -1 shows whether the export wrote an answer at all.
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
  // The record is built from the slot the device path was registered at and printer id 14.
  const QXDIDinfo record = Record(static_cast<int16_t>(plainSlot), 14);
  int32_t printEnd = -1;
  const int32_t result = QXU4CheckPrintEnd(0x800000, &printEnd, &record);
  // The memory status cannot be had from this printer, so the export must report an error and
  // leave printEnd at its -1.
  EXPECT_NE(Error_NoError, result);
  EXPECT_EQ(-1, printEnd);
}

}  // namespace
}  // namespace qx::testing
