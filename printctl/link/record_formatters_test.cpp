/*
 * Tests the record formatters against whole expected lines, null records and cuts at the buffer
 * size. GuardedBuffer hands a formatter `size` bytes followed by 16 'G' guard bytes, so any write
 * past `size` or a missing terminator shows up in its checks. Pointer builds the expected text of
 * a pointer field at run time, because addresses differ from run to run. ShortRecord copies only
 * the leading bytes of a record into an allocation of exactly that length, so the versioned
 * records can be tested as older, shorter versions whose later fields must print as 0.
 */
#include "link/record_formatters.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "profile/build_exports.h"
#include "imaging/imaging_types.h"
#include "qx_types.h"

QX_PRINTCTL_BEGIN
namespace {

// A buffer with guard bytes behind the part a formatter is given, to catch writes past `size`.
struct GuardedBuffer {
  // Sixteen guard bytes follow the part a formatter may write; `size` plus kGuard must not exceed
  // the array, so `size` is at most 2048.
  static constexpr size_t kGuard = 16;
  // The whole array, including the part given to the formatter, starts as 'G', so a buffer nothing
  // was written to has no terminator and fails Terminated.
  explicit GuardedBuffer(size_t size) : size(size) { std::memset(bytes, 'G', sizeof bytes); }
  // Checks only the bytes from `size` up to `size + kGuard`, the ones a formatter must never
  // touch.
  bool GuardIntact() const {
    for (size_t i = size; i < size + kGuard; ++i)
      if (bytes[i] != 'G') return false;
    return true;
  }
  // strnlen keeps the read within `size`, so an unterminated buffer yields its `size` bytes
  // instead of running into the guard.
  std::string Text() const { return std::string(bytes, strnlen(bytes, size)); }
  // A zero-size buffer counts as terminated because nothing at all may be written to it; otherwise
  // a terminator must lie within the first `size` bytes.
  bool Terminated() const { return size == 0 || strnlen(bytes, size) < size; }
  size_t size;
  char bytes[2048 + kGuard];
};

// Converts through PointerValue and PRIdPTR, the same signed, pointer-wide form the formatters are
// meant to print.
std::string Pointer(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRIdPTR, PointerValue(p));
  return text;
}

TEST(RecordFormattersTest, IdInfo) {
  QXDIDinfo info{-3, 2140, {'5', 'A', '1', '2', '3', '4'}, 0xFFFE};
  char text[128];
  FormatQXDIDinfo(&info, text, sizeof text);
  // serialNo has no terminator of its own; mediaType is unsigned, usbNo keeps its sign.
  EXPECT_STREQ(text, "usbNo:-3, printerID:2140, serialNo:5A1234, mediaType:65534");
  FormatQXDIDinfo(nullptr, text, sizeof text);
  EXPECT_STREQ(text, "NULL");
}

TEST(RecordFormattersTest, BandImagePrintsBoundsTopLeftBottomRight) {
  uint8_t pixels[4];
  // The four bounds values are given in member order, and the line prints each pair swapped:
  // {1,2,1201,1802} becomes (2,1,1802,1201).
  QXDBandImageParams band{pixels, -3600, {1, 2, 1201, 1802}};
  char text[160];
  FormatQXDBandImageParams(&band, text, sizeof text);
  EXPECT_EQ(std::string(text), "baseAddr:" + Pointer(pixels) + ", rowBytes:-3600, bounds:(2,1,1802,1201)");
  FormatQXDBandImageParams(nullptr, text, sizeof text);
  EXPECT_STREQ(text, "NULL");
}

TEST(RecordFormattersTest, TextsAreCutAtTheBufferSize) {
  QXDIDinfo info{1, 2, {'A', 'B', 'C', 'D', 'E', 'F'}, 3};
  // The expected text is the full line cut to size - 1 characters: size 1 leaves only the
  // terminator, and size 5 gives "usbN".
  for (size_t size : {1u, 5u, 20u}) {
    GuardedBuffer buffer(size);
    FormatQXDIDinfo(&info, buffer.bytes, size);
    EXPECT_TRUE(buffer.GuardIntact()) << size;
    EXPECT_TRUE(buffer.Terminated()) << size;
    EXPECT_EQ(buffer.Text(), std::string("usbNo:1, printerID:2, serialNo:ABCDEF, mediaType:3").substr(0, size - 1));
  }
  // With size 0 not even a terminator may be written, so only the guard is checked.
  GuardedBuffer empty(0);
  FormatQXDIDinfo(&info, empty.bytes, 0);
  EXPECT_TRUE(empty.GuardIntact());
}

