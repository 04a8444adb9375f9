// The print transfer of the 23 family: header, planes, matte plane and the debug copy.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "imaging/imaging_types.h"
#include "link/family23/usb_printer23_test_fixture.h"
#include "link/log_settings.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinter23;

// The tests take this to be 262,144 bytes: a 256 x 512 plane fills it exactly, and a 300,000-byte
// plane leaves a 37,856-byte tail.
constexpr uint32_t kChunk = CUSBPrinter23::kTransferBufferSize;

// A band of `width` x `height` pixels of `samples` 16-bit samples each, stored low byte first, rows
// bottom-up for a positive stride and top-down for a negative one. Sample s of the pixel at (x, y),
// y counted from the top, is Value(x, y, s).
class TestBand23 {
 public:
  TestBand23(int32_t width, int32_t height, int samples, bool bottomUp, int32_t padding = 0)
      : width_(width), height_(height), samples_(samples) {
    // Stride is the packed row plus `padding` bytes.
    const int32_t stride = width * 2 * samples + padding;
    // Every byte starts as 0xAB, so padding that leaked into a sent plane would differ from the
    // zeros Padded adds.
    pixels_.assign(static_cast<size_t>(stride) * static_cast<size_t>(height), 0xAB);
    band_.baseAddr = pixels_.data();
    band_.rowBytes = bottomUp ? stride : -stride;
    // The bounds start at (10, 20), so only right - left and bottom - top give the band's size.
    band_.bounds = {10, 20, 10 + width, 20 + height};
    for (int32_t y = 0; y < height; ++y) {
      // For a bottom-up band the top row y 0 is the last one stored: with height 3 it sits at row
      // index 2.
      uint8_t* row = pixels_.data() + static_cast<size_t>(stride) * static_cast<size_t>(bottomUp ? height - 1 - y : y);
      for (int32_t x = 0; x < width; ++x) {
        for (int s = 0; s < samples; ++s) {
          const uint16_t v = Value(x, y, s);
          row[(x * samples + s) * 2] = static_cast<uint8_t>(v);
          row[(x * samples + s) * 2 + 1] = static_cast<uint8_t>(v >> 8);
        }
      }
    }
  }
  static uint16_t Value(int32_t x, int32_t y, int s) {
    // Distinct for each sample and position, wrapped to 16 bits: s 0, x 1, y 2 gives 0x1111 + 7 +
    // 262 = 0x121E, which a high-first plane holds as 0x12, 0x1E.
    return static_cast<uint16_t>((s + 1) * 0x1111 + x * 7 + y * 131);
  }
  const QXDBandImageParams* band() const { return &band_; }
  QXDBandImageParams* band() { return &band_; }

  // What the printer should receive of sample `s` in rows from the top: high byte first, or the
  // stored byte order (matte).
  Bytes Plane(int s, bool highFirst) const {
    // Rows always run from the top down, however the band is stored, and the row padding is left
    // out.
    Bytes out;
    for (int32_t y = 0; y < height_; ++y) {
      for (int32_t x = 0; x < width_; ++x) {
        const uint16_t v = Value(x, y, s);
        const uint8_t hi = static_cast<uint8_t>(v >> 8), lo = static_cast<uint8_t>(v);
        out.push_back(highFirst ? hi : lo);
        out.push_back(highFirst ? lo : hi);
      }
    }
    return out;
  }

 private:
  int32_t width_, height_;
  int samples_;
  Bytes pixels_;
  QXDBandImageParams band_{};
};

// `data` padded with zeros to a multiple of 512 bytes.
Bytes Padded(Bytes data) {
  // Rounds up to the next multiple of 512: 30 bytes become 512 and 2000 become 2048, while an
  // exact multiple stays as it is.
  data.resize((data.size() + 511) / 512 * 512, 0);
  return data;
}

// The sizes of the transfers.
std::vector<size_t> Sizes(const std::vector<Bytes>& transfers) {
  std::vector<size_t> sizes;
  for (const Bytes& t : transfers) sizes.push_back(t.size());
  return sizes;
}

