// A process of the second build that ends while its own print job still runs ends with its own exit
// code, on each kind of job thread this build has: nothing the thread uses is freed under it by the
// library's unload.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "api/exit_mid_job_test_support.h"
#include "api/printer_search_test_fixture.h"
#include "engines/model16/dll_func16.h"
#include "files.h"
#include "link/device_path_table.h"
#include "module.h"
#include "sim/model16/family16.h"
#include "sim/series4k/family4k.h"
#include "sim/series4k/family4k_models.h"

namespace qx::testing {
namespace {

std::string BuiltSecondLibraryPath() {
  return plat::DirectoryOf(plat::GetProgramPath()) + plat::PlatformLibraryFileName("Pelvant.dll");
}

class SecondExitMidJobTest;

struct SecondExitMidJobCase {
  const char* name;
  // Adds the printer to the fixture's simulator: the record that names it (usbNo -1 when it could not).
  std::function<QXDIDinfo(SecondExitMidJobTest&)> add;
  uint32_t paramsVersion;
  int16_t width;
  int16_t height;
  uint32_t effectVersion;
};

void PrintTo(const SecondExitMidJobCase& c, std::ostream* out) { *out << c.name; }

class SecondExitMidJobTest : public PrinterSearchTest, public ::testing::WithParamInterface<SecondExitMidJobCase> {
 public:
  // The printer's path registered as a search (or a caller that knows the printer) registers it.
  QXDIDinfo Registered(const std::shared_ptr<sim::DeviceFunction>& function, int16_t printerID) {
    QXDIDinfo record{};
    record.usbNo = -1;
    if (!function) return record;
    record.usbNo = static_cast<int16_t>(
        printctl::RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str()));
    record.printerID = printerID;
    return record;
  }
  QXDIDinfo Registered23(const char* serial, int16_t printerID) {
    return Registered(Add23(serial, printerID) ? Function(serial) : nullptr, printerID);
  }
  QXDIDinfo Registered4k(const char* serial, int16_t printerID) {
    const sim::Printer4kModel* model = sim::FindPrinter4kModel(printerID);
    if (model == nullptr) return Registered(nullptr, printerID);
    return Registered(AddPrinter(serial, model->productId, std::make_shared<sim::Family4k>(printerID)),
                      printerID);
  }
  QXDIDinfo Registered16(const char* serial) {
    sim::Printer16State state;
    state.kind = sim::Printer16Kind::kSecondBuild;
    if (simulator().AddDevice({serial, {sim::MakeFunctionSpec16(std::make_shared<sim::Family16>(state))}}) ==
        nullptr) {
      return Registered(nullptr, printctl::CDllFunc16::kPrinterID);
    }
    return Registered(Function(serial), printctl::CDllFunc16::kPrinterID);
  }
};

TEST_P(SecondExitMidJobTest, TheProcessEndsWithItsOwnExitCode) {
  const SecondExitMidJobCase& c = GetParam();
  const QXDIDinfo printer = c.add(*this);
  ASSERT_GE(printer.usbNo, 0);
  const MidJobPrint print{printer.usbNo, printer.printerID, c.paramsVersion, c.width, c.height, c.effectVersion};
  EXPECT_EQ(kOwnExitCode, RunEndingMidJob(MidJobArgs(BuiltSecondLibraryPath(), print)));
}

INSTANTIATE_TEST_SUITE_P(
    EveryJobThread, SecondExitMidJobTest,
    ::testing::Values(
        // The 23-family engines' print thread, whose image effect runs on the imaging threads.
        SecondExitMidJobCase{"R85", [](SecondExitMidJobTest& t) { return t.Registered23("R85S01", 31); }, 103, 1864,
                             1228, 103},
        // Model 16's thread.
        SecondExitMidJobCase{"Model16", [](SecondExitMidJobTest& t) { return t.Registered16("M16S01"); }, 103, 2448,
                             1236, 103},
        // The older series' print thread.
        SecondExitMidJobCase{"Series6", [](SecondExitMidJobTest& t) { return t.Registered4k("LP0016", 16); }, 100,
                             40, 24, 100}),
    [](const ::testing::TestParamInfo<SecondExitMidJobCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qx::testing