TEST(RecordFormattersTest, HexBytesAppendsAtMostAHundredEntries) {
  uint8_t data[150];
  // Values wrap past 0xFF, so data[16] is 0x00 and the later entries keep counting from there.
  for (size_t i = 0; i < sizeof data; ++i) data[i] = static_cast<uint8_t>(i + 0xF0);
  GuardedBuffer buffer(1024);
  // The existing text "cmd: " shows that FormatHexBytes appends rather than overwrites.
  std::strcpy(buffer.bytes, "cmd: ");
  FormatHexBytes(data, sizeof data, buffer.bytes, buffer.size);
  std::string text = buffer.Text();
  // Five prefix characters plus 100 entries of six characters each ("0xNN, ") give 605; bytes 100
  // to 149 are dropped.
  EXPECT_EQ(text.size(), 5 + 100 * 6u);
  EXPECT_EQ(text.substr(0, 23), "cmd: 0xF0, 0xF1, 0xF2, ");
  EXPECT_EQ(text.substr(text.size() - 6), "0x53, ");  // entry 99 is 0xF0 + 99, wrapped
  EXPECT_TRUE(buffer.GuardIntact());

  GuardedBuffer few(64);
  few.bytes[0] = '\0';
  FormatHexBytes(data, 2, few.bytes, few.size);
  EXPECT_EQ(few.Text(), "0xF0, 0xF1, ");
  // Null data appends "NULL" after the existing entries, where a record formatter writes "NULL"
  // from the start of its buffer.
  FormatHexBytes(nullptr, 5, few.bytes, few.size);
  EXPECT_EQ(few.Text(), "0xF0, 0xF1, NULL");
}

TEST(RecordFormattersTest, HexBytesIsCutAndTerminatedInASmallBuffer) {
  uint8_t data[150] = {};
  std::string all;
  for (int i = 0; i < 100; ++i) all += "0x00, ";
  // For size 9 the text is "0x00, 0x"; for 260, 43 whole entries (258 characters) plus the "0" of
  // the next one fill the 259 usable bytes.
  for (size_t size : {1u, 2u, 9u, 260u}) {
    GuardedBuffer buffer(size);
    // Each buffer starts as an empty text, because the formatter appends to what is already there.
    buffer.bytes[0] = '\0';
    FormatHexBytes(data, sizeof data, buffer.bytes, size);
    EXPECT_TRUE(buffer.GuardIntact()) << size;
    EXPECT_TRUE(buffer.Terminated()) << size;
    EXPECT_EQ(buffer.Text(), all.substr(0, size - 1)) << size;
  }
  // Text that already fills the buffer without an end is ended, not extended.
  GuardedBuffer full(8);
  // Eight 'x' bytes with no terminator among them; the formatter turns the last byte into the
  // terminator, which leaves seven.
  std::memset(full.bytes, 'x', 8);
  FormatHexBytes(data, 1, full.bytes, full.size);
  EXPECT_TRUE(full.GuardIntact());
  EXPECT_EQ(full.Text(), "xxxxxxx");
}


// Each field gets a distinct value, so a misplaced, swapped or missing field in the line changes
// the comparison with kFullPrinterParamsText.
QXAPrinterParams FullPrinterParams() {
  QXAPrinterParams p{};
  p.ver = 214;
  p.flags1 = 0x801;
  p.reserved1 = 0x80000000u;  // printed as the signed number it is on the wire
  p.printPixel[0] = 1200;
  p.printPixel[1] = 1800;
  p.sidePrint = 1;
  // 0xFFFF prints as 65535, so printCount is printed as unsigned.
  p.printCount = 0xFFFF;
  p.overCoat = 2;
  p.mirror = 1;
  p.marginCut = 3;
  p.multiCut = 65;
  p.reserved2 = 9;  // not in the line
  p.reserved3 = 8;  // not in the line
  p.reserved4 = -4;
  p.text1 = "text";
  p.multipanel = 41;
  p.printOut = 42;
  p.inkSkip = 43;
  p.printSize = 5;
  p.fixSW = 6;
  p.flipside = 7;
  p.cutType = 8;
  // Pointers to the eight numbered fields let one loop fill them: cutlist i+1 gets 11 + i and
  // margincut i+1 gets -21 - i, giving cutlist1:11 to cutlist8:18 and margincut1:-21 to
  // margincut8:-28.
  int16_t* cutlists[] = {&p.cutlist1, &p.cutlist2, &p.cutlist3, &p.cutlist4,
                         &p.cutlist5, &p.cutlist6, &p.cutlist7, &p.cutlist8};
  int16_t* margincuts[] = {&p.margincut1, &p.margincut2, &p.margincut3, &p.margincut4,
                           &p.margincut5, &p.margincut6, &p.margincut7, &p.margincut8};
  for (int i = 0; i < 8; ++i) {
    *cutlists[i] = static_cast<int16_t>(11 + i);
    *margincuts[i] = static_cast<int16_t>(-21 - i);
  }
  p.rewind = 31;
  p.border = 32;
  return p;
}

