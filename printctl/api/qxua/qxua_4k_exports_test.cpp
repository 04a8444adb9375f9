// The A interface's parameter and image exports on the older 4-series printers end to end: the memory
// rules by series, the matte switch series 12 never gets, the 24-bit and 12-bit images as printed, and
// the refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/series4/qxu4_print_test_fixture.h"
#include "engines/record_checks.h"
#include "imaging/band_image.h"
#include "imaging/image_filter.h"
#include "imaging/wmam_utility.h"
#include "link/qxddat_section.h"

namespace qx::testing {
namespace {

// The print's page key whose bytes the matte test reads.
constexpr uint8_t kSizePage = 0x20;

// Builds the parameter record the tests send: version 210, bit 0 of flags1 set, the print size in
// pixels, and the copy count, defaulting to one.
QXAPrinterParams PrinterParams4k(int16_t width, int16_t height, uint16_t copies = 1) {
  QXAPrinterParams p{};
  p.ver = 210;
  p.flags1 = 0x01;
  p.printPixel[0] = width;
  p.printPixel[1] = height;
  p.printCount = copies;
  return p;
}

// The record starts from the library's own defaults and only its version is changed, so each test
// sets just the fields it compares.
QXAImageEffectParams EffectParams4k(uint32_t ver = 103) {
  QXAImageEffectParams e;
  printctl::InitImageEffectParams(&e);
  e.ver = ver;
  return e;
}

// The three 16-bit planes of a top-down 16-bit band: blue, green, red, as they went out.
Planes Planes16(const QXDBandImageParams& band) {
  Planes planes;
  const int32_t width = band.bounds.right - band.bounds.left;
  const int32_t height = band.bounds.bottom - band.bounds.top;
  // The stride is the absolute row length, and the sign of rowBytes only chooses the row order.
  const size_t stride = static_cast<size_t>(band.rowBytes < 0 ? -band.rowBytes : band.rowBytes);
  for (int32_t y = 0; y < height; ++y) {
    // For negative rowBytes, row y lies y strides past baseAddr. Otherwise rows are stored
    // bottom-up, so row 0 is read from the last stored row.
    const uint8_t* row = band.baseAddr + (band.rowBytes < 0 ? y : height - 1 - y) * stride;
    for (int32_t x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) {
        uint16_t sample;
        // Each pixel takes 6 bytes, two per channel, so for x = 1 and c = 2 the sample starts at
        // byte 10. memcpy reads it even if unaligned.
        std::memcpy(&sample, row + x * 6 + c * 2, 2);
        planes[c].push_back(sample);
      }
    }
  }
  return planes;
}

class QxuaExports4kTest : public Qxu4PrintTest {
 protected:
  // A reference into the library's shared printer table at the printer's slot, so changes the
  // tests make here are seen by the exports.
  static printctl::PrinterInfo& InfoOf(const Printer& p) { return printctl::GetQxddat()->PrinterInfoTable[p.id.usbNo]; }
};

TEST_F(QxuaExports4kTest, TheMemoryRulesFollowTheSeriesAndTheEffectRecordInForce) {
  QXAImageEffectParams fine = EffectParams4k();
  fine.printMode = 258;
  struct Case {
    const char* name;
    int16_t model;
    uint8_t memory;
    const QXAImageEffectParams* piep;
    int32_t result;
  };
  // The refused cases return 102 and the accepted ones 0. The series 6 and series 7 cases differ
  // only in series and memory bits, with the same fine-mode record.
  const Case cases[] = {
      {"series 8 is never refused", 19, 0xC0, nullptr, 0},
      {"series 5 both frames", 14, 0xC0, nullptr, 102},
      {"series 9 data held", 141, 0x01, nullptr, 102},
      {"series 5 one frame, no record", 14, 0x40, nullptr, 0},
      {"series 6 one frame, fine record", 131, 0x80, &fine, 102},
      {"series 7 one frame, fine record", 151, 0x40, &fine, 0},
  };
  const QXAPrinterParams setP = PrinterParams4k(12, 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Printer p = Add(c.model, c.name + 0);
    ShowMemory(p, c.memory);
    int32_t meminfo = -1;
    // The fourth argument is 1 here, while the print tests pass 0.
    EXPECT_EQ(c.result, QXUASetPrintParameter(&setP, c.piep, 1, &meminfo, &p.id));
    // Only the top two memory bits are reported back, whatever the result: in the series 9 case
    // the shown 0x01 reports 0 yet the call is still refused.
    EXPECT_EQ(c.memory & 0xC0, meminfo);
    // A memory clear is sent exactly when the parameters are accepted; a refused call sends none.
    EXPECT_EQ(c.result == 0 ? 1u : 0u, p.sim->printRecord().memoryClears);
    // The device is removed so that the next case adds its printer afresh.
    simulator().RemoveDevice(p.serial);
  }
}

TEST_F(QxuaExports4kTest, ParametersAndA24BitImageArePrintedAsTheRecordsSay) {
  struct Case {
    const char* name;
    int16_t model;
    int16_t selection;
    int16_t sharpness0;
    int16_t sharpness1;
    int16_t printMode;
    bool printerSharpnessOff;
  };
  const Case cases[] = {
      {"series 5 as it is", 14, -1, -1, -1, -1, false},
      {"series 6 library sharpening", 131, -1, 3, -1, -1, true},
      {"series 7 selection and second level, fine", 151, 0, -1, 2, 258, false},
      {"series 9 both levels", 141, -1, 2, 1, -1, false},
  };
  const std::vector<uint8_t> lut = InvertingLut();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Printer p = Add(c.model, c.name + 0);
    const QXAPrinterParams setP = PrinterParams4k(12, 8, 3);
    QXAImageEffectParams piep = EffectParams4k(101);
    piep.DLLColorTabel = c.selection;
    piep.sharpness0 = c.sharpness0;
    piep.sharpness1 = c.sharpness1;
    piep.printMode = c.printMode;
    piep.pContTbl = lut.data();
    int32_t meminfo = 0;
    ASSERT_EQ(0, QXUASetPrintParameter(&setP, &piep, 0, &meminfo, &p.id));
    TestBand band(12, 8);
    const std::vector<uint8_t> original = band.pixels;
    ASSERT_EQ(0, QXUASendImage(&band.band, &setP, &piep, &p.id));
    // Sending must not alter the caller's band; the filters work on a copy.
    EXPECT_EQ(original, band.pixels);
    ASSERT_EQ(0, QXU4PrintOut(&meminfo, &p.id));

    std::vector<uint8_t> expected = original;
    QXDBandImageParams reference = band.Over(expected);
    CImageFilter filter;
    // The expected image is made by the same filter on a copy. The library takes sharpness1 before
    // sharpness0, and print mode 258 maps to the filter's flag 1.
    ASSERT_EQ(0, filter.DoConvert(&reference, c.selection, lut.data(), c.sharpness1, c.sharpness0, -1,
                                  c.printMode == 258 ? 1 : 0, c.model, printctl::GetSeriesID(c.model)));
    // The inverting table guarantees that the filters change the image, so the comparison below
    // cannot pass on an untouched image.
    ASSERT_NE(original, expected);
    const sim::ReceivedPrint4k print = LatestPrint(p);
    EXPECT_EQ(PlanesOf(expected), PlanesOf(print));
    EXPECT_EQ(3, print.copies);
    const auto& image = print.pages.at(kImagePage);
    // Bytes 3 and 8 of the image page must read 0x80 and 0x00 exactly in the case that sharpens in
    // the library, the series 6 case.
    EXPECT_EQ(c.printerSharpnessOff, image[3] == 0x80 && image[8] == 0x00);
    simulator().RemoveDevice(p.serial);
  }
}

