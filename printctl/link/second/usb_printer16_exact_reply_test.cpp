// Model 16's replies in the second build: taken only of exactly the query's size with a CR, and the
// sheets as the printer counts them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/fuzz_reply_link.h"
#include "link/model16/usb_printer16.h"
#include "link/usb_printer_ctrl_base_mtx.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinter16;
using printctl::CUSBPrinterCtrlBaseMtx;
using ReplyLink16 = fuzzing::FuzzReplyLink<CUSBPrinterCtrlBaseMtx>;

// The reply's length digits and its bytes as given.
std::vector<uint8_t> RawReply16(const std::string& digits, const std::string& bytes) {
  // Eight length digits come first, then the body byte for byte, NULs included.
  const std::string reply = digits + bytes;
  return std::vector<uint8_t>(reply.begin(), reply.end());
}

TEST(Printer16ExactReply, OnlyAReplyOfTheQuerysSizeWithACrIsTaken) {
  // Each query expects its own size: 8 bytes for media, free buffers and status, and 12 for the
  // counter and sheets.
  enum Query { kMedia, kFree, kCounter, kPaper, kStatus };
  struct Case {
    const char* name;
    Query query;
    std::string digits;
    std::string bytes;
    bool done;
    long long value;  // when done: the value read, or the status's code
  };
  // A single NUL byte, used to pad a body out to the query's size.
  const std::string nul(1, '\0');
  // "MT12\r" plus three NULs is 8 bytes and is taken. The same text with one or four NULs is 6 or
  // 9 bytes and is refused even though its digits match its length.
  const Case cases[] = {
      {"media, zeros behind the CR", kMedia, "00000008", "MT12\r" + nul + nul + nul, true, 12},
      {"media, digits up to the CR", kMedia, "00000008", "MT00012\r", true, 12},
      {"media of 6 bytes into 8", kMedia, "00000006", "MT12\r" + nul, false, 0},
      {"media of 9 bytes into 8", kMedia, "00000009", "MT12\r" + nul + nul + nul + nul, false, 0},
      {"media without a CR", kMedia, "00000008", "MT123456", false, 0},
      {"free buffers", kFree, "00000008", "FPB1\r" + nul + nul + nul, true, 1},
      {"counter", kCounter, "00000012", "CL123456789\r", true, 123456789},
      {"counter of 8 bytes", kCounter, "00000008", "CL12345\r", false, 0},
      {"counter below 0", kCounter, "00000012", "CL-00000001\r", false, 0},
      {"sheets as they stand", kPaper, "00000012", "MQTY250\r" + std::string(4, '\0'), true, 250},
      {"no sheets", kPaper, "00000012", "MQTY0\r" + std::string(6, '\0'), true, 0},
      {"sheets below 0", kPaper, "00000012", "MQTY-5\r" + std::string(5, '\0'), true, -5},
      {"status", kStatus, "00000008", "1100\r" + nul + nul + nul, true, 1002},
      {"status without a CR", kStatus, "00000008", "00001100", false, 0},
      {"length digits not digits", kMedia, "0000000x", "MT12\r" + nul + nul + nul, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> reply = RawReply16(c.digits, c.bytes);
    ReplyLink16 link(reply);
    CUSBPrinter16 printer;
    bool done = false;
    // -999 shows that no query wrote a value.
    long long value = -999;
    switch (c.query) {
      case kMedia: {
        int16_t v = -999;
        done = printer.GetMediaType(&link, &v);
        value = v;
        break;
      }
      case kFree: {
        int16_t v = -999;
        done = printer.GetFreeBuffer(&link, &v);
        value = v;
        break;
      }
      // The count is unsigned and a negative reply is refused, whereas a negative sheet count is
      // kept as given.
      case kCounter: {
        uint32_t v = 0;
        done = printer.GetTotalPrintCount(&link, &v);
        value = v;
        break;
      }
      case kPaper: {
        int16_t v = -999;
        done = printer.GetPaperRemain(&link, &v);
        value = v;
        break;
      }
      case kStatus:
        // ReadStatus returns a code rather than a flag: Error_Something marks failure, and the
        // reply "1100" yields 1002.
        value = printer.ReadStatus(&link, nullptr);
        done = value != Error_Something;
        break;
    }
    EXPECT_EQ(c.done, done);
    if (c.done) {
      EXPECT_EQ(c.value, value);
    } else {
      // A refused reply must leave Error_Something as the printer's last error.
      EXPECT_EQ(Error_Something, printer.GetLastError());
    }
  }
}

}  // namespace
}  // namespace qx::testing