Bytes Joined(const std::vector<Bytes>& transfers, size_t from = 0, size_t to = SIZE_MAX) {
  Bytes out;
  // Concatenates transfers from `from` up to `to` - 1, stopping at the end of the vector.
  for (size_t i = from; i < transfers.size() && i < to; ++i) out.insert(out.end(), transfers[i].begin(), transfers[i].end());
  return out;
}

QXAPrinterParams Params(int16_t width, int16_t height) {
  // Only the version and the print size in pixels are set; every other field is zero.
  QXAPrinterParams params{};
  params.ver = 214;
  params.printPixel[0] = width;
  params.printPixel[1] = height;
  return params;
}

// A print mode of -1 leaves the mode bytes of the header zero, as the "plain" header case shows.
QXAImageEffectParams Effect(int16_t printMode = -1) {
  QXAImageEffectParams effect{};
  effect.ver = 106;
  effect.printMode = printMode;
  return effect;
}

using Printer23ImageTest = Printer23LinkTest;

TEST_F(Printer23ImageTest, PlanesGoOutTopRowFirstHighByteFirstEachPaddedTo512) {
  for (bool bottomUp : {true, false}) {
    SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
    // Clearing keeps the second pass from seeing the first pass's writes.
    device->ClearRecord();
    // 5 x 3 pixels of 3 samples give 30 bytes a plane, so each plane is its own 512-byte write;
    // both storage orders, with 4 bytes of padding a row, must give the same bytes.
    TestBand23 image(5, 3, 3, bottomUp, /*padding=*/4);
    ASSERT_TRUE(printer.SendImageData(link.get(), image.band()));
    const std::vector<Bytes> sent = Sent();
    ASSERT_EQ((std::vector<size_t>{512, 512, 512}), Sizes(sent));
    for (int s = 0; s < 3; ++s) EXPECT_EQ(Padded(image.Plane(s, true)), sent[s]) << "plane " << s;
  }
}

TEST_F(Printer23ImageTest, APlaneOfExactlyOneChunkHasNoTail) {
  // 256 x 512 pixels fill exactly one chunk a plane, so no empty or padded write follows.
  TestBand23 image(256, 512, 3, true);  // 131,072 pixels: 262,144 bytes a plane
  ASSERT_TRUE(printer.SendImageData(link.get(), image.band()));
  const std::vector<Bytes> sent = Sent();
  ASSERT_EQ((std::vector<size_t>{kChunk, kChunk, kChunk}), Sizes(sent));
  for (int s = 0; s < 3; ++s) EXPECT_TRUE(image.Plane(s, true) == sent[s]) << "plane " << s;
}

TEST_F(Printer23ImageTest, AThousandPixelRowGoesOutAsOne2048ByteWriteAPlane) {
  TestBand23 image(1000, 1, 3, false);
  ASSERT_TRUE(printer.SendImageData(link.get(), image.band()));
  const std::vector<Bytes> sent = Sent();
  ASSERT_EQ((std::vector<size_t>{2048, 2048, 2048}), Sizes(sent));
  // One 1000-pixel row is 2000 bytes a plane, padded to 2048, so bytes 2000 to 2047 of the middle
  // plane must be zero.
  EXPECT_EQ(Bytes(48, 0), Bytes(sent[1].begin() + 2000, sent[1].end()));
}

TEST_F(Printer23ImageTest, APlaneLongerThanAChunkIsSplitAndOnlyItsTailIsPadded) {
  TestBand23 image(300, 500, 3, true);  // 300,000 bytes a plane: one chunk and 37,856 bytes
  ASSERT_TRUE(printer.SendImageData(link.get(), image.band()));
  const std::vector<Bytes> sent = Sent();
  // Each plane is sent whole before the next: one chunk, then its 37,856-byte tail padded to
  // 37,888 (74 x 512).
  ASSERT_EQ((std::vector<size_t>{kChunk, 37888, kChunk, 37888, kChunk, 37888}), Sizes(sent));
  for (int s = 0; s < 3; ++s) {
    EXPECT_TRUE(Padded(image.Plane(s, true)) == Joined(sent, 2 * s, 2 * s + 2)) << "plane " << s;
  }
}

