// Tests of the search, query and setting exports through their exported functions: the library
// attached as a loading process does it, QXUXInit called, the log on at INFO into a file of the test,
// printers of every kind the search tells apart on the test's own simulator, and the records the
// search lists for them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/logged_library_test_fixture.h"
#include "profile/build_exports.h"
#include "profile/build_profile.h"
#include "link/device_path_table.h"
#include "link/qxddat_section.h"
#include "sim/family23/family23.h"
#include "sim/series4k/family4k.h"

namespace qx::testing {

// What one call of a listing export gave back.
struct Listing {
  int32_t result = -1;
  uint32_t sizeNeeded = 0;
  uint32_t infoNum = 0;
  std::vector<QXDIDinfo> records;
};

inline std::string SerialOf(const QXDIDinfo& record) { return std::string(record.serialNo, 6); }

// A printer of the family each build's search lists (the second build's only the R85 line), and the
// versions of the records its prints carry.
struct ListedUnit {
  int16_t printerId;
  uint32_t paramsVersion;
  uint32_t effectVersion;  // 0: no effect record
};
inline constexpr ListedUnit kListedUnit =
    printctl::BuildProfile::kIsSecond ? ListedUnit{35, 103, 103} : ListedUnit{2100, 100, 0};

using ListingExport = int32_t(QX_CALL*)(QXDIDinfo*, uint32_t, uint32_t*, uint32_t*);

// The record a test expects of one listed printer.
struct ListedRecord {
  int16_t usbNo;
  int16_t printerID;
  std::string serial;
  uint16_t mediaType;
};

inline void ExpectListedRecords(const std::vector<ListedRecord>& expected, const std::vector<QXDIDinfo>& records) {
  ASSERT_EQ(expected.size(), records.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i));
    EXPECT_EQ(expected[i].usbNo, records[i].usbNo);
    EXPECT_EQ(expected[i].printerID, records[i].printerID);
    EXPECT_EQ(expected[i].serial, SerialOf(records[i]));
    EXPECT_EQ(expected[i].mediaType, records[i].mediaType);
  }
}

// Holds the simulator session and the logged library as LoggedLibraryTest does, and offers their calls
// beside its own.
class PrinterSearchTest : public ::testing::Test, public SimulatorCalls<PrinterSearchTest> {
  friend class SimulatorCalls<PrinterSearchTest>;

 protected:
  explicit PrinterSearchTest(uint32_t timeScale = 100) : isolation_(timeScale) {}
  void SetUp() override {
    session_.Start();
    library_.Attach();
  }
  void TearDown() override {
    library_.Detach();
    printctl::g_interfaceName.store(nullptr);
    session_.Stop();
  }

  const std::string& logFile() const { return library_.log().file(); }
  std::vector<std::string> LogMessages() const { return library_.log().Messages(); }
  void ClearLog() const { library_.log().Clear(); }
  printctl::UsbBusyRecord& busy(int32_t usbNo) { return printctl::GetQxddat()->UsbBusyTable[usbNo]; }

  static constexpr uint16_t kSorterProductId = 0x1000;   // the sorter of the model table
  static constexpr uint16_t kOldestProductId = 0x0003;   // model 3 of the oldest series
  static constexpr uint16_t kUnlistedProductId = 0x9999;
  static constexpr uint32_t kRecordSize = sizeof(QXDIDinfo);

  // A unit of the 23 family by its printer id (single or dual-deck), changed by `configure`.
  std::shared_ptr<sim::Family23> Add23(const std::string& serial, int printerId,
                                       const std::function<void(sim::Printer23Config&)>& configure = {}) {
    auto config = sim::Printer23Config::ForPrinterId(printerId);
    if (!config) return nullptr;
    if (configure) configure(*config);
    auto family = std::make_shared<sim::Family23>(*config);
    sim::DeviceSpec spec;
    spec.serial = serial;
    spec.functions.push_back(sim::MakeFunctionSpec23(family));
    return simulator().AddDevice(std::move(spec)) ? family : nullptr;
  }
  // A 4k printer that is model `model` behind the USB ids `productId` names.
  std::shared_ptr<sim::Family4k> Add4k(const std::string& serial, uint16_t productId, int16_t model) {
    auto family = std::make_shared<sim::Family4k>(model);
    return AddPrinter(serial, productId, family) ? family : nullptr;
  }

