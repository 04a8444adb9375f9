// A process that ends while its own print job still runs ends with its own exit code, whatever kind
// of thread the job runs on: nothing the job's thread uses is freed under it by the library's unload.
// Nor is anything freed under a thread still inside an export when another thread ends the process.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "api/built_library_path.h"
#include "api/exit_mid_job_test_support.h"
#include "api/printer_search_test_fixture.h"
#include "profile/build_profile.h"
#include "engines/model16/dll_func16.h"
#include "platform/files.h"
#include "sim/family23/family23.h"
#include "sim/model16/family16.h"
#include "sim/series4k/family4k.h"
#include "sim/series4k/family4k_models.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {
namespace {

class ExitMidJobTest;

struct ExitMidJobCase {
  const char* name;
  // Adds the printer to the fixture's simulator: the record that names it (usbNo -1 when it could not).
  std::function<QXDIDinfo(ExitMidJobTest&)> add;
  uint32_t paramsVersion;
  int16_t width;
  int16_t height;
  uint32_t effectVersion;
};

void PrintTo(const ExitMidJobCase& c, std::ostream* out) { *out << c.name; }

class ExitMidJobTest : public PrinterSearchTest, public ::testing::WithParamInterface<ExitMidJobCase> {
 public:
  static QXDIDinfo NotAdded() {
    QXDIDinfo record{};
    record.usbNo = -1;
    return record;
  }
  // The one printer the search lists.
  static QXDIDinfo Listed() {
    const Listing found = Search();
    EXPECT_EQ(1u, found.records.size());
    return found.records.size() == 1 ? found.records[0] : NotAdded();
  }
  // A printer the build's search does not list, at its slot as a search (or a caller that knows the
  // printer) registers it.
  QXDIDinfo Registered(bool added, const char* serial, int16_t printerID) const {
    return added ? Record(RegisteredSlot(serial), printerID) : NotAdded();
  }
  QXDIDinfo Listed23(const char* serial, int printerId) { return Add23(serial, printerId) ? Listed() : NotAdded(); }
  QXDIDinfo Listed4k(const char* serial, uint16_t productId, int16_t model) {
    return Add4k(serial, productId, model) ? Listed() : NotAdded();
  }
  QXDIDinfo Registered23(const char* serial, int16_t printerID) {
    return Registered(Add23(serial, printerID) != nullptr, serial, printerID);
  }
  QXDIDinfo RegisteredModel4k(const char* serial, int16_t printerID) {
    const sim::Printer4kModel* model = sim::FindPrinter4kModel(printerID);
    if (model == nullptr) return NotAdded();
    return Registered(AddPrinter(serial, model->productId, std::make_shared<sim::Family4k>(printerID)) != nullptr,
                      serial, printerID);
  }
  bool AddModel16(const char* serial, const sim::Printer16State& state) {
    return simulator().AddDevice({serial, {sim::MakeFunctionSpec16(std::make_shared<sim::Family16>(state))}}) !=
           nullptr;
  }
  QXDIDinfo Listed16(const char* serial) { return AddModel16(serial, sim::Printer16State{}) ? Listed() : NotAdded(); }
  QXDIDinfo Registered16(const char* serial) {
    sim::Printer16State state;
    state.kind = sim::Printer16Kind::kSecondBuild;
    return Registered(AddModel16(serial, state), serial, printctl::CDllFunc16::kPrinterID);
  }
};

TEST_P(ExitMidJobTest, TheProcessEndsWithItsOwnExitCode) {
  const ExitMidJobCase& c = GetParam();
  const QXDIDinfo printer = c.add(*this);
  ASSERT_GE(printer.usbNo, 0);
  const MidJobPrint print{printer.usbNo, printer.printerID, c.paramsVersion, c.width, c.height, c.effectVersion};
  EXPECT_EQ(kOwnExitCode, RunEndingMidJob(MidJobArgs(BuiltLibraryPath(), print)));
}

// Each kind of job thread the build has, on a printer of it: the full build's found by its search, the
// second build's, which its search does not list, registered.
std::vector<ExitMidJobCase> EveryJobThread() {
  if constexpr (printctl::BuildProfile::kIsSecond) {
    return {
        // The 23-family engines' print thread, whose image effect runs on the imaging threads.
        {"R85", [](ExitMidJobTest& t) { return t.Registered23("R85S01", 31); }, 103, 1864, 1228, 103},
        // Model 16's thread.
        {"Model16", [](ExitMidJobTest& t) { return t.Registered16("M16S01"); }, 103, 2448, 1236, 103},
        // The older series' print thread.
        {"Series6", [](ExitMidJobTest& t) { return t.RegisteredModel4k("LP0016", 16); }, 100, 40, 24, 100},
    };
  } else {
    return {
        // The model engines' print thread, whose image effect runs on the imaging threads.
        {"Family23", [](ExitMidJobTest& t) { return t.Listed23("S23001", 2100); }, 100, 1568, 1076, 0},
        {"R85", [](ExitMidJobTest& t) { return t.Listed23("R85001", 31); }, 103, 1864, 1228, 103},
        // Model 16's thread, with the older series' waits.
        {"Model16", [](ExitMidJobTest& t) { return t.Listed16("M16P01"); }, 214, 2448, 1236, 104},
        // The older series' print thread.
        {"Series4k", [](ExitMidJobTest& t) { return t.Listed4k("SA0170", 0x0170, 170); }, 100, 40, 24, 0},
    };
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryJobThread, ExitMidJobTest, ::testing::ValuesIn(EveryJobThread()),
    [](const ::testing::TestParamInfo<ExitMidJobCase>& info) { return std::string(info.param.name); });

// The clock runs only ten times faster: the exit's detach waits up to a second for the job's thread, which
// a small job does not outlast, and so goes on while the search is still held.
class ExitBesideSearchTest : public PrinterSearchTest {
 protected:
  ExitBesideSearchTest() : PrinterSearchTest(10) {}
};

constexpr const char* kExitBesideSearchSerial = printctl::BuildProfile::kIsSecond ? "J85001" : "J23001";

// The main thread searches the printers and waits in the search on a printer that withholds its answer,
// while a job runs on a printer the search lists after it; another thread ends the process. The answer
// comes only once the exit has detached the library.
TEST_F(ExitBesideSearchTest, TheSearchEndsAsItWouldAndTheProcessWithItsOwnExitCode) {
  const ListedUnit& unit = kListedUnit;
  const sim::FunctionSpec line =
      sim::MakeFunctionSpec23(std::make_shared<sim::Family23>(*sim::Printer23Config::ForPrinterId(unit.printerId)));
  // A scripted printer answers nothing it is not given: the search's request waits for its answer.
  ASSERT_TRUE(AddScriptedPrinter("HLD001", line.productId, line.deviceId));
  ASSERT_TRUE(Add23(kExitBesideSearchSerial, unit.printerId));
  const int16_t usbNo = RegisteredSlot(kExitBesideSearchSerial);
  ASSERT_GE(usbNo, 0);
  const auto heldPrinter = Function("HLD001");
  // The search waits in its transfer for as long as the test takes.
  ScopedEnv bound("QX_USB_TRANSFER_TIMEOUT_MS", "6000000");
  Signal held, detached;
  const MidJobPrint print{usbNo, unit.printerId, unit.paramsVersion, 240, 160, unit.effectVersion};
  const int code = RunEndingMidJob(
      ExitBesideSearchArgs(BuiltLibraryPath(), print, held, detached),
      "EndsTheProcessFromAnotherThreadMidSearch", [&] {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kExitBesideSearchStepMs);
        while (heldPrinter->bulkOutTransfers().empty() && std::chrono::steady_clock::now() < deadline) {
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!heldPrinter->bulkOutTransfers().empty()) held.Notify();
        // Not an answer the search can take: it gives the printer up and goes on to the next.
        if (detached.WaitFor(kExitBesideSearchStepMs)) heldPrinter->PushBulkIn(std::vector<uint8_t>{0});
      });
  EXPECT_EQ(kOwnExitCode, code) << "3: the exiting thread was never told, 4: the search never came back, 5: it "
                                   "did not list the job's printer's slot";
}

}  // namespace
}  // namespace qx::testing
