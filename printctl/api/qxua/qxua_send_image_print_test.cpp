// QXUASendImagePrint through the exported function: its log lines, and where it sends a job by the
// printer's series.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "api/printer_search_test_fixture.h"
#include "api/qxua/listed_printer23_test_support.h"
#include "engines/engine_test_support.h"
#include "engines/print_job_test_support.h"

namespace qx::testing {
namespace {

// Each test starts with no recorded completions. Teardown expects every job thread to have ended,
// so a job left running fails the test that started it.
class SendImagePrintExportTest : public PrinterSearchTest {
 protected:
  void SetUp() override {
    PrinterSearchTest::SetUp();
    Completions::Clear();
  }
  void TearDown() override {
    EXPECT_TRUE(JobThreadsEnd());
    PrinterSearchTest::TearDown();
  }

  // The match is exact, including the level prefix and the trailing "\r\n".
  bool Logged(const std::string& line) const {
    const std::vector<std::string> lines = LogMessages();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  CallerBand image{40, 20, 120};
  // These print parameters give the same 40x20 page as the image band.
  const QXAPrinterParams print = PrinterParams(100, 40, 20);
};

TEST_F(SendImagePrintExportTest, LogsItsArgumentsAndItsResult) {
  // All pointers are null, so the first check refuses. The END line logs this result as 201, and
  // no sendOnPrn line appears because none is given.
  EXPECT_EQ(Error_FuncParamError, QXUASendImagePrint(nullptr, nullptr, nullptr, 3, nullptr, 7, nullptr));
  const std::vector<std::string> expected = {
      "[I]QXUASendImagePrint >> START >>\r\n",
      "[I]    [setP] NULL\r\n",
      "[I]    [pBandImage] NULL\r\n",
      "[I]    [piep] NULL\r\n",
      "[I]    [memClear] 3\r\n",
      "[I]    [pfncb] 0\r\n",
      "[I]    [nJid] 7\r\n",
      "[I]    [pIDInfo] NULL\r\n",
      "[T]SendImagePrintA Error : CheckParam NG [pBandImage:0, pIDInfo:0, setP:0]\r\n",
      "[E]QXUASendImagePrint << END << [201]\r\n",
  };
  const std::vector<std::string> lines = LogMessages();
  // The ten expected lines are compared in order from the START line, so lines left from earlier
  // calls do not matter.
  const auto start = std::find(lines.begin(), lines.end(), expected.front());
  // This guards the slice below: if START is missing, start equals end and the assertion stops the
  // test.
  ASSERT_GE(lines.end() - start, static_cast<long>(expected.size()));
  EXPECT_EQ(expected, std::vector<std::string>(start, start + static_cast<long>(expected.size())));
}

TEST_F(SendImagePrintExportTest, TheSeriesDecidesWhereTheJobGoes) {
  ASSERT_TRUE(Add23("S23001", kListedPrinter23));
  Listing found = Search();
  ASSERT_EQ(Error_NoError, found.result);
  ASSERT_EQ(1u, found.records.size());
  const QXDIDinfo printer = found.records[0];

  // The engine's own checks apply to a printer of the model engines.
  ClearLog();
  // The CDllFunc23 tag in the refusal line shows that the listed printer's job went to its model
  // engine.
  EXPECT_EQ(Error_FuncParamError, QXUASendImagePrint(&print, &image.band, nullptr, 0, nullptr, 70000, &printer));
  EXPECT_TRUE(Logged("[T]SendImagePrintA(CDllFunc23) Error : JobNo NG [nJid:70000]\r\n"));

  // A series no thread prints on, and a printer of no series, are refused once checked and registered,
  // leaving nothing registered.
  struct Case {
    int16_t printerID;
    const char* line;
  };
  // Printer ids 6 and 39 are used with the listed printer's USB number; the lines expect series 11
  // and -1.
  for (const Case c : {Case{6, "[T]SendImagePrintA Error : Not Supported [SeriesID:11]\r\n"},
                       Case{39, "[T]SendImagePrintA Error : Not Supported [SeriesID:-1]\r\n"}}) {
    QXDIDinfo other = printer;
    other.printerID = c.printerID;
    EXPECT_EQ(Error_NotSupported, QXUASendImagePrint(&print, &image.band, nullptr, 0, nullptr, 1, &other));
    EXPECT_TRUE(Logged(c.line)) << c.printerID;
  }
  // After both refusals, the printer's job table shows nothing registered.
  EXPECT_EQ(0, printctl::GetQxddat()->PrintJobTable[printer.usbNo].registered);

  // An accepted job's result comes through the callback.
  ClearLog();
  // The call answers 0 at once. The job's own result comes later through the callback, carrying
  // job id 5 and the printer's usbNo.
  ASSERT_EQ(Error_NoError, QXUASendImagePrint(&print, &image.band, nullptr, 0, &Completions::Callback, 5, &printer));
  EXPECT_TRUE(Logged("[E]QXUASendImagePrint << END << [0]\r\n"));
  ASSERT_TRUE(Completions::WaitFor(1));
  EXPECT_EQ(5, Completions::Jobs().at(0).jobId);
  EXPECT_EQ(printer.usbNo, Completions::Jobs().at(0).usbNo);
}

}  // namespace
}  // namespace qx::testing
