// Model 16's replies as the full build reads them: a text of up to the query's size, ended by its CR
// or its length, and the numbers the queries take from it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "link/family23/usb_printer23_test_fixture.h"
#include "link/model16/usb_printer16.h"
#include "link/usb_printer_ctrl_base_mtx.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinter16;

// Turns a string into the bytes the scripted printer answers with or the link records.
Bytes ReplyText16(const std::string& s) { return Bytes(s.begin(), s.end()); }
// A command block as the printer expects it, built by hand.
Bytes ReplyBlock16(const std::string& name, const std::string& argument, const std::string& length) {
  // ESC "P", the name padded with blanks to 6 characters, the argument padded to 16, then the
  // 8-character length field; callers pass names and arguments no longer than their fields.
  std::string block = "\x1BP" + name + std::string(6 - name.size(), ' ') + argument +
                      std::string(16 - argument.size(), ' ') + length;
  return ReplyText16(block);
}
// Eight blanks: the length field of a command that carries no data.
const std::string kNoReplyLength(8, ' ');

// The scripted printer and open link of the 23 family's tests serve any command set.
class Printer16ReplyTest : public Printer23LinkTest {
 protected:
  // Shared by the cases of one test, so its last error carries over unless a case makes a fresh
  // printer.
  CUSBPrinter16 printer16;
};

// A reply as the printer's bytes, and what the query makes of it.
struct ReplyCase {
  const char* name;
  std::string reply;
  bool ok;
  // 0 on success, 1 for a refused reply, Error_Busy when the printer sends fewer bytes than the
  // length or text needs.
  int32_t lastError;
  int16_t media;  // when ok
};

TEST_F(Printer16ReplyTest, MediaRepliesAreParsedOrRefused) {
  // Each reply is eight length digits followed by that many bytes of text. These cases show the
  // media text may run to 8 bytes: 9 is refused before reading, and 8 is taken only with a CR,
  // which becomes the terminator; a text without a CR must be shorter, since its terminator goes
  // behind it.
  const ReplyCase cases[] = {
      {"good", "00000006MT012\r", true, 0, 12},
      {"no digits after the prefix", "00000003MT\r", true, 0, 0},
      {"text behind the CR is dropped", "00000007MT7\r99\r", true, 0, 7},
      {"shorter than its buffer, without CR", "00000004MT34", true, 0, 34},
      {"wrong prefix", "00000006MX012\r", false, 1, 0},
      {"longer than the buffer", "00000009MT0000001\r", false, 1, 0},
      {"fills the buffer without CR", "00000008MT123456", false, 1, 0},
      {"a sign in the length", "-0000001MT1\r", false, 1, 0},
      {"a blank in the length", " 0000006MT012\r", false, 1, 0},
      {"letters in the length", "0000000AMT012\r", false, 1, 0},
      {"short length", "0000", false, Error_Busy, 0},
      {"short text", "00000006MT", false, Error_Busy, 0},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    device->ClearRecord();
    // The scripted printer answers the next write, the query's command block, with these bytes.
    family->AnswerNextWrite(ReplyText16(c.reply));
    // A fresh printer per case, so its last error reflects this reply alone.
    CUSBPrinter16 fresh;
    // -99 is not a value any case parses, so a query that leaves the output untouched shows.
    int16_t media = -99;
    EXPECT_EQ(c.ok, fresh.GetMediaType(link.get(), &media));
    EXPECT_EQ(c.lastError, fresh.GetLastError());
    EXPECT_EQ(c.ok ? c.media : -99, media);
    // Whatever the reply, the query sends exactly one INFO MEDIA block with a blank length.
    EXPECT_EQ(std::vector<Bytes>{ReplyBlock16("INFO", "MEDIA", kNoReplyLength)}, Sent());
    // Whatever the query did not read must not be taken for the next reply.
    while (device->pendingBulkIn() > 0) {
      uint8_t drain[64];
      // Reads at most 64 bytes at a time until nothing is pending.
      link->Read(drain, std::min<uint32_t>(sizeof drain, static_cast<uint32_t>(device->pendingBulkIn())));
    }
  }
}

