// The oldest series' printer and information exports end to end on the simulator: the checks before
// the printer is opened, the settled status, the commands and the reads until stable.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "api/oldest/qxux_exports_test_fixture.h"
#include "api/oldest/qxux_page_settings.h"

// The parameter records of the cases name only the leading fields they set; the rest are zero.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace qx::testing {
namespace {

using sim::OldestStatus;

// A status the check reports as 102.
const OldestStatus kPrinting{3, 0, 'P', 'Y'};

TEST_F(QxuxExportsTest, CheckPrinterReportsTheSettledStatus) {
  std::shared_ptr<sim::FamilyOldest> printer;
  const QXDIDinfo id = AddOldest(3, &printer);
  ASSERT_EQ(3, id.printerID);
  struct Case {
    const char* name;
    OldestStatus status;
    int32_t result;
  };
  const Case cases[] = {
      {"idle", {}, 0},
      {"stopped", {3, 0, 'P', '2'}, 103},
      {"printing", kPrinting, 102},
      {"paper out", {3, 2, 0x92, 2}, 1002},
      {"ribbon", {3, 2, 0x91, 2}, 1001},
  };
  // Each status is set before the check, which returns the settled status: idle 0, stopped 103,
  // paper out 1002, ribbon 1001.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    printer->SetStatus(c.status);
    EXPECT_EQ(c.result, QXUXCheckPrinter(&id));
  }
}

