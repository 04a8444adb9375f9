// The second build's model-16 engine: the four queries it answers, through its slots, against the
// simulator's printer of the second build's kind; everything else is the engine base's.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>

#include "engines/dll_func_factory.h"
#include "engines/second/model16_second_test_fixture.h"

namespace qx::testing {
namespace {

using printctl::CDllFunc16;

// gtest builds a fresh fixture, and with it a fresh engine, for each test.
class Engine16Series12Test : public Model16SecondTest {
 protected:
  CDllFunc16 engine16;
};

TEST_F(Engine16Series12Test, CheckPrinterGivesTheConvertedStatus) {
  struct Case {
    std::optional<int32_t> status;  // none: the printer's own (ready)
    int32_t result;
    int32_t printing;
  };
  // Each case sets the simulated error status and expects a result code. Status 1 gives result 0
  // with printerStatus 1, and 510 gives result 0 with printerStatus 0. Statuses 1100 and 2610 come
  // back as 1002 and 1207, and 42 as 1.
  const Case cases[] = {
      {std::nullopt, 0, 0}, {1, 0, 1}, {510, 0, 0}, {1100, 1002, 0}, {2610, 1207, 0}, {42, 1, 0},
  };
  const QXDIDinfo record = AddPrinter16();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status.value_or(-1));
    family16->Update([&](sim::Printer16State& s) { s.errorStatus = c.status; });
    QXDStatusInfo status{};
    // The 9 makes a written 0 visible. printerStatus is compared only when the call succeeds.
    status.printerStatus = 9;
    EXPECT_EQ(c.result, engine16.Func_QXU4CheckPrinter(&status, &record));
    if (c.result == 0) {
      EXPECT_EQ(c.printing, status.printerStatus);
    }
  }
}

TEST_F(Engine16Series12Test, PaperFlagIsRaisedOnlyAtExactlyNoSheets) {
  struct Case {
    int32_t sheets;
    int32_t state;  // kUntouched: the caller's value is kept
  };
  // The pattern tells a restState left as the caller set it from one the engine wrote.
  constexpr int32_t kUntouched = 0x5A5A;
  // The full build would call -1 empty too, and read 250 as 200.
  const Case cases[] = {{3, kUntouched}, {0, 1}, {-1, kUntouched}, {250, kUntouched}};
  const QXDIDinfo record = AddPrinter16();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheets);
    family16->Update([&](sim::Printer16State& s) { s.sheetsLeft = c.sheets; });
    QX4PaperRemain paper{};
    paper.restState = kUntouched;
    ASSERT_EQ(0, engine16.Func_QXU4CheckPaperRemain(&paper, &record));
    // restSheet takes the printer's count cut to 16 bits, so -1 reads as 0xFFFF.
    EXPECT_EQ(static_cast<uint16_t>(c.sheets), paper.restSheet);
    EXPECT_EQ(c.state, paper.restState);
  }
}

TEST_F(Engine16Series12Test, MediaAndIdentificationComeFromThePrinter) {
  QXDIDinfo record = AddPrinter16([](sim::Printer16State& s) { s.mediaNumber = 0x21; });
  // The caller's 7s show that all three fields are written: the printer's media number goes into
  // both mediaType and mediaCode, and reserved is set to 0.
  QX4MediaInfo media{7, 7, 7};
  EXPECT_EQ(0, engine16.Func_QXU4GetMediaType(&media, &record));
  EXPECT_EQ(0x21, media.mediaType);
  EXPECT_EQ(0x21, media.mediaCode);
  EXPECT_EQ(0, media.reserved);
  // The serial and the 99 are set first, so the test can see GetKAIDinfo overwrite them: mediaType
  // with the printer's media number, and all six serial bytes with zeros.
  std::memcpy(record.serialNo, "ABCDEF", 6);
  record.mediaType = 99;
  EXPECT_EQ(0, engine16.GetKAIDinfo(&record, nullptr));
  EXPECT_EQ(0x21, record.mediaType);
  EXPECT_EQ(0, std::memcmp(record.serialNo, "\0\0\0\0\0\0", 6));
}