TEST_F(QxuaExports4kTest, Series12NeverGetsMatteFromTheParameterCall) {
  const Printer p = Add(180);
  const QXAPrinterParams setP = PrinterParams4k(12, 8);
  QXAImageEffectParams matte = EffectParams4k(103);
  // Matte is asked for only through the parameter call; the image is then sent with no effect
  // record.
  matte.overcoatMode = 258;
  ASSERT_EQ(0, QXUASetPrintParameter(&setP, &matte, 0, nullptr, &p.id));
  TestBand band(12, 8);
  ASSERT_EQ(0, QXUASendImage(&band.band, &setP, nullptr, &p.id));
  ASSERT_EQ(0, QXU4PrintOut(nullptr, &p.id));
  const sim::ReceivedPrint4k print = LatestPrint(p);
  const auto& size = print.pages.at(kSizePage);
  // Byte 4 of the size page must be 0x90, and byte 16, the matte plane's byte, must stay 0.
  EXPECT_EQ(0x90, size[4]);
  EXPECT_EQ(0, size[16]) << "the printer would wait for a matte plane";
}

TEST_F(QxuaExports4kTest, The12BitPathPrintsThePageOfItsRecords) {
  struct Case {
    const char* name;
    int16_t model;
    uint16_t code01;
    bool withPiep;
    bool multipanel;
    int presets;  // 0 plain, else the media code
  };
  const Case cases[] = {
      {"series 10 without a record", 170, 0x00, false, false, 0},
      {"series 10 with media presets", 173, printctl::BuildProfile::kMediaPresetsCodeBit, true, false, 258},
      {"series 12 on a page larger than the band", 180, printctl::kMultipanelCodeBit, true, false, 258},
      {"series 12 multipanel", 183, printctl::kMultipanelCodeBit, true, true, 259},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Printer p = Add(c.model, c.name + 0);
    // The printer's code bits are set in the shared table before sending, so the export sees the
    // presets or multipanel capability of the case.
    InfoOf(p).printerCode01 = c.code01;
    // Only model 180 prints a 40 by 20 page from the 20 by 10 band; the other cases print a page
    // the size of the band.
    const bool larger = c.model == 180;
    QXAPrinterParams setP = PrinterParams4k(larger ? 40 : 20, larger ? 20 : 10);
    if (c.multipanel) {
      setP.flags1 |= 0x800;
      setP.multipanel = 1;
    }
    QXAImageEffectParams piep = EffectParams4k(103);
    piep.sharpness0 = 4;
    piep.gamma = 258;
    piep.printMode = 258;
    const QXAImageEffectParams* effect = c.withPiep ? &piep : nullptr;
    TestBand band(20, 10);
    ASSERT_EQ(0, QXUASendImage(&band.band, &setP, effect, &p.id));
    ASSERT_EQ(0, QXU4PrintOut(nullptr, &p.id));

    // The same page and filters, made here.
    const int16_t width = setP.printPixel[0];
    const int16_t height = setP.printPixel[1];
    auto params = std::make_unique<WMAMParams>();
    // Without a record, level and gamma index are both -1, as the export uses them.
    const int16_t level = c.withPiep ? 4 : -1;
    const int gammaIndex = c.withPiep ? GetGammaIndex(piep.gamma) : -1;
    if (c.presets == 0) {
      SetWMAMParams(params.get(), gammaIndex, nullptr, level);
    } else {
      SetWMAMParamsByMedia(params.get(), gammaIndex, nullptr, level, c.presets, InfoOf(p).mediaType,
                           printctl::BuildProfile::kMediaFlagsBlock2Mask);
    }
    QXDBandImageParams page{};
    // CreateCopyPaperSize and CreateBandImage16 return 1 on success, while the filter calls return
    // 0.
    ASSERT_EQ(1, CreateCopyPaperSize(&page, &band.band, width, height));
    CImageFilter filter;
    if (c.withPiep) {
      // The effect filters run only when a record was sent; the 16-bit conversion below always
      // runs.
      ASSERT_EQ(0, filter.DoConvert(&page, nullptr, nullptr, &params->aptm, 0));
    }
    QXDBandImageParams band16{};
    ASSERT_EQ(1, CreateBandImage16(&band16, {0, 0, width, height}, -1));
    ASSERT_EQ(0, filter.DoWMAM(&page, &band16, params.get(), {width, height}));
    const Planes expected = Planes16(band16);
    DeleteBandImage(&page);
    DeleteBandImage(&band16);

    const sim::ReceivedPrint4k print = LatestPrint(p);
    ASSERT_EQ(3u, print.planes.size());
    EXPECT_EQ(width, print.planes[0].width);
    EXPECT_EQ(height, print.planes[0].height);
    EXPECT_EQ(expected, PlanesOf(print));
    if (larger) {
      // Far from the band the page is white, however the filters treat white.
      const std::vector<uint16_t>& blue = print.planes[0].samples;
      // The index is y * 40 + x. Pixels (39,19) and (32,16) both lie outside the 20 by 10 band and
      // so must match, while (2,2) lies inside the band and must differ.
      EXPECT_EQ(blue[19 * 40 + 39], blue[16 * 40 + 32]);
      EXPECT_NE(blue[19 * 40 + 39], blue[2 * 40 + 2]);
    }
    simulator().RemoveDevice(p.serial);
  }
}