TEST_F(Printer23ImageTest, MatteRowsArePackedAcrossChunksAsStored) {
  for (bool bottomUp : {true, false}) {
    SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
    device->ClearRecord();
    // 400,000 - 262,144 leaves 137,856 bytes, padded to 138,240. The chunk boundary falls inside
    // row 131, so a row may span two writes. Matte samples go out low byte first, as stored.
    TestBand23 matte(1000, 200, 1, bottomUp, /*padding=*/6);  // 400,000 bytes; rows of 2000 split at 262,144
    ASSERT_TRUE(printer.SendMatteImage(link.get(), matte.band()));
    const std::vector<Bytes> sent = Sent();
    ASSERT_EQ((std::vector<size_t>{kChunk, 138240}), Sizes(sent));
    EXPECT_TRUE(Padded(matte.Plane(0, false)) == Joined(sent));
  }
}

TEST_F(Printer23ImageTest, EmptyBandsSendNothingAndBadOnesAreRefused) {
  TestBand23 image(4, 2, 3, true);
  QXDBandImageParams empty = *image.band();
  empty.bounds.bottom = empty.bounds.top;
  // A band of zero height or zero width succeeds without any write.
  EXPECT_TRUE(printer.SendImageData(link.get(), &empty));
  empty = *image.band();
  empty.bounds.right = empty.bounds.left;
  EXPECT_TRUE(printer.SendMatteImage(link.get(), &empty));
  EXPECT_TRUE(Sent().empty());

  QXDBandImageParams negative = *image.band();
  negative.bounds.bottom = negative.bounds.top - 1;
  QXDBandImageParams shortStride = *image.band();
  shortStride.rowBytes = 4 * 6 - 1;  // a row of pixels does not fit: reading it would overrun
  QXDBandImageParams noPixels = *image.band();
  noPixels.baseAddr = nullptr;
  // Each is refused with Error_FuncParamError: negative height, a stride of 23 where 4 pixels of 6
  // bytes need 24, no pixel buffer, and no band at all.
  const QXDBandImageParams* const refused[] = {&negative, &shortStride, &noPixels, nullptr};
  for (const QXDBandImageParams* band : refused) {
    // A fresh printer each time, so the error checked comes from this call alone.
    CUSBPrinter23 fresh;
    EXPECT_FALSE(fresh.SendImageData(link.get(), band));
    EXPECT_EQ(Error_FuncParamError, fresh.GetLastError());
  }
  // The matte band is checked with its own pixel size: 2 bytes a pixel fit in this stride.
  QXDBandImageParams matte = *image.band();
  // The matte needs 2 bytes a pixel, so 8 bytes hold its 4-pixel row and 7 do not.
  matte.rowBytes = 4 * 2;
  matte.bounds.bottom = matte.bounds.top + 2;
  EXPECT_TRUE(printer.SendMatteImage(link.get(), &matte));
  matte.rowBytes = 4 * 2 - 1;
  EXPECT_FALSE(printer.SendMatteImage(link.get(), &matte));
  EXPECT_EQ(Error_FuncParamError, printer.GetLastError());
  // Only the accepted matte was written: its 16 bytes make one 512-byte write.
  EXPECT_EQ(1u, Sent().size());
}

TEST_F(Printer23ImageTest, TheFirstFailedWriteEndsTheTransfer) {
  // Writes of a whole chunk come up short; smaller ones pass.
  device->InjectFault({sim::FaultKind::ShortTransfer, sim::kOnWrite, sim::Fault::kEveryTime, kChunk - 1});
  // Only whole-chunk writes come up short, so the first chunk of the first plane fails; neither
  // its tail nor any later plane is sent, and the short write becomes Error_Busy.
  TestBand23 image(300, 500, 3, true);
  EXPECT_FALSE(printer.SendImageData(link.get(), image.band()));
  EXPECT_EQ(Error_Busy, printer.GetLastError());
  EXPECT_EQ((std::vector<size_t>{kChunk - 1}), Sizes(Sent()));

  device->ClearFaults();
  device->ClearRecord();
  // The matte's single write is refused; the refused write still shows in the record.
  family->RefuseNextWrite();
  TestBand23 matte(10, 10, 1, true);
  // A separate printer, so the error checked is not the one the first transfer left.
  CUSBPrinter23 other;
  EXPECT_FALSE(other.SendMatteImage(link.get(), matte.band()));
  EXPECT_EQ(Error_Busy, other.GetLastError());
  EXPECT_EQ(1u, Sent().size());  // the refused one
}