TEST_F(Engine16Series12Test, APrinterAnsweringShortRepliesIsNotUnderstood) {
  // The replies the full build takes: as long as their text, shorter than this build reads.
  const QXDIDinfo record = AddPrinter16([](sim::Printer16State& s) { s.kind = sim::Printer16Kind::kFullBuild; });
  QXDStatusInfo status{};
  QX4PaperRemain paper{};
  QX4MediaInfo media{7, 7, 7};
  EXPECT_EQ(Error_Something, engine16.Func_QXU4CheckPrinter(&status, &record));
  EXPECT_EQ(Error_Something, engine16.Func_QXU4CheckPaperRemain(&paper, &record));
  EXPECT_EQ(Error_Something, engine16.Func_QXU4GetMediaType(&media, &record));
  // A failed query leaves the caller's record as it was.
  EXPECT_EQ(7, media.mediaType);
}

TEST_F(Engine16Series12Test, QueriesRefuseWhatNamesNoPrinterOfTheModel) {
  struct Case {
    const char* name;
    std::string deviceId;  // empty: the printer's own
    int16_t usbNo;         // -100: the printer's
  };
  const Case cases[] = {
      {"slot 32", "", 32}, {"slot -1", "", -1}, {"another model", "MFG:QX;MODEL:QX1700DW;", -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QXDIDinfo record = AddPrinter16({}, c.deviceId);
    if (c.usbNo != -100) record.usbNo = c.usbNo;
    QXDStatusInfo status{};
    QX4PaperRemain paper{};
    QX4MediaInfo media{};
    EXPECT_EQ(Error_FuncParamError, engine16.Func_QXU4CheckPrinter(&status, &record));
    EXPECT_EQ(Error_FuncParamError, engine16.Func_QXU4CheckPaperRemain(&paper, &record));
    EXPECT_EQ(Error_FuncParamError, engine16.Func_QXU4GetMediaType(&media, &record));
    // No bulk-out transfer means each query refuses the record before anything is sent to the
    // printer.
    EXPECT_TRUE(device16->bulkOutTransfers().empty());
    // Removing the printer lets the next case's AddPrinter16 add it again with its own device ID.
    simulator().RemoveDevice(kSerial16Second);
  }
}

// The factory builds the engine for the model's printer ID, and the base interface reaches the
// slots this engine answers. The other queries give Error_NotSupported, and the unchanged open
// count shows that they never open the device.
TEST_F(Engine16Series12Test, TheFactorysEngineAnswersItsSlotsAndTheBaseEveryOther) {
  const QXDIDinfo record = AddPrinter16();
  const std::unique_ptr<printctl::CDllFunc> engine = printctl::CreateDllFuncObj(CDllFunc16::kPrinterID);
  ASSERT_NE(nullptr, engine);
  printctl::CDllFunc& base = *engine;
  EXPECT_EQ(CDllFunc16::kFamily, base.GetFamily());
  QXDStatusInfo status{};
  EXPECT_EQ(0, base.Func_QXU4CheckPrinter(&status, &record));
  const uint32_t opened = device16->openCount();
  int32_t count = 0;
  QX4FWInfo firmware{};
  QX4PaperRest rest{};
  QX4PrinterParams2 params2{};
  const QXAPrinterParams params = Params16(16, 4);
  CallerBand image(16, 4, 48);
  const QXAImageEffectParams effect = Effect16();
  EXPECT_EQ(Error_NotSupported, base.Func_QXU4GetTotalPrintCount(&count, &record));
  EXPECT_EQ(Error_NotSupported, base.Func_QXU4GetFWInfo(&firmware, &record));
  EXPECT_EQ(Error_NotSupported, base.Func_QXU4WarningPaperRest(&rest, &record));
  EXPECT_EQ(Error_NotSupported, base.Func_QXU4SetPrintParameter2(&params2, &record));
  EXPECT_EQ(Error_NotSupported,
            base.Func_QXUASendImagePrint(&params, &image.band, &effect, 0, nullptr, 1, &record));
  EXPECT_EQ(opened, device16->openCount());
}

}  // namespace
}  // namespace qx::testing