TEST_F(QxuaExports4kTest, TheExportsRefuseWhatTheyCannotServe) {
  const Printer s5 = Add(14, "FI");
  const Printer s12 = Add(180, "TW");
  const Printer s13 = Add(181, "TH");
  // Code bits 0 make multipanel a refusal for this printer.
  InfoOf(s12).printerCode01 = 0;  // not multipanel-capable
  const QXAPrinterParams setP = PrinterParams4k(12, 8);
  QXAPrinterParams multipanel = setP;
  multipanel.flags1 |= 0x800;
  multipanel.multipanel = 1;
  // Width 13 makes the odd size that is refused when setting; width 4 is the page too narrow for
  // series 12 when sending.
  QXAPrinterParams odd = PrinterParams4k(13, 8);
  QXAPrinterParams narrow = PrinterParams4k(4, 8);
  QXAImageEffectParams badEffect = EffectParams4k();
  badEffect.printMode = 300;
  QXDIDinfo negative = s5.id;
  // A negative slot must be refused by both exports before any printer is looked up.
  negative.usbNo = -1;
  TestBand band(12, 8);
  struct Case {
    const char* name;
    int32_t result;
    int32_t expected;
  };
  // The media is cleared only when this lambda runs. It is the last element of the array below, so
  // every earlier call there sees the printer's media intact.
  const auto noMedia = [&] {
    InfoOf(s12).mediaType = -1;
    return QXUASendImage(&band.band, &setP, nullptr, &s12.id);
  };
  // Each call runs while the array is built, in the listed order, before any expectation is
  // checked.
  const Case cases[] = {
      {"set: no record", QXUASetPrintParameter(&setP, nullptr, 0, nullptr, nullptr), 201},
      {"set: negative slot", QXUASetPrintParameter(&setP, nullptr, 0, nullptr, &negative), 201},
      {"set: odd size", QXUASetPrintParameter(&odd, nullptr, 0, nullptr, &s5.id), 201},
      {"set: effect record", QXUASetPrintParameter(&setP, &badEffect, 0, nullptr, &s5.id), 201},
      {"set: multipanel not offered", QXUASetPrintParameter(&multipanel, nullptr, 0, nullptr, &s12.id), 201},
      {"set: series 13", QXUASetPrintParameter(&setP, nullptr, 0, nullptr, &s13.id), 1018},
      {"send: negative slot", QXUASendImage(&band.band, &setP, nullptr, &negative), 201},
      {"send: no band", QXUASendImage(nullptr, &setP, nullptr, &s5.id), 201},
      {"send: series 12 without setP", QXUASendImage(&band.band, nullptr, nullptr, &s12.id), 201},
      {"send: series 12 page too narrow", QXUASendImage(&band.band, &narrow, nullptr, &s12.id), 201},
      {"send: effect record", QXUASendImage(&band.band, nullptr, &badEffect, &s5.id), 201},
      {"send: series 13", QXUASendImage(&band.band, &setP, nullptr, &s13.id), 1018},
      {"send: series 12 without media", noMedia(), 201},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.result) << c.name;
  for (const Printer* p : {&s5, &s12, &s13}) {
    // No refused call reached a printer: none had its memory cleared or received a print.
    EXPECT_EQ(0u, p->sim->printRecord().memoryClears + p->sim->printRecord().receivedPrints);
  }
  // The checks below only require each line to be present somewhere in the log, not in any order.
  const std::vector<std::string> lines = LogMessages();
  for (const char* text :
       {"QXUASendImage >> START >>\r\n", "    [piep] NULL\r\n",
        "QXUASendImage Error : CheckParam NG [pIDInfo:", "QXUASendImage Error : CheckParam NG [setP:0]\r\n",
        "QXUASendImage Error : CheckParam NG [printPixel:(4,8)]\r\n",
        "QXUASendImage Error : CheckQXAImageEffectParams NG\r\n",
        "QXUASendImage Error : Not Supported [SeriesID:13]\r\n", "QXUASendImage << END << [Error_NotSupported]\r\n",
        "QXUASendImage(47) Error : mediaType NG\r\n", "QXUASendImage << END << [Error_FuncParamError]\r\n"}) {
    EXPECT_TRUE(HasLine(lines, text)) << text;
  }
}

}  // namespace
}  // namespace qx::testing
