// A process killed while it sends a print, as a crash would end it, while this process keeps the library
// attached: the printer serves this process's next print, and the search lists it as before, on every
// family with its own print export that the build's search lists; and so it does while a child that
// process forked without exec lives on, and that child prints as a fresh process would.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/forked_child_test_support.h"
#include "api/query/query_exports_test_fixture.h"
#include "profile/build_profile.h"
#include "engines/binary/binary_engine_test_support.h"
#include "engines/model16/dll_func16.h"
#include "engines/engine_test_support.h"
#include "engines/print_job_test_support.h"
#include "platform/testing/child_process.h"
#include "platform/testing/isolated_env.h"
#include "sim/family23/family23.h"
#include "sim/model16/family16.h"
#include "sim/model2600/family2600.h"
#include "sim/series4k/family4k_models.h"
#include "sim/model52/family52.h"
#include "sim/oldest/family_oldest.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {
namespace {

// The last result each print export's completion gave, whichever export it was.
class KilledPrintResults {
 public:
  static void QX_CALL FromQxa(int32_t errCode, int16_t, int16_t, int32_t, int32_t) { Add(errCode); }
  static void QX_CALL FromQxu4(int32_t errCode, int32_t, int16_t, int32_t) { Add(errCode); }
  static void QX_CALL FromQxux(int32_t errCode, int16_t, int16_t) { Add(errCode); }
  static void Clear() {
    std::lock_guard<std::mutex> guard(lock());
    results().clear();
  }
  static std::vector<int32_t> All() {
    std::lock_guard<std::mutex> guard(lock());
    return results();
  }