TEST_F(Printer23ImageTest, ThePrintIsHeaderPlanesThenMatteWithTheWaits) {
  TestBand23 image(6, 4, 3, true);
  TestBand23 matte(3, 2, 1, false);
  const QXAPrinterParams params = Params(6, 4);
  const QXAImageEffectParams effect = Effect();
  {
    UnscaledClock clock;
    const uint32_t start = plat::GetTickCount();
    // After the effect come matte type 1, deck 0, job 1, sub-model 2, reverse 0 and skip 0; the
    // sub-model appears as header byte 3.
    ASSERT_TRUE(printer.SendImagePrint(link.get(), image.band(), matte.band(), &params, &effect, 1, 0, 1, 2, 0, 0));
    // The waits of the print must add up to at least both delays together.
    EXPECT_GE(plat::GetTickCount() - start, CUSBPrinter23::kReplyDelay + CUSBPrinter23::kPrintEndDelay);
  }
  const std::vector<Bytes> sent = Sent();
  // Header, three planes of 6 x 4 pixels, then the 3 x 2 matte: five 512-byte writes, in that
  // order.
  ASSERT_EQ((std::vector<size_t>{512, 512, 512, 512, 512}), Sizes(sent));
  EXPECT_EQ((Bytes{0x1B, 0x5A, 0x54, 0x02}), Bytes(sent[0].begin(), sent[0].begin() + 4));
  for (int s = 0; s < 3; ++s) EXPECT_EQ(Padded(image.Plane(s, true)), sent[1 + s]) << "plane " << s;
  EXPECT_EQ(Padded(matte.Plane(0, false)), sent[4]);

  // Without a matte type the matte band is not sent.
  device->ClearRecord();
  // Matte type 0 sends only the header and the three planes.
  ASSERT_TRUE(printer.SendImagePrint(link.get(), image.band(), matte.band(), &params, &effect, 0, 0, 1, 2, 0, 0));
  EXPECT_EQ(4u, Sent().size());
}

// The header bytes the printer reads, for one print.
struct HeaderCase {
  const char* name;
  uint32_t flags1;
  int16_t multiCut;
  int16_t printMode;
  int32_t matteType;
  int32_t deck;
  uint16_t jobNo;
  uint32_t subModel;
  int32_t reverseFlag, skipFlag;
  Bytes expected;  // bytes 0..49; the rest is zero
};

Bytes HeaderHead(std::initializer_list<std::pair<size_t, uint8_t>> set) {
  Bytes head(50, 0);
  // 50 zero bytes with the listed offsets set; a later pair for the same offset wins.
  for (auto [at, value] : set) head[at] = value;
  return head;
}

