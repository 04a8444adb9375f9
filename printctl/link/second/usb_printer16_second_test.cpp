// Model 16's command set in the second build: replies of exactly the query's size with a CR, the
// sheets as the printer counts them, the multi-cut code of the print's size alone, and the device
// check by the device-ID text.
#include <gtest/gtest.h>

#include <string>

#include "link/fuzz_reply_link.h"
#include "link/model16/usb_printer16.h"
#include "engines/second/model16_second_test_fixture.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinter16;
using printctl::CUSBPrinterCtrlBaseMtx;
using ReplyLink16 = fuzzing::FuzzReplyLink<CUSBPrinterCtrlBaseMtx>;

// The reply's length digits and its bytes as given.
std::vector<uint8_t> RawReply16(const std::string& digits, const std::string& bytes) {
  // Digits and bytes are joined unchanged, so a case can give length digits that disagree with the
  // body that follows, or length digits that are not digits at all.
  const std::string reply = digits + bytes;
  return std::vector<uint8_t>(reply.begin(), reply.end());
}

// Each case feeds one scripted reply to one query; per the cases, a reply is taken only when its
// length digits equal the query's size (8 for media, free buffers and status, 12 for counter and
// sheets) and its body holds a CR, so "00000006" or "00000009" for media fails.
TEST(Printer16SecondReplies, OnlyAReplyOfTheQuerysSizeWithACrIsTaken) {
  enum Query { kMedia, kFree, kCounter, kPaper, kStatus };
  struct Case {
    const char* name;
    Query query;
    std::string digits;
    std::string bytes;
    bool done;
    long long value;  // when done: the value read, or the status's code
  };
  // Built with an explicit count so that the zero byte is kept; the cases pad each body with it up
  // to the declared length.
  const std::string nul(1, '\0');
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
    // The sentinel is compared only when a case expects success, so a query that reports success
    // must overwrite it to pass.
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
      case kCounter: {
        // The counter lands in an unsigned value and "counter below 0" is expected to be refused,
        // whereas the sheets' signed value takes -5 as sent.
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
        // Success is judged by comparing the returned code against Error_Something, so a status
        // code equal to that error would count as a failure.
        value = printer.ReadStatus(&link, nullptr);
        done = value != Error_Something;
        break;
    }
    EXPECT_EQ(c.done, done);
    if (c.done) {
      EXPECT_EQ(c.value, value);
    } else {
      // Every refusal, whatever its cause (wrong length, no CR, bad digits, a negative counter),
      // is expected to leave Error_Something as the last error.
      EXPECT_EQ(Error_Something, printer.GetLastError());
    }
  }
}

// Standard sizes are looked up with fine 0 and doubled heights with fine 1; a size outside the
// table, a fine size passed with fine 0 (2448 x 2472) or a fine flag of 2 all give code 0.
TEST(Printer16SecondMultiCut, TheCodeIsTheOneOfThePrintsSizeInThisBuildsTable) {
  struct Case {
    int16_t width, height;
    int32_t fine;
    int16_t code;
  };
  const Case cases[] = {
      {2448, 1868, 0, 10}, {2448, 1836, 0, 0},  {2448, 3672, 1, 10}, {2448, 2436, 0, 11}, {2448, 4872, 1, 11},
      {2448, 3544, 0, 21}, {2448, 7088, 1, 21}, {2448, 1236, 0, 8},  {2448, 2472, 1, 8},  {2448, 2472, 0, 0},
      // Sizes of the full build's layout sheets are not in this build's table.
      {2448, 2502, 0, 0},  {2448, 3768, 0, 0},  {2448, 1236, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " fine " << c.fine);
    const int16_t size[2] = {c.width, c.height};
    EXPECT_EQ(c.code, printctl::GetMultiCutCodeBySize(size, &c.fine));
  }
}

// Opens the port the same way as Printer16SimTest, but over Model16SecondTest, which supplies the
// AddPrinter16, Params16, Effect16 and family16 used below.
class Printer16SecondLinkTest : public Model16SecondTest {
 protected:
  // A port of the printer opened as the print thread opens it.
  bool OpenPort16(CUSBPrinterCtrlBaseMtx& port) { return port.OpenPort(printctl::g_interfaceName.load(), 30000); }
};

// The record's multiCut and the effect's over-coat mode 259 are set only to show they are ignored:
// the simulator records the code chosen from the print's size, and no over-coat value.
TEST_F(Printer16SecondLinkTest, OnlyTheMultiCutCodeOfTheSizeIsSent) {
  struct Case {
    const char* name;
    int16_t height;
    int16_t printMode;
    int16_t multiCut;  // the record's, never looked at
    int32_t code;
  };
  const Case cases[] = {
      {"standard 1868", 1868, -1, 0, 10},
      {"fine 3672", 3672, 258, 0, 10},
      {"a record's multiCut of a layout", 1868, -1, 3813, 10},
      {"a size of no code", 1836, -1, 3806, 0},
  };
  const QXDIDinfo record = AddPrinter16();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CUSBPrinterCtrlBaseMtx port(record.usbNo);
    ASSERT_TRUE(OpenPort16(port));
    CUSBPrinter16 printer;
    QXAPrinterParams params = Params16(kWidth16, c.height);
    params.multiCut = c.multiCut;
    const QXAImageEffectParams effect = Effect16(c.printMode, 259);
    EXPECT_TRUE(printer.SendPrinterParams(&port, &params, &effect));
    // The port is closed before the simulator's state is read; value_or(-1) makes a missing
    // multi-cut setting fail against every expected code, 0 included.
    port.ClosePort();
    EXPECT_EQ(c.code, family16->state().multiCut.value_or(-1));
    // No over-coat setting, even for an effect record that asks for one.
    EXPECT_FALSE(family16->state().overcoat.has_value());
  }
}

// The record's printerID (25 or 2100) does not change the outcome; only the ID text decides, and a
// text missing the final ';' is refused.
TEST_F(Printer16SecondLinkTest, TheDeviceMustNameTheModelWhateverTheRecordSays) {
  struct Case {
    const char* name;
    std::string deviceId;
    int16_t printerID;
    bool accepted;
    int32_t lastError;
  };
  const Case cases[] = {
      {"its own text", "MFG:QX;MODEL:QX1600DW;", 25, true, 0},
      {"its own text, any record", "MFG:QX;CMD:QX;MODEL:QX1600DW;CLS:PRINTER;", 2100, true, 0},
      {"another model", "MFG:QX;MODEL:QX1700DW;", 25, false, Error_DeviceNotFound},
      {"the text cut short", "MFG:QX;MODEL:QX1600DW", 25, false, Error_DeviceNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QXDIDinfo record = AddPrinter16({}, c.deviceId);
    record.printerID = c.printerID;
    CUSBPrinterCtrlBaseMtx port(record.usbNo);
    ASSERT_TRUE(OpenPort16(port));
    CUSBPrinter16 printer;
    EXPECT_EQ(c.accepted, printer.CheckIdInfo(&port, &record));
    if (!c.accepted) {
      EXPECT_EQ(c.lastError, printer.GetLastError());
    }
    // Without the control channel the device's ID cannot be read.
    port.CloseControl();
    // A failed read gives Error_Something rather than Error_DeviceNotFound, which tells it apart
    // from a mismatched text.
    EXPECT_FALSE(printer.CheckIdInfo(&port, &record));
    EXPECT_EQ(Error_Something, printer.GetLastError());
    port.ClosePort();
    // Removed so that the next case can add its own device under the same serial.
    simulator().RemoveDevice(kSerial16Second);
  }
}

}  // namespace
}  // namespace qx::testing
