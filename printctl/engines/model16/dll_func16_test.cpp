// Model 16's engine outside a print: its queries on the printer, the identification of the search,
// its layout rows, and the submission's checks before a job is registered.
#include "engines/model16/dll_func16.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engines/engine_test_support.h"
#include "engines/model16/dll_func16_test_fixture.h"
#include "platform/clock.h"
#include "sim/fault.h"

namespace qx::testing {
namespace {

using printctl::CDllFunc16;

// Each case sets the simulated error status and checks the converted result. No status gives 0
// with flag 0, status 1 gives flag 1, and status 500 gives flag 0. Statuses 1100, 2610, 3000 and
// 42 come back as 1002, 1207, 1230 and 1.
TEST_F(Engine16Test, CheckPrinterGivesTheConvertedStatus) {
  struct Case {
    std::optional<int32_t> status;  // none: the printer's own (ready or printing)
    bool printing;
    int32_t result;
    int32_t flag;
  };
  const Case cases[] = {
      {std::nullopt, false, 0, 0}, {1, false, 0, 1}, {500, false, 0, 0}, {1100, false, 1002, 0},
      {2610, false, 1207, 0},      {3000, false, 1230, 0}, {42, false, 1, 0},
  };
  const QXDIDinfo record = AddPrinter16();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status.value_or(-1));
    family16->Update([&](sim::Printer16State& s) { s.errorStatus = c.status; });
    QXDStatusInfo status{};
    // 9 is neither expected flag, so any case returning 0 proves the call wrote the field.
    status.printerStatus = 9;
    EXPECT_EQ(c.result, engine16.Func_QXU4CheckPrinter(&status, &record));
    // The flag is promised only on success; after a converted error the field is not checked.
    if (c.result == 0) {
      EXPECT_EQ(c.flag, status.printerStatus);
    }
  }
}

TEST_F(Engine16Test, QueriesRefuseWhatNamesNoPrinterOfTheModel) {
  const QXDIDinfo good = AddPrinter16();
  CaptureLog();
  struct Case {
    const char* name;
    int16_t usbNo;
    int16_t printerID;
  };
  const Case cases[] = {
      {"slot 32", 32, 25}, {"slot -1", -1, 25}, {"another model", good.usbNo, 2100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QXDIDinfo record = good;
    record.usbNo = c.usbNo;
    record.printerID = c.printerID;
    QXDStatusInfo status{};
    QX4PaperRemain paper{};
    QX4MediaInfo media{};
    int32_t count = 0;
    uint8_t firmware[256];
    EXPECT_EQ(Error_FuncParamError, engine16.Func_QXU4CheckPrinter(&status, &record));
    EXPECT_EQ(Error_FuncParamError, engine16.Func_QXU4CheckPaperRemain(&paper, &record));
    EXPECT_EQ(Error_FuncParamError, engine16.Func_QXU4GetMediaType(&media, &record));
    EXPECT_EQ(Error_FuncParamError, engine16.Func_QXU4GetTotalPrintCount(&count, &record));
    EXPECT_EQ(Error_FuncParamError, engine16.Func_QXU16GetFWInfo(firmware, &record));
  }
  // Both lines must appear in the captured log. The slot-32 case names the bound 31, and at least
  // one other case logs the CheckIdInfo line.
  EXPECT_TRUE(Logged("QXU4CheckPrinter(CDllFunc16) Error : usbNo > MAX_USBPRINTERNO [usbNo:32, MAX:31]\r\n"));
  EXPECT_TRUE(Logged("QXU4CheckPrinter(CDllFunc16) Error : CheckIdInfo NG\r\n"));
  // None of the refused queries wrote anything to the printer's bulk-out endpoint.
  EXPECT_TRUE(device->bulkOutTransfers().empty());
}

TEST_F(Engine16Test, PaperRemainRaisesTheFlagOnlyWhenEmpty) {
  struct Case {
    int32_t sheets;
    int32_t state;  // kUntouched: the caller's value is kept
  };
  // 0x5A5A is a marker, so finding it afterwards proves restState was left alone. Only 0 and -1
  // sheets raise the state to 1.
  constexpr int32_t kUntouched = 0x5A5A;
  const Case cases[] = {{3, kUntouched}, {1, kUntouched}, {0, 1}, {-1, 1}};
  const QXDIDinfo record = AddPrinter16();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheets);
    family16->Update([&](sim::Printer16State& s) { s.sheetsLeft = c.sheets; });
    QX4PaperRemain paper{};
    paper.restState = kUntouched;
    ASSERT_EQ(0, engine16.Func_QXU4CheckPaperRemain(&paper, &record));
    // The sheet count arrives through a uint16_t cast, so -1 sheets reads back as 65535.
    EXPECT_EQ(static_cast<uint16_t>(c.sheets), paper.restSheet);
    EXPECT_EQ(c.state, paper.restState);
  }
}