  // A buffer of `capacity` records filled with 0xA5, and the call.
  static Listing Call(ListingExport exported, uint32_t capacity) {
    Listing out;
    out.records.assign(capacity, QXDIDinfo{});
    std::memset(out.records.data(), 0xA5, capacity * kRecordSize);
    out.result = exported(capacity ? out.records.data() : nullptr, capacity * kRecordSize, &out.sizeNeeded,
                          &out.infoNum);
    if (out.result == Error_NoError) out.records.resize(out.infoNum);
    return out;
  }
  // The count-then-records pattern: asks the size with a zero buffer, then calls with that size.
  static Listing CallTwice(ListingExport exported) {
    Listing first;
    first.result = exported(nullptr, 0, &first.sizeNeeded, &first.infoNum);
    if (first.result != Error_Something) return first;
    EXPECT_EQ(first.infoNum * kRecordSize, first.sizeNeeded);
    return Call(exported, first.infoNum);
  }
  static Listing Search() { return CallTwice(&QXUXSearchPrinters); }
  static Listing Connect() { return CallTwice(&QXUXConnectionPrinters); }

  static printctl::PrinterInfo& StoredInfo(int32_t usbNo) { return printctl::GetQxddat()->PrinterInfoTable[usbNo]; }
  // The sorter link of a slot; a template, so that a build without links compiles the fixture too.
  template <class Section = printctl::QXDDAT>
  static auto& Link(int32_t usbNo) {
    return static_cast<Section*>(printctl::GetQxddat())->ConnectPSInfoTable[usbNo];
  }
  // A marker in a slot's stored information, to see that a search left it alone.
  static void MarkStoredInfo(int32_t usbNo) {
    StoredInfo(usbNo) = printctl::PrinterInfo{0x5A5A, 0x5A5A, 0x5A, 0x5A5A, 0x5A};
  }
  static bool IsMarked(int32_t usbNo) { return StoredInfo(usbNo).mediaType == 0x5A5A; }

  // The record the search lists for the printer with `serial` (the first, for a dual-deck unit);
  // usbNo -1 when the search does not list it.
  static QXDIDinfo Found(const std::string& serial) {
    const Listing listing = Search();
    for (const QXDIDinfo& record : listing.records) {
      if (SerialOf(record) == serial) return record;
    }
    QXDIDinfo none{};
    none.usbNo = -1;
    return none;
  }
  // The record the identification of the connected slots gives the slot of `found`; usbNo -1 when it
  // gives none.
  static QXDIDinfo Identified(const QXDIDinfo& found) {
    const Listing connected = Connect();
    EXPECT_EQ(Error_NoError, connected.result);
    std::vector<QXDIDinfo> records = connected.records;
    if (!records.empty()) {
      EXPECT_EQ(Error_NoError, QXU4GetQXDIDinfo(records.data(), static_cast<uint32_t>(records.size())));
    }
    for (const QXDIDinfo& record : records) {
      if (record.usbNo == found.usbNo) return record;
    }
    QXDIDinfo none{};
    none.usbNo = -1;
    return none;
  }
  // A record naming `printerID` at `usbNo`, as a caller may pass it without a search.
  static QXDIDinfo Record(int16_t usbNo, int16_t printerID) {
    QXDIDinfo record{};
    record.usbNo = usbNo;
    record.printerID = printerID;
    return record;
  }

  // A 4k printer of `model` at `productId`, as the search lists it; `family` gets the printer.
  QXDIDinfo Printer4k(const std::string& serial, uint16_t productId, int16_t model,
                      std::shared_ptr<sim::Family4k>* family = nullptr) {
    auto added = Add4k(serial, productId, model);
    EXPECT_TRUE(added);
    if (family != nullptr) *family = added;
    const QXDIDinfo record = Found(serial);
    EXPECT_EQ(model, record.printerID);
    return record;
  }
  size_t TransfersTo(const std::string& serial) const { return Function(serial)->bulkOutTransfers().size(); }

  // For a printer the build's search does not list (the second build's lists only the R85 line): the
  // slot of the device of `serial`, registered as a search registers it; -1 without the device.
  int16_t RegisteredSlot(const std::string& serial) const {
    const auto device = Function(serial);
    if (!device) return -1;
    return static_cast<int16_t>(
        printctl::RegisterDevicePath(device->devicePath().c_str(), device->hardwareId().c_str()));
  }
  // A 4k printer of `model` behind `productId` with its slot registered: a record naming it (usbNo -1
  // when it could not be added). `family` gets the printer.
  QXDIDinfo Registered4k(const std::string& serial, uint16_t productId, int16_t model,
                         std::shared_ptr<sim::Family4k>* family = nullptr) {
    auto added = Add4k(serial, productId, model);
    if (family != nullptr) *family = added;
    QXDIDinfo record{};
    record.usbNo = added ? RegisteredSlot(serial) : int16_t{-1};
    record.printerID = model;
    return record;
  }

  ScopedIsolation isolation_;
  SimulatorSession session_;
  LoggedLibrary library_;
};

}  // namespace qx::testing