// Nine flaps settle within the retries and give 0; 100000 outlast the 100 tries, and each export
// then gives 1.
TEST_F(QxuxExportsTest, SettledStatusReadsWaitOutAFlappingPrinter) {
  std::shared_ptr<sim::FamilyOldest> printer;
  const QXDIDinfo id = AddOldest(6, &printer);
  struct Case {
    const char* name;
    uint32_t flaps;
    int32_t check;
    int32_t memoryClear;
  };
  const Case cases[] = {
      {"stable", 0, 0, 0},
      {"flapping, then settled", 9, 0, 0},
      {"never stable", 100000, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flapping is set again before each export, so each call starts from the same count.
    printer->SetFlapping(kPrinting, c.flaps);
    EXPECT_EQ(c.check, QXUXCheckPrinter(&id));
    printer->SetFlapping(kPrinting, c.flaps);
    EXPECT_EQ(c.memoryClear, QXUXMemoryClear(&id));
    int32_t count = -1;
    printer->SetFlapping(kPrinting, c.flaps);
    EXPECT_EQ(c.check, QXUXGetTotalPrintCount(&count, &id));
  }
  printer->SetFlapping(kPrinting, 0);
}

TEST_F(QxuxExportsTest, RefusalsComeBeforeThePrinterIsAsked) {
  std::shared_ptr<sim::FamilyOldest> printer;
  const QXDIDinfo id3 = AddOldest(3, &printer);
  const QXDIDinfo id2 = AddOldest(2);
  const QXDIDinfo id5 = AddOldest(5);
  QXDIDinfo badSlot = id3;
  // Slots 32 and -1 fail the slot check and give 1000.
  badSlot.usbNo = 32;
  QXDIDinfo negative = id3;
  negative.usbNo = -1;
  const QXDIDinfo other = Record(id3.usbNo, 180);   // a printer of another series
  const QXDIDinfo wrong = Record(id3.usbNo, 4);     // the slot holds printer 3
  QXXPrinterParams params{};
  QXXPaperRest rest{};
  int32_t count = 0;
  QXXPrinterNumber number{};
  QXXMediaIcInfo media{};
  QXXFWInfo fw{};
  struct Case {
    const char* name;
    std::function<int32_t()> call;
    int32_t result;
  };
  const std::vector<Case> cases = {
      {"check null", [&] { return QXUXCheckPrinter(nullptr); }, 1000},
      {"check slot", [&] { return QXUXCheckPrinter(&badSlot); }, 1000},
      {"check negative slot", [&] { return QXUXCheckPrinter(&negative); }, 1000},
      {"check other series", [&] { return QXUXCheckPrinter(&other); }, 1018},
      {"check wrong printer", [&] { return QXUXCheckPrinter(&wrong); }, 1000},
      {"parameters null", [&] { return QXUXSetPrintParameter(nullptr, &id3); }, 1000},
      {"parameters null id", [&] { return QXUXSetPrintParameter(&params, nullptr); }, 1000},
      {"print-out on printer 5", [&] { return QXUXPrintOut(&id5); }, 1018},
      {"print-out null", [&] { return QXUXPrintOut(nullptr); }, 1000},
      {"memory clear null", [&] { return QXUXMemoryClear(nullptr); }, 1000},
      {"paper null", [&] { return QXUXWarningPaperRest(nullptr, &id3); }, 1000},
      {"paper on printer 5", [&] { return QXUXWarningPaperRest(&rest, &id5); }, 1018},
      {"counter null", [&] { return QXUXGetTotalPrintCount(nullptr, &id3); }, 1000},
      {"counter null id", [&] { return QXUXGetTotalPrintCount(&count, nullptr); }, 1000},
      {"set number on printer 2", [&] { return QXUXSetPrinterNumber(&number, &id2); }, 1018},
      {"get number on printer 5", [&] { return QXUXGetPrinterNumber(&number, &id5); }, 1018},
      {"number null", [&] { return QXUXGetPrinterNumber(nullptr, &id3); }, 1000},
      {"media on printer 2", [&] { return QXUXGetMediaIcInfo(&media, &id2); }, 1018},
      {"media null", [&] { return QXUXGetMediaIcInfo(nullptr, &id3); }, 1000},
      {"firmware on printer 2", [&] { return QXUXGetFWInfo(&fw, &id2); }, 1018},
      {"firmware null", [&] { return QXUXGetFWInfo(nullptr, &id3); }, 1000},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.call()) << c.name;
  // Only the mismatch opened the printer; none sent it a command.
  EXPECT_TRUE(printer->state().pages.empty());
  EXPECT_EQ(0u, printer->refused());
}

TEST_F(QxuxExportsTest, PaperWarningLevelsFollowThePrinter) {
  const QXDIDinfo id1 = AddOldest(1);
  const QXDIDinfo id4 = AddOldest(4);
  struct Case {
    const QXDIDinfo* id;
    int16_t level;
    int32_t result;
    int32_t saved;
  };
  // Printer 1 takes levels up to 15 and printer 4 up to 20; one more gives 1000 and leaves the
  // printer's preset -1. Level 20 reaches printer 4 as 4, since 0x14 is cut to its low four bits.
  const Case cases[] = {
      {&id1, 15, 0, 15}, {&id1, 16, 1000, -1}, {&id1, -1, 0, -1}, {&id4, 20, 0, 4}, {&id4, 21, 1000, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id->printerID) + " level " + std::to_string(c.level));
    // The printer's state is reset in each case, so the saved level and the remaining sheets seen
    // belong to that case alone.
    families_[c.id->printerID]->Update([](sim::OldestPrinterState& s) {
      s.warningLevel = -1;
      s.restSheet = 321;
      s.restState = 1;
    });
    QXXPaperRest rest{c.level, 0, 0};
    EXPECT_EQ(c.result, QXUXWarningPaperRest(&rest, c.id));
    EXPECT_EQ(c.saved, families_[c.id->printerID]->state().warningLevel);  // only the low 4 bits travel
    // The rest fields are written only on success; a refusal leaves the zeros the case started
    // with.
    EXPECT_EQ(c.result == 0 ? 321 : 0, rest.restSheet);
    EXPECT_EQ(c.result == 0 ? 1 : 0, rest.restState);
  }
}

