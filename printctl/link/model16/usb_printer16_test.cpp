/*
 * Exercises CUSBPrinter16 without a device. Static helpers that build command blocks, map status
 * text and write the plane BMP header are called directly. Link cases run over the 23 family's
 * scripted printer, which answers writes with queued bytes and records each block sent. Image
 * cases trace a band through SendImage: the bounds checks, centred bottom-up planes, the shared
 * header and chunked writes. One case runs in a child process with a capped address space, so the
 * plane allocation fails for real.
 */
#include "link/model16/usb_printer16.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "profile/build_exports.h"
#include "link/family23/usb_printer23_test_fixture.h"
#include "link/fuzz_reply_link.h"
#include "link/usb_printer_ctrl_base_mtx.h"
#include "platform/testing/child_process.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinter16;

// Turns a string into the bytes the link records or the printer answers with.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// A command block as the printer expects it, built by hand.
Bytes Block16(const std::string& name, const std::string& argument, const std::string& length) {
  // Same layout as the printer expects: ESC "P", name to 6 characters, argument to 16, then the
  // 8-character length.
  std::string block = "\x1BP" + name + std::string(6 - name.size(), ' ') + argument +
                      std::string(16 - argument.size(), ' ') + length;
  return Text(block);
}
const std::string kNoLength(8, ' ');

// The scripted printer and open link of the 23 family's tests serve any command set.
class Printer16LinkTest : public Printer23LinkTest {
 protected:
  CUSBPrinter16 printer16;
};