TEST_F(Engine16Test, CounterMediaAndFirmwareComeFromThePrinter) {
  const std::string firmware(255, 'V');
  const QXDIDinfo record = AddPrinter16([&](sim::Printer16State& s) {
    s.lifeCounter = 123456;
    s.mediaNumber = 0x21;
    s.firmware = firmware;
  });
  int32_t count = 0;
  EXPECT_EQ(0, engine16.Func_QXU4GetTotalPrintCount(&count, &record));
  EXPECT_EQ(123456, count);
  // Every field starts at 7, so the zero in reserved can only come from the call clearing it.
  QX4MediaInfo media{7, 7, 7};
  EXPECT_EQ(0, engine16.Func_QXU4GetMediaType(&media, &record));
  EXPECT_EQ(0x21, media.mediaType);
  EXPECT_EQ(0x21, media.mediaCode);
  EXPECT_EQ(0, media.reserved);
  char text[256];
  // Filling with 'x' means std::string(text) ends only where the call put a terminator, after the
  // 255 firmware characters.
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(0, engine16.Func_QXU16GetFWInfo(text, &record));
  EXPECT_EQ(firmware, std::string(text));
}

TEST_F(Engine16Test, IdentificationFillsTheMediaAndClearsTheSerial) {
  QXDIDinfo record = AddPrinter16([](sim::Printer16State& s) { s.mediaNumber = 3; });
  // The serial and media type are dirtied first, so the zeros and the 3 afterwards can only come
  // from the call.
  std::memcpy(record.serialNo, "ABCDEF", 6);
  record.mediaType = 99;
  EXPECT_EQ(0, engine16.GetKAIDinfo(&record, nullptr));
  EXPECT_EQ(3, record.mediaType);
  EXPECT_EQ(0, std::memcmp(record.serialNo, "\0\0\0\0\0\0", 6));

  // A printer that does not answer leaves neither its serial nor a stale media type.
  device->InjectFault(sim::Fault{sim::FaultKind::FailedTransfer, sim::kOnRead});
  std::memcpy(record.serialNo, "ABCDEF", 6);
  record.mediaType = 99;
  EXPECT_NE(0, engine16.GetKAIDinfo(&record, nullptr));
  EXPECT_EQ(0, record.mediaType);
  EXPECT_EQ(0, std::memcmp(record.serialNo, "\0\0\0\0\0\0", 6));
  // -3 names no slot, so the call is refused as a parameter error before any transfer is tried.
  record.usbNo = -3;
  EXPECT_EQ(Error_FuncParamError, engine16.GetKAIDinfo(&record, nullptr));
}

TEST(Engine16Layout, RowsAreFoundByCodeAndImageSize) {
  struct Case {
    int16_t multiCut;
    int16_t width, height;
    uint32_t flags1;
    int16_t sheetHeight;  // 0: no row
  };
  // A row is found by code and image height, and only when bit 0x20 of flags1 is set. The cleared
  // bit, 'B' at height 1536 and code 'C' all find none. Doubling the height doubles the sheet:
  // 2502 becomes 5004 for 'A', and 3768 becomes 7536 for 'B'.
  const Case cases[] = {
      {'A', 2448, 1236, 0x20, 2502}, {'A', 2448, 2472, 0x20, 5004}, {'B', 2448, 1236, 0x20, 3768},
      {'B', 2448, 2472, 0x20, 7536}, {'A', 2448, 1536, 0x20, 3102}, {'A', 2448, 3672, 0x20, 7404},
      {'A', 2448, 1236, 0x00, 0},    {'B', 2448, 1536, 0x20, 0},    {'C', 2448, 1236, 0x20, 0},
  };
  CDllFunc16 engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<char>(c.multiCut) << " " << c.height);
    QXAPrinterParams params = PrinterParams(214, c.width, c.height);
    params.multiCut = c.multiCut;
    params.flags1 = c.flags1;
    const printctl::LayoutRow* row = engine.GetLayoutInfo(&params);
    if (c.sheetHeight == 0) {
      EXPECT_EQ(nullptr, row);
    } else {
      ASSERT_NE(nullptr, row);
      EXPECT_EQ(c.sheetHeight, row->sheetSize[1]);
    }
  }
}