// The print size comes from the params, not from the 2 x 2 band: bytes 16..17 and 18..19 hold 1864
// and 2422 high byte first, bytes 4..5 the job number and byte 3 the sub-model. Bytes 20..23 carry
// the 3 x 2 matte only when a matte type is given.
TEST_F(Printer23ImageTest, TheHeaderCarriesTheJobAndItsSettings) {
  // Image 1864 x 2422 (0x0748 x 0x0976), matte band 3 x 2.
  const HeaderCase cases[] = {
      {"plain", 0, 0, -1, 0, 0, 1, 0, 0, 0,
       HeaderHead({{0, 0x1B}, {1, 0x5A}, {2, 0x54}, {5, 1}, {6, 1}, {7, 1}, {16, 0x07}, {17, 0x48}, {18, 0x09}, {19, 0x76}})},
      {"reverse, skip, sub-model 3, job 0x1234", 0, 0, -1, 0, 0, 0x1234, 3, 1, 5,
       HeaderHead({{0, 0x1B}, {1, 0x5A}, {2, 0x54}, {3, 3}, {4, 0x12}, {5, 0x34}, {16, 0x07}, {17, 0x48}, {18, 0x09}, {19, 0x76}})},
      {"matte 2 on deck 2, mode 260", 0, 0, 260, 2, 2, 1, 1, 0, 0,
       HeaderHead({{0, 0x1B}, {1, 0x5A}, {2, 0x54}, {3, 1}, {5, 1}, {6, 1}, {7, 1}, {16, 0x07}, {17, 0x48}, {18, 0x09},
                   {19, 0x76}, {21, 3}, {23, 2}, {24, 3}, {32, 2}, {41, 2}})},
      {"deck 1, mode 261, layout 10", 0x21, 10, 261, 0, 1, 1, 0, 0, 0,
       HeaderHead({{0, 0x1B}, {1, 0x5A}, {2, 0x54}, {5, 1}, {6, 1}, {7, 1}, {16, 0x07}, {17, 0x48}, {18, 0x09}, {19, 0x76},
                   {24, 4}, {32, 1}, {48, 10}})},
      {"deck 3, mode 262, layout 11", 0x20, 11, 262, 0, 3, 1, 0, 0, 0,
       HeaderHead({{0, 0x1B}, {1, 0x5A}, {2, 0x54}, {5, 1}, {6, 1}, {7, 1}, {16, 0x07}, {17, 0x48}, {18, 0x09}, {19, 0x76}})},
      {"layout -1", 0x20, -1, -1, 0, 0, 1, 0, 0, 0,
       HeaderHead({{0, 0x1B}, {1, 0x5A}, {2, 0x54}, {5, 1}, {6, 1}, {7, 1}, {16, 0x07}, {17, 0x48}, {18, 0x09}, {19, 0x76}})},
      {"multi-cut without the layout flag", 0x01, 5, -1, 0, 0, 1, 0, 0, 0,
       HeaderHead({{0, 0x1B}, {1, 0x5A}, {2, 0x54}, {5, 1}, {6, 1}, {7, 1}, {16, 0x07}, {17, 0x48}, {18, 0x09}, {19, 0x76}})},
  };
  TestBand23 image(2, 2, 3, true);
  TestBand23 matte(3, 2, 1, true);
  // Bytes 6 and 7 are 1 in every case except reverse 1 with skip 5. Deck 3 with mode 262 changes
  // nothing, and layout 10 reaches byte 48 only together with flags 0x21.
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    device->ClearRecord();
    QXAPrinterParams params = Params(1864, 2422);
    params.flags1 = c.flags1;
    params.multiCut = c.multiCut;
    const QXAImageEffectParams effect = Effect(c.printMode);
    ASSERT_TRUE(printer.SendImagePrint(link.get(), image.band(), matte.band(), &params, &effect, c.matteType, c.deck,
                                       c.jobNo, c.subModel, c.reverseFlag, c.skipFlag));
    const std::vector<Bytes> sent = Sent();
    ASSERT_FALSE(sent.empty());
    ASSERT_EQ(512u, sent[0].size());
    // The header is one 512-byte write: the 50 bytes listed, then zeros to the end.
    EXPECT_EQ(c.expected, Bytes(sent[0].begin(), sent[0].begin() + 50));
    EXPECT_EQ(Bytes(462, 0), Bytes(sent[0].begin() + 50, sent[0].end()));
  }
}