 private:
  static void Add(int32_t errCode) {
    std::lock_guard<std::mutex> guard(lock());
    results().push_back(errCode);
  }
  static std::mutex& lock() {
    static std::mutex m;
    return m;
  }
  static std::vector<int32_t>& results() {
    static std::vector<int32_t> r;
    return r;
  }
};

class KilledPrintProcessTest;

// A printer on the simulator: its device's serial, and what the search lists of it (a family listed
// without a serial is known by its printer id).
struct KilledPrintPrinter {
  std::string device;
  std::string listedSerial;
  int16_t printerID = 0;
  std::shared_ptr<sim::Family23> unit23 = {};  // a unit of the 23 family, which counts the prints it took
};

// One family: how a printer of it is added, and how a print is started on it through the family's
// export (the export's answer).
struct KilledPrintFamily {
  const char* name;
  std::function<KilledPrintPrinter(KilledPrintProcessTest&)> add;
  int32_t (*print)(const QXDIDinfo& printer, int32_t jobNo);
  // Sends of the child's image data that reach the printer before the one it is killed in.
  uint32_t dataSendsBeforeTheKill;
};

// Enough pixels that the image goes out in several transfers.
int32_t PrintThroughQxa(const QXDIDinfo& printer, int32_t jobNo, int16_t width, int16_t height, uint32_t ver,
                        const QXAImageEffectParams* effect) {
  const QXAPrinterParams params = PrinterParams(ver, width, height);
  CallerBand image(width, height, width * 3);
  return QXUASendImagePrint(&params, &image.band, effect, 0, &KilledPrintResults::FromQxa, jobNo, &printer);
}

// The prints of the full build's families, some through exports only it has.
QX_FULL_BUILD_ONLY(
int32_t Print23(const QXDIDinfo& printer, int32_t jobNo) {
  return PrintThroughQxa(printer, jobNo, 240, 160, 100, nullptr);
}

int32_t Print16(const QXDIDinfo& printer, int32_t jobNo) {
  const QXAImageEffectParams effect = DefaultEffect(104);
  return PrintThroughQxa(printer, jobNo, 240, 160, 214, &effect);
}

int32_t PrintBinary(const QXDIDinfo& printer, int32_t jobNo) {
  const QXAPrinterParams params = BinaryParams(240, 160);
  const QXAImageEffectParams effect = BinaryEffect();
  const BinaryBand band(240, 160);
  return QXUASendImagePrint(&params, &band.band, &effect, 0, &KilledPrintResults::FromQxa, jobNo, &printer);
}

int32_t Print4k(const QXDIDinfo& printer, int32_t jobNo) {
  QX4PrinterParams params{};
  params.flags1 = 0x400;
  params.printPixel[0] = 240;
  params.printPixel[1] = 160;
  CallerBand image(240, 160, 240 * 3);
  return QXU4SendImagePrint(&params, &image.band, nullptr, -1, -1, 0, &KilledPrintResults::FromQxu4, jobNo,
                            &printer);
}

int32_t PrintOlderThroughQxa(const QXDIDinfo& printer, int32_t jobNo) {
  return PrintThroughQxa(printer, jobNo, 240, 160, 100, nullptr);
}

int32_t Print1460(const QXDIDinfo& printer, int32_t) {
  QXXPrinterParams params{};
  params.printPixel[0] = 240;
  params.printPixel[1] = 160;
  CallerBand image(240, 160, 240 * 3);
  return QXUXSendImagePrint1460Ex(&image.band, nullptr, -1, -1, &params, &KilledPrintResults::FromQxux, &printer);
})

QX_SECOND_BUILD_ONLY(
int32_t PrintR85(const QXDIDinfo& printer, int32_t jobNo) {
  QXAImageEffectParams effect = DefaultEffect(103);
  effect.overcoatMode = -1;
  return PrintThroughQxa(printer, jobNo, 240, 160, 103, &effect);
})

class KilledPrintProcessTest : public QueryExportsTest, public ::testing::WithParamInterface<size_t> {
 public:
  KilledPrintPrinter Add23Printer() {
    auto unit = Add23("K23001", 2100);
    EXPECT_TRUE(unit);
    return {"K23001", "K23001", 2100, unit};
  }
  // The R85 line, listed as its family by the second build's search.
  KilledPrintPrinter AddR85Printer() {
    auto unit = Add23("K85001", 35);
    EXPECT_TRUE(unit);
    return {"K85001", "K85001", 35, unit};
  }
  KilledPrintPrinter Add16Printer() {
    sim::DeviceSpec spec;
    spec.serial = "M16K01";
    spec.functions.push_back(sim::MakeFunctionSpec16(std::make_shared<sim::Family16>(sim::Printer16State{})));
    EXPECT_TRUE(simulator().AddDevice(std::move(spec)));
    return {"M16K01", "", printctl::CDllFunc16::kPrinterID};
  }
  KilledPrintPrinter Add2600Printer() {
    sim::Printer2600State s;
    s.serial = "00M26K01";
    EXPECT_TRUE(simulator().AddDevice({"5M26K0", {sim::MakeFunctionSpec2600(std::make_shared<sim::Family2600>(s))}}));
    return {"5M26K0", "M26K01", 50};
  }
  KilledPrintPrinter Add52Printer() {
    sim::Printer52State s;
    s.serial = "M52K01";
    EXPECT_TRUE(simulator().AddDevice({"5M52K0", {sim::MakeFunctionSpec52(std::make_shared<sim::Family52>(s))}}));
    return {"5M52K0", "M52K01", 45};
  }
  KilledPrintPrinter Add4kPrinter(int16_t model) {
    const std::string serial = "PK" + std::to_string(1000 + model);
    const sim::Printer4kModel* m = sim::FindPrinter4kModel(model);
    EXPECT_NE(nullptr, m);
    if (m != nullptr) {
      EXPECT_TRUE(Add4k(serial, m->productId, model));
    }
    return {serial, serial, model};
  }
  KilledPrintPrinter AddPrinter5() {
    auto family = std::make_shared<sim::FamilyOldest>(5);
    family->Update([](sim::OldestPrinterState& s) { s.stageMs = 20; });
    EXPECT_TRUE(AddPrinter("OL0005", 5, family));
    return {"OL0005", "", 5};
  }

 protected:
  void SetUp() override {
    QueryExportsTest::SetUp();
    KilledPrintResults::Clear();
  }
  void TearDown() override {
    EXPECT_TRUE(JobThreadsEnd());
    QueryExportsTest::TearDown();
  }

