// Whether a job of the older series has left the printer: the memory word its print-out left against
// the printer's memory flags now.
#include "api/print_end_decision.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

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

}  // namespace
}  // namespace qx::testing