TEST_F(Printer23ImageTest, SizesBeyondTheHeadersSixteenBitFieldsAreRefusedBeforeSending) {
  TestBand23 image(2, 2, 3, true);
  const QXAImageEffectParams effect = Effect();
  const QXAPrinterParams params = Params(2, 2);
  // A matte band as wide as the field holds is taken; its pixels are not read past their rows.
  Bytes widest(65535 * 2, 0);
  // One row of exactly 65,535 two-byte pixels, its stride equal to the row, with bounds from the
  // origin.
  QXDBandImageParams matte{widest.data(), 65535 * 2, {0, 0, 65535, 1}};
  ASSERT_TRUE(printer.SendImagePrint(link.get(), image.band(), &matte, &params, &effect, 1, 0, 1, 0, 0, 0));
  const Bytes header = Sent()[0];
  EXPECT_EQ(0xFF, header[20]);
  EXPECT_EQ(0xFF, header[21]);
  // Bytes 20..21 hold the matte width, 0xFF 0xFF here, and byte 23 the low byte of its height, 1.
  EXPECT_EQ(0x01, header[23]);

  device->ClearRecord();
  Bytes wider(65536 * 2, 0);
  // A width of 65,536 no longer fits in two bytes and is refused.
  matte = {wider.data(), 65536 * 2, {0, 0, 65536, 1}};
  CUSBPrinter23 fresh;
  EXPECT_FALSE(fresh.SendImagePrint(link.get(), image.band(), &matte, &params, &effect, 1, 0, 1, 0, 0, 0));
  EXPECT_EQ(Error_FuncParamError, fresh.GetLastError());
  // A height of 70,000 (bottom 0 minus top -70,000) is refused the same way.
  matte = {wider.data(), 2, {0, -70000, 1, 0}};
  EXPECT_FALSE(printer.SendImagePrint(link.get(), image.band(), &matte, &params, &effect, 2, 0, 1, 0, 0, 0));
  EXPECT_EQ(Error_FuncParamError, printer.GetLastError());
  // A negative print width is refused as well, and none of these three calls leaves a write.
  const QXAPrinterParams negative = Params(-2, 2);
  EXPECT_FALSE(printer.SendImagePrint(link.get(), image.band(), nullptr, &negative, &effect, 0, 0, 1, 0, 0, 0));
  EXPECT_EQ(Error_FuncParamError, printer.GetLastError());
  EXPECT_TRUE(Sent().empty());

  uint8_t header512[512];
  // 0x5C in every byte shows that a refused header leaves the caller's buffer untouched.
  std::memset(header512, 0x5C, sizeof(header512));
  EXPECT_FALSE(printer.MakePrintHeader(header512, &matte, &params, &effect, 2, 0, 1, 0, 0));
  EXPECT_EQ(Bytes(512, 0x5C), Bytes(header512, header512 + 512));
}

TEST_F(Printer23ImageTest, APrintNeedsItsRecordsAndTheOutPipe) {
  TestBand23 image(2, 2, 3, true);
  const QXAImageEffectParams effect = Effect();
  const QXAPrinterParams params = Params(2, 2);
  // A missing image band, params or effect, or a matte type without a matte band, is refused
  // before anything is written.
  EXPECT_FALSE(printer.SendImagePrint(link.get(), nullptr, nullptr, &params, &effect, 0, 0, 1, 0, 0, 0));
  EXPECT_EQ(Error_FuncParamError, printer.GetLastError());
  EXPECT_FALSE(printer.SendImagePrint(link.get(), image.band(), nullptr, nullptr, &effect, 0, 0, 1, 0, 0, 0));
  EXPECT_FALSE(printer.SendImagePrint(link.get(), image.band(), nullptr, &params, nullptr, 0, 0, 1, 0, 0, 0));
  EXPECT_FALSE(printer.SendImagePrint(link.get(), image.band(), nullptr, &params, &effect, 1, 0, 1, 0, 0, 0));
  EXPECT_EQ(Error_FuncParamError, printer.GetLastError());
  EXPECT_TRUE(Sent().empty());

  // With the out pipe closed, the same valid print fails with Error_Something rather than the
  // parameter error.
  ASSERT_TRUE(link->ClosePipe(printctl::BuildProfile::kOutPipe));
  CUSBPrinter23 fresh;
  EXPECT_FALSE(fresh.SendImagePrint(link.get(), image.band(), nullptr, &params, &effect, 0, 0, 1, 0, 0, 0));
  EXPECT_EQ(Error_Something, fresh.GetLastError());
  EXPECT_TRUE(Sent().empty());
}

// The debug copy: every plane byte sent, padding included, and nothing else.
class Printer23ImageOutputTest : public Printer23ImageTest {
 protected:
  void SetUp() override {
    Printer23ImageTest::SetUp();
    // g_debugOutputSettings is global, so SetUp saves it and TearDown restores it for the tests
    // that follow.
    saved_ = printctl::g_debugOutputSettings;
    path_ = folder_.path() + "dump.raw";
  }
  void TearDown() override {
    printctl::g_debugOutputSettings = saved_;
    Printer23ImageTest::TearDown();
  }
  void SwitchOn(const std::string& name) {
    printctl::g_debugOutputSettings.imageOutput = true;
    // snprintf cuts a name longer than the settings' buffer.
    std::snprintf(printctl::g_debugOutputSettings.imageOutputFileName,
                  sizeof(printctl::g_debugOutputSettings.imageOutputFileName), "%s", name.c_str());
  }
  Bytes Dump() const {
    Bytes data;
    // A missing file fails the test here and yields empty data.
    EXPECT_TRUE(plat::ReadWholeFile(path_, &data));
    return data;
  }