  // The printer's record in a search: the one of slot `usbNo` when given, else the one of its serial
  // or printer id; usbNo -1 when it is not listed.
  static QXDIDinfo Listed(const KilledPrintPrinter& printer, int16_t usbNo = -1) {
    for (const QXDIDinfo& record : Search().records) {
      if (usbNo >= 0 ? record.usbNo == usbNo
                     : (printer.listedSerial.empty() ? record.printerID == printer.printerID
                                                     : SerialOf(record) == printer.listedSerial)) {
        return record;
      }
    }
    QXDIDinfo none{};
    none.usbNo = -1;
    return none;
  }

  // After the killed process: this process's print on the printer is sent and ends well, and a search
  // lists the printer at its slot with its id.
  static void ExpectThePrinterServesThisProcess(const KilledPrintFamily& family, const KilledPrintPrinter& added,
                                                const QXDIDinfo& printer, const sim::DeviceFunction& device) {
    const size_t sentBefore = device.bulkOutTransfers().size();
    const auto printedBefore = added.unit23 ? added.unit23->record().receivedPrints : 0;
    ASSERT_EQ(Error_NoError, family.print(printer, 2));
    ASSERT_TRUE(JobThreadsEnd());
    const std::vector<int32_t> results = KilledPrintResults::All();
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(Error_NoError, results.back());
    EXPECT_GT(device.bulkOutTransfers().size(), sentBefore);
    if (added.unit23) {
      EXPECT_EQ(printedBefore + 1, added.unit23->record().receivedPrints);
    }
    const QXDIDinfo again = Listed(added, printer.usbNo);
    EXPECT_EQ(printer.usbNo, again.usbNo);
    EXPECT_EQ(added.printerID, again.printerID);
  }
};

// The families of the build's search; the second build lists only the R85 line.
const KilledPrintFamily kKilledPrintFamilies[] = {
    QX_FULL_BUILD_ONLY(
        {"Family23", &KilledPrintProcessTest::Add23Printer, &Print23, 1},
        {"Model16", &KilledPrintProcessTest::Add16Printer, &Print16, 1},
        {"Model2600", &KilledPrintProcessTest::Add2600Printer, &PrintBinary, 0},
        {"Model52", &KilledPrintProcessTest::Add52Printer, &PrintBinary, 0},
        {"Series5ThroughQxu4", [](KilledPrintProcessTest& t) { return t.Add4kPrinter(14); }, &Print4k, 1},
        {"Series5ThroughQxua", [](KilledPrintProcessTest& t) { return t.Add4kPrinter(14); }, &PrintOlderThroughQxa,
         1},
        {"Printer5", &KilledPrintProcessTest::AddPrinter5, &Print1460, 4},
        {"Printer5ThroughQxua", &KilledPrintProcessTest::AddPrinter5, &PrintOlderThroughQxa, 4},)
    QX_SECOND_BUILD_ONLY({"R85", &KilledPrintProcessTest::AddR85Printer, &PrintR85, 1},)
};

// A send of image data: commands and headers are shorter.
constexpr uint32_t kImageDataSend = 1024;

constexpr int kKilledPrintSignalMs = 30000;

// In a child: the library attached and started, and the record of the printer of slot `args[1]` and id
// `args[2]`.
QXDIDinfo StartTheLibraryForThePrinterOf(const std::vector<std::string>& args) {
  AttachLibrary();
  QXUXInit();
  QXDIDinfo printer{};
  printer.usbNo = static_cast<int16_t>(ArgNumber(args, 1));
  printer.printerID = static_cast<int16_t>(ArgNumber(args, 2));
  return printer;
}

// Tells, starts the print of family `args[0]` on the printer of slot `args[1]` and id `args[2]`, and
// waits in it to be killed.
QX_CHILD_BODY(StartsAPrintAndIsKilledInIt) {
  Signal started = Signal::FromArg(args.at(3));
  const QXDIDinfo printer = StartTheLibraryForThePrinterOf(args);
  const auto family = static_cast<size_t>(ArgNumber(args, 0));
  if (family >= std::size(kKilledPrintFamilies)) return 10;
  started.Notify();
  // Held in a send of the job, within the call or on the job's thread.
  kKilledPrintFamilies[family].print(printer, 1);
  for (;;) plat::Sleep(1000);
}

TEST_P(KilledPrintProcessTest, ThePrinterServesTheNextPrintAndIsListedAsBefore) {
  const KilledPrintFamily& family = kKilledPrintFamilies[GetParam()];
  const KilledPrintPrinter added = family.add(*this);
  const QXDIDinfo printer = Listed(added);
  ASSERT_GE(printer.usbNo, 0);
  ASSERT_EQ(added.printerID, printer.printerID);
  const std::shared_ptr<sim::DeviceFunction> device = Function(added.device);
  ASSERT_TRUE(device);

  // The child is held in a bulk send of its job's data and killed there.
  device->InjectFault({sim::FaultKind::NoReply, sim::kOnWrite, 1, 0, family.dataSendsBeforeTheKill, kImageDataSend});
  {
    // Its transfer waits far longer than the test does: it ends only with the child.
    ScopedEnv farBound("QX_USB_TRANSFER_TIMEOUT_MS", "6000000");
    Signal started;
    ChildProcess child("StartsAPrintAndIsKilledInIt", {GetParam(), printer.usbNo, printer.printerID, started});
    ASSERT_TRUE(started.WaitFor(kKilledPrintSignalMs));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kKilledPrintSignalMs);
    while (device->faultHits() == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(1u, device->faultHits()) << "the child's job never reached its held send";
    child.Kill();
  }
  device->ClearFaults();
  ExpectThePrinterServesThisProcess(family, added, printer, *device);
}

INSTANTIATE_TEST_SUITE_P(Families, KilledPrintProcessTest, ::testing::Range<size_t>(0, std::size(kKilledPrintFamilies)),
                         [](const auto& info) { return std::string(kKilledPrintFamilies[info.param].name); });

// A family of the table above (the 23 family, and model 2600 with its send lock; the R85 line in the
// second build) and what the child forked by the killed process does.
struct ForkedChildCase {
  const char* name;
  size_t family;
  ForkedChildKind kind;
};

const ForkedChildCase kForkedChildCases[] = {
    QX_FULL_BUILD_ONLY({"Family23ChildPauses", 0, ForkedChildKind::Pauses},
                       {"Family23ChildPrints", 0, ForkedChildKind::UsesTheLibrary},
                       {"Model2600ChildPauses", 2, ForkedChildKind::Pauses},
                       {"Model2600ChildPrints", 2, ForkedChildKind::UsesTheLibrary},)
    QX_SECOND_BUILD_ONLY({"R85ChildPauses", 0, ForkedChildKind::Pauses},
                         {"R85ChildPrints", 0, ForkedChildKind::UsesTheLibrary},)
};

// What a fresh process sees of the printer: the search lists it with its printer id, it prints (job 3),
// and its status is 0.
int UseThePrinterAsAFreshProcess(const QXDIDinfo& listed, size_t family) {
  int faults = 0;
  QXDIDinfo found{};
  found.usbNo = -1;
  std::vector<QXDIDinfo> records(32);
  uint32_t needed = 0, count = 0;
  if (QXUXSearchPrinters(records.data(), static_cast<uint32_t>(records.size() * sizeof(QXDIDinfo)), &needed,
                         &count) == Error_NoError) {
    for (uint32_t i = 0; i < count && i < records.size(); ++i) {
      if (records[i].usbNo == listed.usbNo) found = records[i];
    }
  }
  if (found.usbNo != listed.usbNo || found.printerID != listed.printerID) faults |= kForkedChildNotListed;
  KilledPrintResults::Clear();
  if (kKilledPrintFamilies[family].print(listed, 3) != Error_NoError) {
    faults |= kForkedChildPrintRefused;
  } else if (!JobThreadsEnd() || KilledPrintResults::All().empty() || KilledPrintResults::All().back() != 0) {
    faults |= kForkedChildPrintFailed;
  }
  QXDStatusInfo status{};
  if (QXU4CheckPrinter(&status, &listed) != Error_NoError) faults |= kForkedChildStatusFailed;
  return faults;
}

// Starts the print of family `args[0]` on the printer of slot `args[1]` and id `args[2]` on a thread of
// its own, forks a child of kind `args[5]` once told that the print is held in a send, and waits to be
// killed.
QX_CHILD_BODY(StartsAPrintForksAndIsKilledInIt) {
  Signal started = Signal::FromArg(args.at(3));
  Signal forkNow = Signal::FromArg(args.at(4));
  Signal begin = Signal::FromArg(args.at(7));
  const QXDIDinfo printer = StartTheLibraryForThePrinterOf(args);
  const auto family = static_cast<size_t>(ArgNumber(args, 0));
  if (family >= std::size(kKilledPrintFamilies)) return 10;
  started.Notify();
  std::thread([&] { kKilledPrintFamilies[family].print(printer, 1); }).detach();
  return ForkAChildThatOutlivesThis(forkNow, static_cast<ForkedChildKind>(ArgNumber(args, 5)), args.at(6), begin,
                                    [&] { return UseThePrinterAsAFreshProcess(printer, family); });
}

class ForkedChildOfKilledProcessTest : public KilledPrintProcessTest {};

TEST_P(ForkedChildOfKilledProcessTest, ThePrinterServesOnWhileTheChildLives) {
  const ForkedChildCase& c = kForkedChildCases[GetParam()];
  if (c.kind == ForkedChildKind::UsesTheLibrary && !ThreadCheckerFollowsForkedChildThreads()) {
    GTEST_SKIP() << "the thread checker ends a forked child that starts a thread";
  }
  if (!AddressCheckerSurvivesForkMidPrint()) GTEST_SKIP() << "the address checker hangs a child forked mid-print";
  const KilledPrintFamily& family = kKilledPrintFamilies[c.family];
  const KilledPrintPrinter added = family.add(*this);
  const QXDIDinfo printer = Listed(added);
  ASSERT_GE(printer.usbNo, 0);
  ASSERT_EQ(added.printerID, printer.printerID);
  const std::shared_ptr<sim::DeviceFunction> device = Function(added.device);
  ASSERT_TRUE(device);

  TempFolder folder;
  ForkedChildFiles forked(folder.path());
  Signal begin;
  device->InjectFault({sim::FaultKind::NoReply, sim::kOnWrite, 1, 0, family.dataSendsBeforeTheKill, kImageDataSend});
  {
    ScopedEnv farBound("QX_USB_TRANSFER_TIMEOUT_MS", "6000000");
    Signal started, forkNow;
    ChildProcess child("StartsAPrintForksAndIsKilledInIt", {c.family, printer.usbNo, printer.printerID, started,
                                                            forkNow, static_cast<int>(c.kind), folder.path(), begin});
    ASSERT_TRUE(started.WaitFor(kKilledPrintSignalMs));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kKilledPrintSignalMs);
    while (device->faultHits() == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(1u, device->faultHits()) << "the child's job never reached its held send";
    forkNow.Notify();
    ASSERT_GT(forked.WaitForPid(), 0) << "the child did not fork";
    child.Kill();
  }
  device->ClearFaults();

  if (c.kind == ForkedChildKind::UsesTheLibrary) {
    begin.Notify();
    const std::optional<long long> faults = forked.WaitForResult();
    ASSERT_TRUE(faults.has_value()) << "the forked child never told what it saw";
    EXPECT_EQ(0, *faults) << DescribeForkedChild(static_cast<int>(*faults));
  }
  // This process, beside the forked child that lives on.
  ExpectThePrinterServesThisProcess(family, added, printer, *device);
  QXDStatusInfo status{};
  EXPECT_EQ(Error_NoError, QXU4CheckPrinter(&status, &printer));
}

INSTANTIATE_TEST_SUITE_P(Cases, ForkedChildOfKilledProcessTest, ::testing::Range<size_t>(0, std::size(kForkedChildCases)),
                         [](const auto& info) { return std::string(kForkedChildCases[info.param].name); });

}  // namespace
}  // namespace qx::testing