// In the line, multipanel, printOut and reserved4 come between multiCut and inkSkip, and
// reserved2, reserved3 and text1 do not appear.
const char kFullPrinterParamsText[] =
    "ver:214, flags1:2049, reserved1:-2147483648, printPixel:(1200,1800), sidePrint:1, printCount:65535, "
    "overCoat:2, mirror:1, marginCut:3, multiCut:65, multipanel:41, printOut:42, reserved4:-4, inkSkip:43, "
    "printSize:5, fixSW:6, flipside:7, cutType:8, cutlist1:11, cutlist2:12, cutlist3:13, cutlist4:14, "
    "cutlist5:15, cutlist6:16, cutlist7:17, cutlist8:18, margincut1:-21, margincut2:-22, margincut3:-23, "
    "margincut4:-24, margincut5:-25, margincut6:-26, margincut7:-27, margincut8:-28, rewind:31, border:32";

TEST(RecordFormattersTest, PrinterParamsOfTheLatestVersion) {
  QXAPrinterParams p = FullPrinterParams();
  char text[1024];
  FormatQXAPrinterParams(&p, text, sizeof text);
  EXPECT_STREQ(text, kFullPrinterParamsText);
  FormatQXAPrinterParams(nullptr, text, sizeof text);
  EXPECT_STREQ(text, "NULL");

  // The longest line is cut cleanly in a smaller buffer.
  GuardedBuffer small(300);
  // A 300-byte buffer keeps the first 299 characters of the line and ends them with the
  // terminator.
  FormatQXAPrinterParams(&p, small.bytes, small.size);
  EXPECT_TRUE(small.GuardIntact());
  EXPECT_EQ(small.Text(), std::string(kFullPrinterParamsText).substr(0, 299));
}

// An older record ends before the fields of later versions; it is placed at the very end of its
// allocation so that reading past it is caught by the sanitizer build.
template <typename Record>
std::unique_ptr<uint8_t[]> ShortRecord(const Record& full, size_t length, const Record** record) {
  // Exactly `length` bytes are allocated, so any read past the copied prefix leaves the
  // allocation.
  auto bytes = std::make_unique<uint8_t[]>(length);
  std::memcpy(bytes.get(), &full, length);
  *record = reinterpret_cast<const Record*>(bytes.get());
  // The returned owner keeps the short copy alive, and *record is valid only as long as the owner
  // is.
  return bytes;
}