// A null argument pads like an empty one; lengths of 0 or below leave the field blank; overlong
// names and arguments are cut to 6 and 16. 1088 + 2560 × 2 = 6208 is a two-row plane file.
TEST(Printer16Command, BlocksHaveTheirFieldsPaddedCutAndCounted) {
  struct Case {
    const char* name;
    const char* argument;
    int64_t length;
    Bytes block;
  };
  const Case cases[] = {
      {"STATUS", nullptr, 0, Block16("STATUS", "", kNoLength)},
      {"INFO", "FREE_PBUFFER", 0, Block16("INFO", "FREE_PBUFFER", kNoLength)},
      {"IMAGE", "YPLANE", 1088 + 2560 * 2, Block16("IMAGE", "YPLANE", "00006208")},
      {"CNTRL", "OVERCOAT", 8, Block16("CNTRL", "OVERCOAT", "00000008")},
      {"CNTRL", "START", -5, Block16("CNTRL", "START", kNoLength)},
      {"TOOLONGNAME", "AN_ARGUMENT_OF_20_CH", 99999999,
       Block16("TOOLON", "AN_ARGUMENT_OF_2", "99999999")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t block[CUSBPrinter16::kCommandSize];
    ASSERT_TRUE(CUSBPrinter16::MakeCommand(block, c.name, c.argument, c.length));
    EXPECT_EQ(c.block, Bytes(block, block + sizeof block));
  }
  // Nine digits would spill out of the block.
  uint8_t block[CUSBPrinter16::kCommandSize] = {};
  // 100000000 needs nine digits, so MakeCommand refuses and writes nothing, leaving the zeroed
  // block as it was.
  EXPECT_FALSE(CUSBPrinter16::MakeCommand(block, "IMAGE", "YPLANE", 100000000));
  EXPECT_EQ(Bytes(sizeof block, 0), Bytes(block, block + sizeof block));
}

TEST(Printer16Command, StatusNumbersMapToTheirResults) {
  struct Case {
    const char* text;
    int32_t code;
    int32_t printing;
  };
  // Only "1" sets printing; 0, 500 and 510 mean no error; "2", unlisted numbers like 2650, and
  // text that is no non-negative number all map to 1.
  const Case cases[] = {
      {"0", 0, 0},       {"1", 0, 1},       {"500", 0, 0},     {"510", 0, 0},     {"2", 1, 0},
      {"1000", 1013, 0}, {"1010", 1111, 0}, {"1100", 1002, 0}, {"1200", 1001, 0}, {"1300", 1003, 0},
      {"1400", 1015, 0}, {"1500", 1006, 0}, {"1600", 1000, 0}, {"2000", 1200, 0}, {"2300", 1203, 0},
      {"2600", 1206, 0}, {"2610", 1207, 0}, {"2650", 1, 0},    {"2700", 1210, 0}, {"2800", 1220, 0},
      {"3000", 1230, 0}, {"-1", 1, 0},      {"99999999999", 1, 0}, {"", 1, 0},         {"OK", 1, 0},
      {" ", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Preset to 7 to show that printing is written for every text, to 0 except for "1".
    int32_t printing = 7;
    EXPECT_EQ(c.code, CUSBPrinter16::StatusToErrorCode(c.text, &printing));
    EXPECT_EQ(c.printing, printing);
    // A null printing pointer must give the same code.
    EXPECT_EQ(c.code, CUSBPrinter16::StatusToErrorCode(c.text, nullptr));
  }
}

TEST(Printer16Command, PlaneHeaderIsAGreyBottomUpBitmap) {
  for (int32_t fine : {0, 1}) {
    SCOPED_TRACE(fine);
    uint8_t header[CUSBPrinter16::kBmpHeaderSize];
    // 0xAA marks any byte the header leaves unwritten.
    std::memset(header, 0xAA, sizeof header);
    CUSBPrinter16::MakePlaneBmpHeader(header, 3, fine);
    const auto le32 = [&](size_t at) {
      return static_cast<uint32_t>(header[at] | header[at + 1] << 8 | header[at + 2] << 16 | header[at + 3] << 24);
    };
    EXPECT_EQ('B', header[0]);
    EXPECT_EQ('M', header[1]);
    EXPECT_EQ(1088u + 2560u * 3u, le32(2));
    EXPECT_EQ(0u, le32(6));
    EXPECT_EQ(1088u, le32(10));
    EXPECT_EQ(40u, le32(14));
    EXPECT_EQ(2560u, le32(18));
    EXPECT_EQ(3u, le32(22));
    // Planes (1) and bits per pixel (8) read together as one little-endian word.
    EXPECT_EQ(0x00080001u, le32(26));
    EXPECT_EQ(0u, le32(30));
    EXPECT_EQ(0u, le32(34));
    EXPECT_EQ(11808u, le32(38));
    EXPECT_EQ(fine == 1 ? 23616u : 11808u, le32(42));
    EXPECT_EQ(256u, le32(46));
    EXPECT_EQ(0u, le32(50));
    for (uint32_t i = 0; i < 256; ++i) EXPECT_EQ(i * 0x010101u, le32(54 + 4 * i)) << i;
    // The ten bytes between the palette's end at 1078 and the pixel data at 1088 stay zero.
    for (size_t i = 1078; i < 1088; ++i) EXPECT_EQ(0, header[i]) << i;
  }
}

TEST_F(Printer16LinkTest, ALengthPastTheBufferIsRefusedBeforeTheTextIsRead) {
  family->AnswerNextWrite(Text("00000009MT0000001\r"));
  int16_t media = 0;
  EXPECT_FALSE(printer16.GetMediaType(link.get(), &media));
  EXPECT_EQ(1, printer16.GetLastError());
  // The ten text bytes "MT0000001\r" are still pending: a refused length is not followed by a
  // read.
  EXPECT_EQ(10u, device->pendingBulkIn());
}

TEST_F(Printer16LinkTest, QueriesNeedBothPipes) {
  // With the in pipe closed, the query sends nothing and leaves media unchanged.
  link->ClosePipe(printctl::BuildProfile::kInPipe);
  int16_t media = 5;
  EXPECT_FALSE(printer16.GetMediaType(link.get(), &media));
  EXPECT_EQ(1, printer16.GetLastError());
  EXPECT_EQ(5, media);
  EXPECT_TRUE(Sent().empty());
}

// MULTICUT is the first setting sent; when its block's write is refused, SendPrinterParams stops
// there with Error_Busy.
TEST_F(Printer16LinkTest, AFailedMultiCutStopsTheSettings) {
  family->RefuseNextWrite();
  QXAPrinterParams params{};
  QXAImageEffectParams effect{};
  EXPECT_FALSE(printer16.SendPrinterParams(link.get(), &params, &effect));
  EXPECT_EQ(Error_Busy, printer16.GetLastError());
  EXPECT_EQ(std::vector<Bytes>{Block16("IMAGE", "MULTICUT", "00000008")}, Sent());
}

// A band of `width` x `height` BGR pixels whose bytes tell where they came from.
struct TestBand16 {
  std::vector<uint8_t> pixels;
  QXDBandImageParams band{};
  TestBand16(int32_t width, int32_t height, bool bottomUp) {
    // 4 padding bytes per row, so a layout that ignores rowBytes reads the wrong pixels.
    const int32_t stride = width * 3 + 4;
    pixels.assign(static_cast<size_t>(stride) * height, 0);
    // Image row y counted from the top; pixel x: blue = x, green = y, red = 200.
    for (int32_t y = 0; y < height; ++y) {
      const int32_t memoryRow = bottomUp ? height - 1 - y : y;
      for (int32_t x = 0; x < width; ++x) {
        uint8_t* p = pixels.data() + static_cast<size_t>(memoryRow) * stride + 3 * x;
        p[0] = static_cast<uint8_t>(x);
        p[1] = static_cast<uint8_t>(y);
        p[2] = 200;
      }
    }
    band.baseAddr = pixels.data();
    // The sign of rowBytes tells the layout which way the rows lie in memory: positive goes with
    // the bottom-up rows written here, negative with top-down.
    band.rowBytes = bottomUp ? stride : -stride;
    // Bounds are left, top, right, bottom.
    band.bounds = {0, 0, width, height};
  }
};

TEST_F(Printer16LinkTest, ImagePlanesAreCentredBottomRowFirst) {
  for (bool bottomUp : {true, false}) {
    SCOPED_TRACE(bottomUp ? "bottom-up band" : "top-down band");
    device->ClearRecord();
    // 2448 pixels leave (2560 − 2448) / 2 = 56 bytes of margin on the left.
    TestBand16 image(2448, 3, bottomUp);
    const int32_t fine = 1;
    ASSERT_TRUE(printer16.SendImage(link.get(), &image.band, nullptr, &fine));
    const std::vector<Bytes> sent = Sent();
    // Three writes per plane: command, header, plane bytes.
    ASSERT_EQ(9u, sent.size());
    const char* names[] = {"YPLANE", "MPLANE", "CPLANE"};
    for (int p = 0; p < 3; ++p) {
      SCOPED_TRACE(names[p]);
      // 1088 + 2560 × 3 = 8768.
      EXPECT_EQ(Block16("IMAGE", names[p], "00008768"), sent[3 * p]);
      uint8_t header[CUSBPrinter16::kBmpHeaderSize];
      CUSBPrinter16::MakePlaneBmpHeader(header, 3, 1);
      EXPECT_EQ(Bytes(header, header + sizeof header), sent[3 * p + 1]);
      const Bytes& plane = sent[3 * p + 2];
      ASSERT_EQ(2560u * 3u, plane.size());
      for (int k = 0; k < 3; ++k) {
        const uint8_t* row = plane.data() + 2560 * k;
        const int y = 2 - k;  // the plane's first row is the image's bottom row
        // Bytes 55 and 2504 are the last left-margin and the first right-margin bytes.
        EXPECT_EQ(0xFF, row[55]);
        EXPECT_EQ(0xFF, row[56 + 2448]);
        for (int x : {0, 1, 255, 2447}) {
          const uint8_t expected = p == 0 ? static_cast<uint8_t>(x) : p == 1 ? static_cast<uint8_t>(y) : 200;
          EXPECT_EQ(expected, row[56 + x]) << "row " << k << " x " << x;
        }
      }
    }
  }
}

TEST_F(Printer16LinkTest, PlanesGoOutInChunksOf256KiB) {
  TestBand16 image(16, 103, true);
  const int32_t fine = 0;
  ASSERT_TRUE(printer16.SendImage(link.get(), &image.band, nullptr, &fine));
  const std::vector<Bytes> sent = Sent();
  // 2560 × 103 = 263680 bytes per plane, sent as 262144 and 1536, so each plane takes four writes;
  // sent[8] opens the third plane.
  ASSERT_EQ(12u, sent.size());
  EXPECT_EQ(Block16("IMAGE", "CPLANE", "00264768"), sent[8]);
  EXPECT_EQ(262144u, sent[10].size());
  EXPECT_EQ(2560u * 103u - 262144u, sent[11].size());
}

TEST_F(Printer16LinkTest, BandsThePlanesCannotHoldAreRefusedBeforeAnythingIsSent) {
  struct Case {
    const char* name;
    QXRect bounds;
  };
  // The 16-bit cases check that large bounds are refused as too wide or tall, not taken as small
  // ones.
  const Case cases[] = {
      {"2561 wide", {0, 0, 2561, 2}},
      {"no width", {5, 0, 5, 2}},
      {"negative width", {10, 0, 4, 2}},
      {"wider than 16 bits can tell", {0, 0, 65536 + 100, 2}},
      {"no height", {0, 4, 16, 4}},
      {"negative height", {0, 4, 16, 1}},
      {"taller than 16 bits can tell", {0, 0, 16, 65536 + 2}},
      {"a plane file past eight digits", {0, 0, 16, 39063}},
  };
  // Large enough for any band SendImage might read, though none here gets past the bounds check.
  std::vector<uint8_t> pixels(3 * 2561 * 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device->ClearRecord();
    QXDBandImageParams band{pixels.data(), 3 * 2561, c.bounds};
    CUSBPrinter16 fresh;
    const int32_t fine = 0;
    EXPECT_FALSE(fresh.SendImage(link.get(), &band, nullptr, &fine));
    EXPECT_EQ(CUSBPrinter16::kErrorBandSize, fresh.GetLastError());
    EXPECT_TRUE(Sent().empty());
  }
}

TEST_F(Printer16LinkTest, ABandWithoutPixelsOrAnOutPipeSendsNothing) {
  const int32_t fine = 0;
  // A band without pixels fails the layout check with error 1 before anything is sent.
  QXDBandImageParams band{nullptr, 48, {0, 0, 16, 2}};
  EXPECT_FALSE(printer16.SendImage(link.get(), &band, nullptr, &fine));
  EXPECT_EQ(1, printer16.GetLastError());
  link->ClosePipe(printctl::BuildProfile::kOutPipe);
  TestBand16 image(16, 2, true);
  CUSBPrinter16 fresh;
  EXPECT_FALSE(fresh.SendImage(link.get(), &image.band, nullptr, &fine));
  EXPECT_EQ(1, fresh.GetLastError());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Printer16LinkTest, AFailedWriteStopsTheTransfer) {
  family->RefuseNextWrite();
  TestBand16 image(16, 2, true);
  const int32_t fine = 0;
  EXPECT_FALSE(printer16.SendImage(link.get(), &image.band, nullptr, &fine));
  EXPECT_EQ(Error_Busy, printer16.GetLastError());
  // The refused block is still recorded, and nothing after it is sent.
  EXPECT_EQ(std::vector<Bytes>{Block16("IMAGE", "YPLANE", "00006208")}, Sent());
  // Plane 3 lies outside Y, M and C.
  const int32_t plane = 3;
  const uint32_t length = 1088;
  EXPECT_FALSE(printer16.SendPlaneCommand(link.get(), &plane, &length));
  EXPECT_EQ(1, printer16.GetLastError());
}

// Run in a child whose address space is capped: the planes of the tallest band the command can carry
// (300 MiB) cannot be had, while its pixels, one column wide, take little.
QX_CHILD_BODY(PlanesWithMemoryLimited) {
  // The tallest height whose plane file length still fits the eight-digit field.
  const int32_t height = static_cast<int32_t>((CUSBPrinter16::kMaxDataLength - CUSBPrinter16::kBmpHeaderSize) /
                                              CUSBPrinter16::kPlaneWidth);
  // One column wide: height × 3 bytes, small beside the three planes of 2560 × height bytes.
  std::vector<uint8_t> pixels(static_cast<size_t>(height) * 3, 0x40);
  QXDBandImageParams band{pixels.data(), 3, {0, 0, 1, height}};
  // An empty reply script; the transfer should fail at the allocation, before anything is written.
  fuzzing::FuzzReplyLink<printctl::CUSBPrinterCtrlBaseMtx> link({});
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  // 256 MiB, below the planes' size, so the nothrow allocation returns nullptr.
  limit.rlim_cur = 256u << 20;
  if (setrlimit(RLIMIT_AS, &limit) != 0) return 3;
  CUSBPrinter16 printer;
  const int32_t fine = 0;
  if (printer.SendImage(&link, &band, nullptr, &fine)) return 1;
  return printer.GetLastError() == Error_MemAllocError ? 0 : 2;
}

TEST(Printer16Image, PlanesThatCannotBeAllocatedAreAMemoryError) {
#if defined(__SANITIZE_ADDRESS__)
  // Skipped under the address sanitizer, whose allocator stops the process instead of returning
  // nullptr.
  GTEST_SKIP() << "the address sanitizer's allocator aborts on exhausted memory instead of failing";
#else
  EXPECT_EQ(0, RunInChild("PlanesWithMemoryLimited"));
#endif
}

}  // namespace
}  // namespace qx::testing
