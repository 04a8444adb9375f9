// Model 16 through the exports: the search and the identification list it with its media and no
// serial, and the query exports that serve its series reach its engine; the others refuse it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "api/query/query_exports_test_fixture.h"
#include "sim/model16/family16.h"

namespace qx::testing {
namespace {

// Tests model 16 printers through the library's exports. The fixture helper registers a simulated
// Family16 device, and each test then drives the search, connection, identification and query
// exports against it. The search and identification report printer id kModel16 (25), the state's
// media number and an all-zero serial. The queries of its series read the simulated engine.
// Exports outside the series return Error_NotSupported and send nothing to the printer.
constexpr int16_t kModel16 = 25;

class Model16ExportsTest : public QueryExportsTest {
 protected:
  // Builds a Family16 from the given state and registers one device whose single function it
  // serves. It returns the family so a test can update the engine. It returns null when the
  // simulator refuses the device, which the tests catch with ASSERT_TRUE.
  std::shared_ptr<sim::Family16> Add16(const std::string& serial, sim::Printer16State state = {}) {
    auto family = std::make_shared<sim::Family16>(std::move(state));
    sim::DeviceSpec spec;
    spec.serial = serial;
    spec.functions.push_back(sim::MakeFunctionSpec16(family));
    return simulator().AddDevice(std::move(spec)) ? family : nullptr;
  }
};

TEST_F(Model16ExportsTest, TheSearchListsTheModelWithItsMediaAndNoSerial) {
  sim::Printer16State state;
  state.mediaNumber = 14;
  // The device serial "M16A01" never reaches the record. The state's mediaNumber 14 is what the
  // record's mediaType must carry.
  ASSERT_TRUE(Add16("M16A01", state));
  ASSERT_TRUE(Add23("SD2100", 2100));
  // The checks below rely on the listing order: the model 16 printer at usbNo 0 first, then the
  // 2100 unit.
  const Listing listed = Search();
  ASSERT_EQ(Error_NoError, listed.result);
  ASSERT_EQ(2u, listed.records.size());
  const QXDIDinfo& model16 = listed.records[0];
  EXPECT_EQ(0, model16.usbNo);
  EXPECT_EQ(kModel16, model16.printerID);
  EXPECT_EQ(std::string(6, '\0'), SerialOf(model16));
  EXPECT_EQ(14, model16.mediaType);
  EXPECT_EQ(2100, listed.records[1].printerID);
}

TEST_F(Model16ExportsTest, APrinterThatDoesNotAnswerIsStillListed) {
  ASSERT_TRUE(Add16("M16A01"));
  // A failed read makes the printer's information query fail. Marking slot 0 first lets the test
  // see whether the search overwrote the stored information.
  Function("M16A01")->InjectFault(sim::Fault{sim::FaultKind::FailedTransfer, sim::kOnRead});
  MarkStoredInfo(0);
  const Listing listed = Search();
  ASSERT_EQ(Error_NoError, listed.result);
  ASSERT_EQ(1u, listed.records.size());
  EXPECT_EQ(kModel16, listed.records[0].printerID);
  // The media stays 0 because nothing was read from the printer.
  EXPECT_EQ(0, listed.records[0].mediaType);
  // What a printer did not answer is not stored as its information.
  EXPECT_TRUE(IsMarked(0));
}

TEST_F(Model16ExportsTest, IdentifyingTheConnectionRecordGivesWhatTheSearchGives) {
  sim::Printer16State state;
  state.mediaNumber = 5;
  ASSERT_TRUE(Add16("M16A01", state));
  Listing listed = Connect();
  ASSERT_EQ(Error_NoError, listed.result);
  ASSERT_EQ(1u, listed.records.size());
  // Before identification the connection record carries printer id 0.
  EXPECT_EQ(0, listed.records[0].printerID);
  // The serial and media are overwritten with junk so the next call must rewrite them, not keep
  // them.
  std::memcpy(listed.records[0].serialNo, "STALE!", 6);
  listed.records[0].mediaType = 77;
  EXPECT_EQ(Error_NoError, QXU4GetQXDIDinfo(listed.records.data(), 1));
  EXPECT_EQ(kModel16, listed.records[0].printerID);
  EXPECT_EQ(5, listed.records[0].mediaType);
  EXPECT_EQ(std::string(6, '\0'), SerialOf(listed.records[0]));
}

TEST_F(Model16ExportsTest, TheQueriesOfItsSeriesReachItsEngine) {
  sim::Printer16State state;
  state.mediaNumber = 9;
  // With sheetsLeft 0 the paper query must give restSheet 0 and restState 1.
  state.sheetsLeft = 0;
  state.lifeCounter = 777;
  state.firmware = "QX16 V2.10";
  state.errorStatus = 1;
  ASSERT_TRUE(Add16("M16A01", state));
  // The printer can only be found by the all-zero serial, since the search reports no serial for
  // this model.
  const QXDIDinfo record = Found(std::string(6, '\0'));
  ASSERT_EQ(kModel16, record.printerID);

  QXDStatusInfo status{};
  EXPECT_EQ(Error_NoError, QXU4CheckPrinter(&status, &record));
  EXPECT_EQ(1, status.printerStatus);
  QX4PaperRemain paper{};
  EXPECT_EQ(Error_NoError, QXU4CheckPaperRemain(&paper, &record));
  EXPECT_EQ(0, paper.restSheet);
  EXPECT_EQ(1, paper.restState);
  int32_t count = 0;
  EXPECT_EQ(Error_NoError, QXU4GetTotalPrintCount(&count, &record));
  EXPECT_EQ(777, count);
  QX4MediaInfo media{};
  EXPECT_EQ(Error_NoError, QXU4GetMediaType(&media, &record));
  EXPECT_EQ(9, media.mediaType);
  EXPECT_EQ(9, media.mediaCode);
  char firmware[QX16_FW_INFO_SIZE];
  // Prefilling with 'x' means the string comparison passes only if the export wrote a terminator
  // after "QX16 V2.10".
  std::memset(firmware, 'x', sizeof firmware);
  EXPECT_EQ(Error_NoError, QXU16GetFWInfo(firmware, &record));
  EXPECT_EQ(std::string("QX16 V2.10"), std::string(firmware));
  // Nothing is held for a sheet: nothing to print or give up.
  EXPECT_EQ(Error_NoError, QXU3PrintOutorClear(1, &record));

  // A printer error comes back as its code.
  Function("M16A01")->WithFamily([](sim::Family& f) {
    // WithFamily hands over the base Family. The cast holds because Add16 registered a Family16.
    static_cast<sim::Family16&>(f).Update([](sim::Printer16State& s) { s.errorStatus = 1600; });
  });
  // An errorStatus of 1600 makes the status export return 1000 instead of Error_NoError.
  EXPECT_EQ(1000, QXU4CheckPrinter(&status, &record));
}

TEST_F(Model16ExportsTest, ExportsOutsideItsSeriesRefuseIt) {
  ASSERT_TRUE(Add16("M16A01"));
  const QXDIDinfo record = Found(std::string(6, '\0'));
  ASSERT_EQ(kModel16, record.printerID);
  // The bulk-out count taken here shows that none of the refusals below sent anything to the
  // printer.
  const size_t before = Function("M16A01")->bulkOutTransfers().size();
  int32_t count = 0;
  EXPECT_EQ(Error_NotSupported, QXU4GetTotalPrintCount2(&count, &record));
  QX4FWInfo fw{};
  EXPECT_EQ(Error_NotSupported, QXU4GetFWInfo(&fw, &record));
  EXPECT_EQ(Error_NotSupported, QXU4InkSkip(&record));
  EXPECT_EQ(before, Function("M16A01")->bulkOutTransfers().size());
  // And its own export refuses every other model.
  char firmware[QX16_FW_INFO_SIZE];
  // Same slot with printer id 2100, so the refusal comes from the id alone.
  const QXDIDinfo other = Record(record.usbNo, 2100);
  EXPECT_EQ(Error_NotSupported, QXU16GetFWInfo(firmware, &other));
}

}  // namespace
}  // namespace qx::testing