// Each case pairs a version number with the length its record is cut to, and gives the expected
// text from "multipanel:" through "cutlist3:".
TEST(RecordFormattersTest, PrinterParamsFieldsOfLaterVersionsPrintAsZero) {
  struct Case {
    uint32_t ver;
    size_t length;
    const char* tail;  // the text from "multipanel:" on
  } cases[] = {
      {100, offsetof(QXAPrinterParams, text1),
       "multipanel:0, printOut:0, reserved4:-4, inkSkip:0, printSize:0, fixSW:0, flipside:0, cutType:0, "
       "cutlist1:0, cutlist2:0, cutlist3:0"},
      {211, offsetof(QXAPrinterParams, inkSkip),
       "multipanel:41, printOut:42, reserved4:-4, inkSkip:0, printSize:0, fixSW:0, flipside:0, cutType:0, "
       "cutlist1:0, cutlist2:0, cutlist3:0"},
      {213, offsetof(QXAPrinterParams, cutlist3),
       "multipanel:41, printOut:42, reserved4:-4, inkSkip:43, printSize:5, fixSW:6, flipside:7, cutType:8, "
       "cutlist1:11, cutlist2:12, cutlist3:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ver);
    QXAPrinterParams full = FullPrinterParams();
    full.ver = c.ver;
    const QXAPrinterParams* record = nullptr;
    // `owner` is held until the end of the iteration, so the short record outlives the formatting
    // call.
    auto owner = ShortRecord(full, c.length, &record);
    char text[1024];
    FormatQXAPrinterParams(record, text, sizeof text);
    std::string line = text;
    // ASSERT ends the whole test when "multipanel:" is missing, so the substr below never starts
    // at npos.
    ASSERT_NE(line.find("multipanel:"), std::string::npos);
    std::string tail = line.substr(line.find("multipanel:"));
    // Only the prefix of the tail up to the length of c.tail is compared, and the end of the line
    // is checked separately below.
    EXPECT_EQ(tail.substr(0, std::strlen(c.tail)), c.tail);
    EXPECT_TRUE(line.ends_with("margincut8:0, rewind:0, border:0")) << line;
  }
}

TEST(RecordFormattersTest, ImageEffectParams) {
  // The tables are all zero because only their addresses appear in the line.
  static const uint8_t contrast[768] = {}, sharpness[32] = {};
  static const uint16_t gamma[768] = {};
  QXAImageEffectParams p{};
  p.ver = 106;
  p.ColorTabel = 257;
  p.DLLColorTabel = -1;
  p.ContrastTabel = 258;
  p.pContTbl = contrast;
  p.sharpness0 = 528;
  p.pSharpnessTbl = sharpness;
  p.sharpness1 = 5;
  p.gamma = 261;
  p.printMode = 260;
  p.linesharpness = 6;
  p.pGammaTbl = gamma;
  p.overcoatMode = 259;
  p.backOverCoat = 1;
  p.sharpnessH = 2;
  p.sharpnessV = 3;
  p.lut = 4;
  p.autoContrast = -5;
  char text[1024];
  FormatQXAImageEffectParams(&p, text, sizeof text);
  EXPECT_EQ(std::string(text), "ver:106, ColorTabel:257, DLLColorTabel:-1, ContrastTabel:258, pContTbl:" +
                                   Pointer(contrast) + ", sharpness0:528, pSharpnessTbl:" + Pointer(sharpness) +
                                   ", sharpness1:5, gamma:261, printMode:260, linesharpness:6, pGammaTbl:" +
                                   Pointer(gamma) +
                                   ", overcoatMode:259, backOverCoat:1, sharpnessH:2, sharpnessV:3, lut:4, "
                                   "autoContrast:-5");

  // Version 101 ends before pGammaTbl: that pointer and every later field print as 0.
  p.ver = 101;
  const QXAImageEffectParams* record = nullptr;
  // The copy ends where pGammaTbl begins, so the record holds only the fields before it.
  auto owner = ShortRecord(p, offsetof(QXAImageEffectParams, pGammaTbl), &record);
  FormatQXAImageEffectParams(record, text, sizeof text);
  std::string line = text;
  EXPECT_NE(line.find("printMode:260, linesharpness:6, pGammaTbl:0, overcoatMode:0, backOverCoat:0, "
                      "sharpnessH:0, sharpnessV:0, lut:0, autoContrast:0"),
            std::string::npos)
      << line;
  // A null record still gives "NULL" after the short-record case.
  FormatQXAImageEffectParams(nullptr, text, sizeof text);
  EXPECT_STREQ(text, "NULL");
}

TEST(RecordFormattersTest, Qx4PrinterParams) {
  static const uint8_t table[32] = {};
  QX4PrinterParams p{};
  // 0x7F7 prints as 2039; there is no version field here, so every printed field is read.
  p.flags1 = 0x7F7;
  p.reserved1 = -1;
  p.printPixel[0] = 1240;
  p.printPixel[1] = 1844;
  p.reserved2 = 3;
  p.printCount = 0xFFFF;
  p.sharpness = 8;
  p.pSharpnessTbl = table;
  p.gamma = 1;
  p.marginCut = 1;
  p.multiCutNum = 7;
  p.multiCutPos1 = -10;
  p.multiCutPos2 = 20;
  p.multiCutPos3 = 30;
  p.mirror = 1;
  p.overCoat = 0;
  p.colorTabel = 3;
  p.contrastTabel = 1;
  p.printMode = 2;
  p.reserved3 = 99;  // not in the line
  char text[1024];
  FormatQX4PrinterParams(&p, text, sizeof text);
  EXPECT_EQ(std::string(text),
            "flags1:2039, reserved1:-1, printPixel:(1240,1844), reserved2:3, printCount:65535, sharpness:8, "
            "pSharpnessTbl:" + Pointer(table) +
                ", gamma:1, marginCut:1, multiCutNum:7, multiCutPos1:-10, multiCutPos2:20, multiCutPos3:30, "
                "mirror:1, overCoat:0, colorTabel:3, contrastTabel:1, printMode:2");
  FormatQX4PrinterParams(nullptr, text, sizeof text);
  EXPECT_STREQ(text, "NULL");

  // Aggregate order: flags1 7, reserved1 12, mechaPreFeed 1, jobResume -1, TransferOnPrinting 0.
  QX4PrinterParams2 p2{7, 12, 1, -1, 0};
  FormatQX4PrinterParams2(&p2, text, sizeof text);
  EXPECT_STREQ(text, "flags1:7, reserved1:12, mechaPreFeed:1, jobResume:-1, TransferOnPrinting:0");
  // Ten bytes hold the nine characters "flags1:7," and the terminator, so the line is cut just
  // after the first comma.
  GuardedBuffer small(10);
  FormatQX4PrinterParams2(&p2, small.bytes, small.size);
  EXPECT_TRUE(small.GuardIntact());
  EXPECT_EQ(small.Text(), "flags1:7,");
}

}  // namespace
QX_PRINTCTL_END