// Length digits count the text with its CR: "00000005FPB2\r" carries FPB2 and CR. The paper count
// is reported 50 below the printer's figure, so 50 gives 0, 40 gives -10 and 250 gives 200.
TEST_F(Printer16ReplyTest, QueriesSendTheirCommandAndTakeTheirNumber) {
  struct Case {
    const char* name;
    Bytes block;
    std::string reply;
    // Wraps each query so it widens its result to int64_t, letting one table cover fields of
    // different types.
    std::function<bool(CUSBPrinter16&, printctl::CUSBPrinterCtrlBaseMtx*, int64_t*)> call;
    int64_t value;
  };
  // Status text 2610 maps to error 1207, and a reply with no text gives error 1.
  const Case cases[] = {
      {"free buffers", ReplyBlock16("INFO", "FREE_PBUFFER", kNoReplyLength), "00000005FPB2\r",
       [](auto& p, auto* l, int64_t* v) { int16_t n = 0; bool ok = p.GetFreeBuffer(l, &n); *v = n; return ok; }, 2},
      {"life counter", ReplyBlock16("MNT_RD", "COUNTER_LIFE", kNoReplyLength), "00000011CL12345678\r",
       [](auto& p, auto* l, int64_t* v) { uint32_t n = 0; bool ok = p.GetTotalPrintCount(l, &n); *v = n; return ok; },
       12345678},
      {"life counter, 9 digits", ReplyBlock16("MNT_RD", "COUNTER_LIFE", kNoReplyLength), "00000012CL123456789\r",
       [](auto& p, auto* l, int64_t* v) { uint32_t n = 0; bool ok = p.GetTotalPrintCount(l, &n); *v = n; return ok; },
       123456789},
      {"paper 50 is none left", ReplyBlock16("INFO", "MQTY", kNoReplyLength), "00000007MQTY50\r",
       [](auto& p, auto* l, int64_t* v) { int16_t n = 0; bool ok = p.GetPaperRemain(l, &n); *v = n; return ok; }, 0},
      {"paper 40", ReplyBlock16("INFO", "MQTY", kNoReplyLength), "00000007MQTY40\r",
       [](auto& p, auto* l, int64_t* v) { int16_t n = 0; bool ok = p.GetPaperRemain(l, &n); *v = n; return ok; }, -10},
      {"paper 250", ReplyBlock16("INFO", "MQTY", kNoReplyLength), "00000008MQTY250\r",
       [](auto& p, auto* l, int64_t* v) { int16_t n = 0; bool ok = p.GetPaperRemain(l, &n); *v = n; return ok; }, 200},
      {"status printing", ReplyBlock16("STATUS", "", kNoReplyLength), "000000021\r",
       [](auto& p, auto* l, int64_t* v) { int32_t printing = 0; *v = p.ReadStatus(l, &printing) * 10 + printing;
                                          // Folds the status code and the printing flag into one
                                          // number: code 0 with printing 1 gives 1.
                                          return true; }, 1},
      {"status error", ReplyBlock16("STATUS", "", kNoReplyLength), "000000052610\r",
       [](auto& p, auto* l, int64_t* v) { *v = p.ReadStatus(l, nullptr); return p.GetLastError() == 1207; }, 1207},
      {"status reply without text", ReplyBlock16("STATUS", "", kNoReplyLength), "00000000",
       [](auto& p, auto* l, int64_t* v) { *v = p.ReadStatus(l, nullptr); return p.GetLastError() == 1; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device->ClearRecord();
    family->AnswerNextWrite(ReplyText16(c.reply));
    int64_t value = -12345;
    const bool ok = c.call(printer16, link.get(), &value);
    // Every case must succeed. The status cases return their own check of the last error, because
    // ReadStatus reports through its return value rather than a bool.
    EXPECT_TRUE(ok);
    EXPECT_EQ(c.value, value);
    EXPECT_EQ(std::vector<Bytes>{c.block}, Sent());
  }
}

// The life counter decides when a print has ended, and the 16-bit numbers are stored as they come:
// a reply that is no count, or a number the field would wrap, is refused rather than taken.
TEST_F(Printer16ReplyTest, NumbersTheirFieldCannotHoldAreRefused) {
  enum Query { kCounter, kMedia, kPaper };
  struct Case {
    const char* name;
    Query query;
    std::string reply;
    bool ok;
    int64_t value;  // when ok
  };
  // 32817 is the largest paper reply accepted: 50 is subtracted, leaving 32767. 32818 would leave
  // 32768, which int16_t cannot hold.
  const Case cases[] = {
      {"counter below 0", kCounter, "00000005CL-1\r", false, 0},
      {"counter of letters", kCounter, "00000006CLabc\r", false, 0},
      {"counter without digits", kCounter, "00000003CL\r", false, 0},
      {"counter 0", kCounter, "00000004CL0\r", true, 0},
      {"media past 16 bits", kMedia, "00000007MT99999", false, 0},
      {"media at the 16-bit bound", kMedia, "00000007MT32767", true, 32767},
      {"sheets that would wrap", kPaper, "00000011MQTY9999999", false, 0},
      {"sheets at the 16-bit bound", kPaper, "00000009MQTY32817", true, 32767},
      {"sheets past it", kPaper, "00000009MQTY32818", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    family->AnswerNextWrite(ReplyText16(c.reply));
    CUSBPrinter16 fresh;
    bool ok = false;
    int64_t value = -99;
    if (c.query == kCounter) {
      // Set to 7 so a refused call can be seen to have left it alone.
      uint32_t n = 7;
      ok = fresh.GetTotalPrintCount(link.get(), &n);
      // A refused count leaves the caller's value as it was.
      if (ok || n != 7) value = n;
    } else {
      int16_t n = -99;
      ok = c.query == kMedia ? fresh.GetMediaType(link.get(), &n) : fresh.GetPaperRemain(link.get(), &n);
      value = n;
    }
    EXPECT_EQ(c.ok, ok);
    EXPECT_EQ(c.ok ? c.value : -99, value);
    // Every refusal in this table reports error 1.
    EXPECT_EQ(c.ok ? 0 : 1, fresh.GetLastError());
  }
}

TEST_F(Printer16ReplyTest, FirmwareTextIsAlwaysTerminated) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    std::string firmware;
  };
  // With the CR as terminator, 255 characters and a CR are accepted; 256 characters without a CR
  // leave no room for a terminator and are refused.
  const std::string full(255, 'F');
  const Case cases[] = {
      {"short", "V1.02\r", true, "V1.02"},
      {"255 characters and CR", full + "\r", true, full},
      {"256 characters without CR", full + "G", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char digits[9];
    // Derives the eight length digits from the text's size, so the long texts need no counting by
    // hand.
    std::snprintf(digits, sizeof digits, "%08zu", c.text.size());
    family->AnswerNextWrite(ReplyText16(digits + c.text));
    uint8_t text[CUSBPrinter16::kFWInfoSize];
    // Filled with 'x' to show that a refused reply leaves the buffer untouched and that an
    // accepted one brings its own terminator.
    std::memset(text, 'x', sizeof text);
    CUSBPrinter16 fresh;
    EXPECT_EQ(c.ok, fresh.GetFWInfo(link.get(), text));
    if (c.ok) {
      EXPECT_EQ(c.firmware, std::string(reinterpret_cast<const char*>(text)));
    } else {
      EXPECT_EQ(1, fresh.GetLastError());
      EXPECT_EQ('x', text[0]);
    }
  }
}

}  // namespace
}  // namespace qx::testing
