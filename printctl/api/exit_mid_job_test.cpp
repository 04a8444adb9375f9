// A process that ends while its own print job still runs ends with its own exit code, whatever kind
// of thread the job runs on: nothing the job's thread uses is freed under it by the library's unload.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "api/exit_mid_job_test_support.h"
#include "api/printer_search_test_fixture.h"
#include "files.h"
#include "api/built_library_path.h"
#include "sim/model16/family16.h"

namespace qx::testing {
namespace {

struct ExitMidJobCase {
  const char* name;
  const char* serial;
  // Adds the printer to the fixture's simulator; false when it could not.
  std::function<bool(PrinterSearchTest&, const char* serial)> add;
  uint32_t paramsVersion;
  int16_t width;
  int16_t height;
  uint32_t effectVersion;
};

void PrintTo(const ExitMidJobCase& c, std::ostream* out) { *out << c.name; }

class ExitMidJobTest : public PrinterSearchTest, public ::testing::WithParamInterface<ExitMidJobCase> {
 public:
  // The fixture's own helpers, for the cases' table.
  bool AddUnit23(const char* serial, int printerId) { return Add23(serial, printerId) != nullptr; }
  bool AddUnit4k(const char* serial, uint16_t productId, int16_t model) {
    return Add4k(serial, productId, model) != nullptr;
  }
  bool AddModel16(const char* serial) {
    sim::DeviceSpec spec;
    spec.serial = serial;
    spec.functions.push_back(sim::MakeFunctionSpec16(std::make_shared<sim::Family16>(sim::Printer16State{})));
    return simulator().AddDevice(std::move(spec)) != nullptr;
  }
};

TEST_P(ExitMidJobTest, TheProcessEndsWithItsOwnExitCode) {
  const ExitMidJobCase& c = GetParam();
  ASSERT_TRUE(c.add(*this, c.serial));
  const Listing found = Search();
  ASSERT_EQ(1u, found.records.size()) << c.serial;
  const QXDIDinfo printer = found.records[0];
  const MidJobPrint print{printer.usbNo, printer.printerID, c.paramsVersion, c.width, c.height, c.effectVersion};
  EXPECT_EQ(kOwnExitCode, RunEndingMidJob(MidJobArgs(BuiltLibraryPath(), print)));
}

INSTANTIATE_TEST_SUITE_P(
    EveryJobThread, ExitMidJobTest,
    ::testing::Values(
        // The model engines' print thread, whose image effect runs on the imaging threads.
        ExitMidJobCase{"Family23", "S23001", [](PrinterSearchTest& t, const char* s) {
                         return static_cast<ExitMidJobTest&>(t).AddUnit23(s, 2100);
                       }, 100, 1568, 1076, 0},
        ExitMidJobCase{"R85", "R85001", [](PrinterSearchTest& t, const char* s) {
                         return static_cast<ExitMidJobTest&>(t).AddUnit23(s, 31);
                       }, 103, 1864, 1228, 103},
        // Model 16's thread, with the older series' waits.
        ExitMidJobCase{"Model16", "M16P01", [](PrinterSearchTest& t, const char* s) {
                         return static_cast<ExitMidJobTest&>(t).AddModel16(s);
                       }, 214, 2448, 1236, 104},
        // The older series' print thread.
        ExitMidJobCase{"Series4k", "SA0170", [](PrinterSearchTest& t, const char* s) {
                         return static_cast<ExitMidJobTest&>(t).AddUnit4k(s, 0x0170, 170);
                       }, 100, 40, 24, 0}),
    [](const ::testing::TestParamInfo<ExitMidJobCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qx::testing