TEST(Engine16Layout, AnIncompleteSheetTakesTheRowOfItsImagesOrNone) {
  struct Case {
    const char* name;
    int16_t multiCut;
    int16_t height;
    int32_t images;
    int16_t sheetHeight;  // 0: the layout is dropped
    int16_t multiCutAfter;
  };
  // A three-up sheet holding two images takes the two-up sheet heights, 2502 or 5004, but keeps
  // code 'B'. With one image, either code drops its row and clears multiCut to 0. Full sheets keep
  // their own row.
  const Case cases[] = {
      {"three-up after two", 'B', 1236, 2, 2502, 'B'},
      {"three-up after two, fine", 'B', 2472, 2, 5004, 'B'},
      {"three-up after one", 'B', 1236, 1, 0, 0},
      {"two-up after one", 'A', 1536, 1, 0, 0},
      {"two-up full", 'A', 1536, 2, 3102, 'A'},
      {"three-up full", 'B', 1236, 3, 3768, 'B'},
  };
  CDllFunc16 engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    printctl::PrintJobContext context;
    context.params = PrinterParams(214, 2448, c.height);
    context.params.multiCut = c.multiCut;
    context.params.flags1 = 0x20;
    context.layoutRow = engine.GetLayoutInfo(&context.params);
    ASSERT_NE(nullptr, context.layoutRow);
    // position is the number of images placed so far. AdjustLayout weighs it against the row found
    // at the line above.
    context.position = c.images;
    engine.AdjustLayout(&context);
    if (c.sheetHeight == 0) {
      EXPECT_EQ(nullptr, context.layoutRow);
    } else {
      ASSERT_NE(nullptr, context.layoutRow);
      EXPECT_EQ(c.sheetHeight, context.layoutRow->sheetSize[1]);
    }
    EXPECT_EQ(c.multiCutAfter, context.params.multiCut);
  }
}

TEST_F(Engine16Test, SubmissionsNamingNoJobOrPrinterAreRefusedUntouched) {
  const QXDIDinfo good = AddPrinter16();
  struct Case {
    const char* name;
    int16_t usbNo;
    int32_t nJid;
  };
  // -1 fails the job-number check because the cast to uint32_t makes it 4294967295, above 0xFFFF.
  // 65536 is the first number past that limit. The negative slots and slot 32 fail IsUsbNo.
  const Case cases[] = {
      {"job 65536", good.usbNo, 65536}, {"job -1", good.usbNo, -1}, {"slot -1", -1, 1}, {"slot -32", -32, 1},
      {"slot 32", 32, 1},
  };
  CallerBand image(16, 4, 48);
  const QXAPrinterParams params = PrinterParams(214, 16, 4);
  const QXAImageEffectParams effect = DefaultEffect(104);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QXDIDinfo record = good;
    record.usbNo = c.usbNo;
    // The clock is read around the call, so a refusal that first waited on an open would exceed
    // the 20 s bound.
    const uint32_t start = plat::GetTickCount();
    EXPECT_EQ(Error_FuncParamError,
              engine16.Func_QXUASendImagePrint(&params, &image.band, &effect, 0, nullptr, c.nJid, &record));
    // Refused at once, not after an open that waits 30 s for a printer.
    EXPECT_LT(plat::GetTickCount() - start, 20000u);
  }
  // No case opened the port, so each was refused before the free-buffer query.
  EXPECT_EQ(0u, device->openCount());
}

}  // namespace
}  // namespace qx::testing