  TempFolder folder_;
  std::string path_;
  printctl::DebugOutputSettings saved_;
};

TEST_F(Printer23ImageOutputTest, CopiesThePlanesButNotTheHeaderOrTheMatte) {
  // The file starts with other contents, so an exact match shows it is truncated rather than
  // appended to.
  ASSERT_TRUE(plat::WriteWholeFile(path_, "old contents", 12));
  SwitchOn(path_);
  TestBand23 image(300, 500, 3, true);
  TestBand23 matte(7, 3, 1, true);
  const QXAPrinterParams params = Params(300, 500);
  const QXAImageEffectParams effect = Effect();
  ASSERT_TRUE(printer.SendImagePrint(link.get(), image.band(), matte.band(), &params, &effect, 1, 0, 1, 0, 0, 0));
  const std::vector<Bytes> sent = Sent();
  // Header, two writes for each of the three planes, then the matte: eight in all. Writes 1 to 6,
  // padding included, make the copy.
  ASSERT_EQ(8u, sent.size());
  EXPECT_TRUE(Joined(sent, 1, 7) == Dump());
}

TEST_F(Printer23ImageOutputTest, NeedsBothTheSwitchAndAName) {
  TestBand23 image(4, 4, 3, true);
  SwitchOn("");
  ASSERT_TRUE(printer.SendImageData(link.get(), image.band()));
  SwitchOn(path_);
  printctl::g_debugOutputSettings.imageOutput = false;
  ASSERT_TRUE(printer.SendImageData(link.get(), image.band()));
  // An empty name alone and the switch off alone each leave the file uncreated.
  EXPECT_FALSE(plat::FileExists(path_));
  // An empty band still makes a new, empty file.
  SwitchOn(path_);
  QXDBandImageParams empty = *image.band();
  empty.bounds.bottom = empty.bounds.top;
  // With both set, even an empty band creates the file, empty.
  ASSERT_TRUE(printer.SendImageData(link.get(), &empty));
  EXPECT_TRUE(Dump().empty());
}

// The copy may be named in a folder other users share: it is opened as the log is. A new copy is
// the owner's only; a link planted at the name, or another user's file there, is not written
// through, and the image is still sent.
TEST_F(Printer23ImageOutputTest, IsOpenedAsPrivatelyAsTheLog) {
  TestBand23 image(4, 4, 3, true);
  SwitchOn(path_);
  ASSERT_TRUE(printer.SendImageData(link.get(), image.band()));
  struct stat st {};
  ASSERT_EQ(0, stat(path_.c_str(), &st));
  // A newly made copy can be read and written by its owner only.
  EXPECT_EQ(0600u, st.st_mode & 0777u);
  EXPECT_FALSE(Dump().empty());

  const std::string victim = folder_.path() + "victim.txt";
  ASSERT_TRUE(plat::WriteWholeFile(victim, "mine", 4));
  ASSERT_TRUE(plat::DeleteFile(path_));
  // With a symbolic link at the name, the send still succeeds and the linked file keeps its
  // contents.
  ASSERT_EQ(0, symlink(victim.c_str(), path_.c_str()));
  ASSERT_TRUE(printer.SendImageData(link.get(), image.band()));
  Bytes kept;
  ASSERT_TRUE(plat::ReadWholeFile(victim, &kept));
  EXPECT_EQ(Bytes({'m', 'i', 'n', 'e'}), kept);

  // Only root can hand the file to user 4321, so the test stops here otherwise.
  if (geteuid() != 0) GTEST_SKIP() << "a file of another user can only be made as root";
  ASSERT_TRUE(plat::DeleteFile(path_));
  ASSERT_TRUE(plat::WriteWholeFile(path_, "theirs", 6));
  ASSERT_EQ(0, chown(path_.c_str(), 4321, 4321));
  ASSERT_TRUE(printer.SendImageData(link.get(), image.band()));
  // The other user's file is left as it was.
  EXPECT_EQ(Bytes({'t', 'h', 'e', 'i', 'r', 's'}), Dump());
}

}  // namespace
}  // namespace qx::testing