TEST_F(QxuxExportsTest, InformationIsReadFromThePrinter) {
  std::shared_ptr<sim::FamilyOldest> printer;
  const QXDIDinfo id = AddOldest(1, &printer);
  // The simulator supplies the counter and the media value that the reads below must return.
  printer->Update([](sim::OldestPrinterState& s) {
    s.totalCount = 4321;
    s.mediaIc = 0x42;
  });
  int32_t count = 0;
  EXPECT_EQ(0, QXUXGetTotalPrintCount(&count, &id));
  EXPECT_EQ(4321, count);

  const QXXPrinterNumber number = {{'N', 'O', '-', '0', '0', '0', '0', '0', '4', '2'}};
  EXPECT_EQ(0, QXUXSetPrinterNumber(&number, &id));
  QXXPrinterNumber read{};
  EXPECT_EQ(0, QXUXGetPrinterNumber(&read, &id));
  // The ten bytes written come back unchanged.
  EXPECT_EQ(0, std::memcmp(number.number, read.number, 10));

  QXXMediaIcInfo media{};
  EXPECT_EQ(0, QXUXGetMediaIcInfo(&media, &id));
  EXPECT_EQ(0x42, media.mediaIc);

  QXXFWInfo fw{};
  EXPECT_EQ(0, QXUXGetFWInfo(&fw, &id));
  // The firmware text is read as 15 bytes, with no terminator.
  EXPECT_EQ("1.00A2.00B3.00C", std::string(fw.version_info1, 15));

  // A printer that never settles leaves the caller's record alone; printer 1 is read without waiting
  // for its unasked status.
  std::shared_ptr<sim::FamilyOldest> printer3;
  const QXDIDinfo id3 = AddOldest(3, &printer3);
  printer->SetFlapping(kPrinting, 100000);
  printer3->SetFlapping(kPrinting, 100000);
  QXXFWInfo untouched;
  std::memset(&untouched, 'x', sizeof untouched);
  // Printer 3 waits for a settled status that never comes and returns 1, and the record keeps its
  // 'x' bytes.
  EXPECT_EQ(1, QXUXGetFWInfo(&untouched, &id3));
  EXPECT_EQ(std::string(15, 'x'), std::string(untouched.version_info1, 15));
  // Printer 1 skips the unsolicited status read, so its flapping does not stop the read.
  EXPECT_EQ(0, QXUXGetFWInfo(&untouched, &id));
  printer->SetFlapping(kPrinting, 0);
  printer3->SetFlapping(kPrinting, 0);
}

TEST_F(QxuxExportsTest, ParametersGoToThePrinterAndThePageIsSaved) {
  const QXDIDinfo id1 = AddOldest(1);
  const QXDIDinfo id5 = AddOldest(5);
  QXXPrinterParams params{0x01, 0, {1200, 1800}, 1, 2};
  EXPECT_EQ(0, QXUXSetPrintParameter(&params, &id1));
  const auto pages1 = families_[1]->state().pages;
  ASSERT_EQ(4u, pages1.size());  // three pages and the linear tables
  EXPECT_EQ(0x21, pages1[1][0]);
  EXPECT_EQ(2, pages1[1][26]);
  std::vector<uint8_t> tables(768);
  for (size_t i = 0; i < tables.size(); ++i) tables[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(tables, pages1[3]);
  // The saved settings keep both pixel sizes and the fourth field of the parameters.
  EXPECT_EQ((printctl::QxuxPageSettings{1200, 1800, 1}), printctl::LoadQxuxPageSettings());

  params.printPixel[1] = 3200;
  EXPECT_EQ(0, QXUXSetPrintParameter(&params, &id5));
  const auto pages5 = families_[5]->state().pages;
  ASSERT_EQ(3u, pages5.size());  // turn, size and mode; copies go by ESC N
  EXPECT_EQ((std::vector<uint8_t>{0x1B, 'Z', 'F', 0x40}), std::vector<uint8_t>(pages5[0].begin(), pages5[0].begin() + 4));

  // 256 in the fifth field makes the call give 1000.
  QXXPrinterParams invalid{0x01, 0, {10, 10}, 0, 256};
  EXPECT_EQ(1000, QXUXSetPrintParameter(&invalid, &id1));
  // Saved before the printer is opened, as the synchronous print reads them.
  EXPECT_EQ((printctl::QxuxPageSettings{10, 10, 0}), printctl::LoadQxuxPageSettings());
}

TEST_F(QxuxExportsTest, PrintOutAndMemoryClearNeedASettledPrinter) {
  std::shared_ptr<sim::FamilyOldest> printer;
  const QXDIDinfo id = AddOldest(3, &printer);
  EXPECT_EQ(0, QXUXPrintOut(&id));
  EXPECT_EQ(0, QXUXMemoryClear(&id));
  // This status makes both commands give 1008, and the printer still refuses no command.
  printer->SetStatus({3, 2, 0x92, 9});
  EXPECT_EQ(1008, QXUXPrintOut(&id));
  EXPECT_EQ(1008, QXUXMemoryClear(&id));
  EXPECT_EQ(0u, printer->refused());
}

}  // namespace
}  // namespace qx::testing
