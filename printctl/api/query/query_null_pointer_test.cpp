// Every pointer a query or setting export of the build takes is required: a null one is refused with
// 201 before any printer is asked.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/query/query_exports_test_fixture.h"
#include "profile/build_profile.h"

namespace qx::testing {
namespace {

// One export with its out pointer null when `nullOut`, and `id` as the record.
using NullCall = int32_t (*)(bool nullOut, const QXDIDinfo* id);

// Returns nullptr when `null` is set, else `p` itself. T is deduced from `p`, so a pointer to a
// const input stays const, as the set exports take it.
template <class T>
T* OrNull(bool null, T* p) {
  return null ? nullptr : p;
}

// One row of the export table: its name only labels the trace, and `call` runs the export with the
// out pointer real or null.
struct Export {
  const char* name;
  NullCall call;
  bool hasOut;  // takes a pointer besides pIDInfo
};

// Initial settings the build takes: the full build's sleep setting to 9 minutes, the second build's
// two switches, off and on.
constexpr std::pair<int32_t, int32_t> kSetting =
    printctl::BuildProfile::kIsSecond ? std::pair{0, 128} : std::pair{5, 9};

// Built once on first use and shared by both tests in this file.
const std::vector<Export>& Exports() {
  static const std::vector<Export> exports = {
      {"QXU4CheckPrinter",
       [](bool n, const QXDIDinfo* id) {
         QXDStatusInfo s{};
         // Each lambda owns a zeroed out object on its stack, so a non-null out pointer always
         // points at live storage and only its nullness varies between cases.
         return QXU4CheckPrinter(OrNull(n, &s), id);
       },
       true},
      {"QXU4SetPrintParameter2",
       [](bool n, const QXDIDinfo* id) {
         // Input values for the set export. Only the pointer's nullness is under test, so the
         // values are not checked.
         const QX4PrinterParams2 p{0x7, 0, 1, 1, 1};
         return QXU4SetPrintParameter2(OrNull(n, &p), id);
       },
       true},
      {"QXU4WarningPaperRest",
       [](bool n, const QXDIDinfo* id) {
         QX4PaperRest r{5, 0, 0};
         return QXU4WarningPaperRest(OrNull(n, &r), id);
       },
       true},
      {"QXU4CheckPaperRemain",
       [](bool n, const QXDIDinfo* id) {
         QX4PaperRemain r{};
         return QXU4CheckPaperRemain(OrNull(n, &r), id);
       },
       true},
      {"QXU4GetTotalPrintCount",
       [](bool n, const QXDIDinfo* id) {
         int32_t c = 0;
         return QXU4GetTotalPrintCount(OrNull(n, &c), id);
       },
       true},
      {"QXU4GetFWInfo",
       [](bool n, const QXDIDinfo* id) {
         QX4FWInfo f{};
         return QXU4GetFWInfo(OrNull(n, &f), id);
       },
       true},
      {"QXU4GetMediaType",
       [](bool n, const QXDIDinfo* id) {
         QX4MediaInfo m{};
         return QXU4GetMediaType(OrNull(n, &m), id);
       },
       true},
      {"QXU4GetErrorHistory",
       [](bool n, const QXDIDinfo* id) {
         uint8_t h[QX4_ERROR_HISTORY_SIZE] = {};
         // An array decays to a pointer to its first byte, so OrNull gets a uint8_t pointer for
         // the buffer.
         return QXU4GetErrorHistory(OrNull(n, h), id);
       },
       true},
      {"QXU3PrintOutorClear", [](bool, const QXDIDinfo* id) { return QXU3PrintOutorClear(1, id); }, false},
      {"QXU4CheckInkSkip",
       [](bool n, const QXDIDinfo* id) {
         uint8_t o[QX4_INK_SKIP_SIZE] = {};
         return QXU4CheckInkSkip(OrNull(n, o), id);
       },
       true},
      {"QXU4InkSkip", [](bool, const QXDIDinfo* id) { return QXU4InkSkip(id); }, false},
      {"QXU4PreHeat", [](bool, const QXDIDinfo* id) { return QXU4PreHeat(id); }, false},
      {"QXU4ChangeInitialSetting",
       [](bool n, const QXDIDinfo* id) {
         int32_t changed = 0;
         // kSetting gives each build values it takes, so the only thing wrong in the call is the
         // null pointer.
         return QXU4ChangeInitialSetting(kSetting.first, kSetting.second, OrNull(n, &changed), id);
       },
       true},
      // The full build's exports of the series it alone serves, its job cancel and its print end.
      QX_FULL_BUILD_ONLY(
        {"QXU4PrintJobCancel", [](bool, const QXDIDinfo* id) { return QXU4PrintJobCancel(id); }, false},
        {"QXU4GetTotalPrintCount2",
         [](bool n, const QXDIDinfo* id) {
           int32_t c = 0;
           return QXU4GetTotalPrintCount2(OrNull(n, &c), id);
         },
         true},
        {"QXU4SetPrinterNumber",
         [](bool n, const QXDIDinfo* id) {
           // Ten digit characters for the set call's input record.
           const QX4PrinterNumber p{{'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'}};
           return QXU4SetPrinterNumber(OrNull(n, &p), id);
         },
         true},
        {"QXU4GetPrinterNumber",
         [](bool n, const QXDIDinfo* id) {
           QX4PrinterNumber p{};
           return QXU4GetPrinterNumber(OrNull(n, &p), id);
         },
         true},
        {"QXU4SetContrastTable",
         [](bool n, const QXDIDinfo* id) {
           const uint8_t t[QX4_CONTRAST_TABLE_SIZE] = {};
           return QXU4SetContrastTable(OrNull(n, t), id);
         },
         true},
        {"QXU4GetContrastTable",
         [](bool n, const QXDIDinfo* id) {
           uint8_t t[QX4_CONTRAST_TABLE_SIZE] = {};
           return QXU4GetContrastTable(OrNull(n, t), id);
         },
         true},
        {"QXU4CheckPrintEnd",
         [](bool n, const QXDIDinfo* id) {
           int32_t e = 0;
           return QXU4CheckPrintEnd(0x800000, OrNull(n, &e), id);
         },
         true},
        {"QXU16GetFWInfo",
         [](bool n, const QXDIDinfo* id) {
           uint8_t o[QX16_FW_INFO_SIZE] = {};
           return QXU16GetFWInfo(OrNull(n, o), id);
         },
         true},
        {"QX14CheckPaperRemain",
         [](bool n, const QXDIDinfo* id) {
           QX14PaperRemain r{};
           return QX14CheckPaperRemain(OrNull(n, &r), id);
         },
         true},
        {"QX14GetErrorHistory",
         [](bool n, const QXDIDinfo* id) {
           std::vector<uint8_t> h(QX14_ERROR_HISTORY_SIZE);
           // The heap buffer is passed by its data() pointer, which OrNull replaces with null when
           // asked.
           return QX14GetErrorHistory(OrNull(n, h.data()), id);
         },
         true},
        {"QXU52GetFWInfo",
         [](bool n, const QXDIDinfo* id) {
           QX52FWInfo f{};
           return QXU52GetFWInfo(OrNull(n, &f), id);
         },
         true},
        {"QX52GetErrorHistory",
         [](bool n, const QXDIDinfo* id) {
           std::vector<uint8_t> h(QX52_ERROR_HISTORY_SIZE);
           return QX52GetErrorHistory(OrNull(n, h.data()), id);
         },
         true},
        {"QX4FixImageorPrintOut", [](bool, const QXDIDinfo* id) { return QX4FixImageorPrintOut(1, id); }, false},)
  };
  // The same vector on every call.
  return exports;
}

// Adds one helper to the shared export fixture: a 4-series record made the way this build finds
// such a printer.
class QueryNullPointerTest : public QueryExportsTest {
 protected:
  // A 4-series printer of the controller path: listed by the full build's search, registered at its
  // slot in the second build, whose search lists only the R85 line.
  QXDIDinfo Add4kOfTheBuild(const char* serial) {
    // The second build does not list this printer in a search, so the record comes from
    // Registered4k at that build's product id and printer id.
    if constexpr (printctl::BuildProfile::kIsSecond) return Registered4k(serial, 0x0022, 22);
    // ASSERT_* cannot be used in a function that returns a value, so a failed add is recorded with
    // EXPECT, and the test's usbNo assertions stop the run.
    EXPECT_TRUE(Add4k(serial, 0x0170, 170));
    return Found(serial);
  }
};

TEST_F(QueryNullPointerTest, EveryNullPointerOfEveryExportIsRefusedAndNothingIsSent) {
  // One engine printer and one 4-series printer on the simulator, so each export is tried on both
  // paths.
  ASSERT_TRUE(Add23("UR2140", 2140));
  const QXDIDinfo engineRecord = Found("UR2140");
  const QXDIDinfo record4k = Add4kOfTheBuild("K4K170");
  ASSERT_GE(engineRecord.usbNo, 0);
  ASSERT_GE(record4k.usbNo, 0);
  // Both devices are watched on every call, not only the one the record names.
  const std::vector<std::shared_ptr<sim::DeviceFunction>> devices = {Function("UR2140"), Function("K4K170")};

  struct Case {
    bool nullOut;
    bool nullId;
  };
  // The engine's record and the 4-series printer's: the engines check their pointers too, the
  // controller path only once the port is open.
  for (const Export& e : Exports()) {
    // A null id always runs. Exports with an out pointer add a null out with a real id and both
    // null. No case has both pointers real, so no call is allowed to reach a printer.
    std::vector<Case> cases = {{false, true}};
    if (e.hasOut) cases.insert(cases.end(), {{true, false}, {true, true}});
    for (const Case& c : cases) {
      // Each case runs against both records, so the refusal must come before the route is chosen.
      for (const QXDIDinfo* record : {&engineRecord, &record4k}) {
        SCOPED_TRACE(std::string(e.name) + (c.nullOut ? " out null" : "") + (c.nullId ? " pIDInfo null" : "") +
                     " printer " + std::to_string(record->printerID));
        // Clears both devices so the counts below belong to this call alone.
        for (const auto& device : devices) device->ClearRecord();
        EXPECT_EQ(Error_FuncParamError, e.call(c.nullOut, c.nullId ? nullptr : record));
        // No bulk-out transfer and no open on either device shows the refusal came before any
        // printer was touched.
        for (const auto& device : devices) {
          EXPECT_TRUE(device->bulkOutTransfers().empty());
          EXPECT_EQ(0u, device->openCount());
        }
      }
    }
  }
}

// Checks the refusal's result, that the printer is never opened, and the three log lines it
// writes.
TEST_F(QueryNullPointerTest, CheckPrinterWithoutAStatusRecordIsRefusedAndLogged) {
  ASSERT_TRUE(Add23("UR2140", 2140));
  const QXDIDinfo record = Found("UR2140");
  ASSERT_GE(record.usbNo, 0);
  std::shared_ptr<sim::DeviceFunction> device = Function("UR2140");
  device->ClearRecord();
  // Clears the log so only this call's lines are searched.
  ClearLog();
  EXPECT_EQ(Error_FuncParamError, QXU4CheckPrinter(nullptr, &record));
  EXPECT_EQ(0u, device->openCount());
  const std::vector<std::string> log = LogMessages();
  // True when `text` appears anywhere in any logged line.
  const auto has = [&log](const std::string& text) {
    for (const std::string& line : log) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  };
  // Matched only up to "pIDInfo:" because the record's address printed after it changes from run
  // to run.
  EXPECT_TRUE(has("QXU4CheckPrinter Error : CheckParam NG [pStInfo:0, pIDInfo:"));
  EXPECT_TRUE(has("QXU4CheckPrinter << END << [Error_FuncParamError]"));
  // The leading spaces are part of the expected line.
  EXPECT_TRUE(has("    [pStInfo] NULL"));
}

}  // namespace
}  // namespace qx::testing
