// An initial setting changes on the printer the caller names, and only when that printer is of the
// caller's series.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "api/query/query_exports_test_fixture.h"
#include "link/device_path_table.h"

namespace qx::testing {
namespace {

// The sleep setting and the minutes it is set to.
constexpr int32_t kSleepSetting = 5;
constexpr int32_t kSleepMinutes = 9;

class ChangeInitialSettingTest : public QueryExportsTest {
 protected:
  void SetUp() override {
    QueryExportsTest::SetUp();
    first_ = Add23("IS2100", 2100);
    second_ = Add23("IS2120", 2120);  // the same series, one slot later
    other_ = Add23("IS2140", 2140);   // series 16
    dual_ = Add23("IS2131", 2131);
    ASSERT_TRUE(first_ && second_ && other_ && dual_);
    ASSERT_TRUE(Add4k("IS0170", 0x0170, 170));
    const Listing listing = Search();
    ASSERT_EQ(Error_NoError, listing.result);
    for (const QXDIDinfo& record : listing.records) {
      const std::string serial = SerialOf(record);
      if (!records_.count(serial)) records_[serial] = record;
      if (serial == "IS2131" && record.usbNo >= 32 && record.usbNo < 64) deck_ = record;
    }
    for (const char* serial : {"IS2100", "IS2120", "IS2140", "IS2131", "IS0170"}) {
      ASSERT_TRUE(records_.count(serial)) << serial;
    }
    ASSERT_LT(records_["IS2100"].usbNo, records_["IS2120"].usbNo);
    ASSERT_GE(deck_.usbNo, 32);
  }

  static int32_t Change(const QXDIDinfo& record, int32_t* changed) {
    return QXU4ChangeInitialSetting(kSleepSetting, kSleepMinutes, changed, &record);
  }

  std::shared_ptr<sim::Family23> first_, second_, other_, dual_;
  std::map<std::string, QXDIDinfo> records_;
  QXDIDinfo deck_{};
};

TEST_F(ChangeInitialSettingTest, TheCallersPrinterChangesNotTheFirstOfItsSeries) {
  int32_t changed = -1;
  EXPECT_EQ(Error_NoError, Change(records_["IS2120"], &changed));
  EXPECT_EQ(1, changed);
  EXPECT_EQ(kSleepMinutes, second_->config().sleepTime);
  EXPECT_EQ(0, first_->config().sleepTime);

  // Already set: nothing to change.
  changed = -1;
  EXPECT_EQ(Error_NoError, Change(records_["IS2120"], &changed));
  EXPECT_EQ(0, changed);

  changed = -1;
  EXPECT_EQ(Error_NoError, Change(records_["IS2100"], &changed));
  EXPECT_EQ(1, changed);
  EXPECT_EQ(kSleepMinutes, first_->config().sleepTime);
}

TEST_F(ChangeInitialSettingTest, ADeckOfADualDeckUnitChangesItsUnit) {
  int32_t changed = -1;
  EXPECT_EQ(Error_NoError, Change(deck_, &changed));
  EXPECT_EQ(1, changed);
  EXPECT_EQ(kSleepMinutes, dual_->config().sleepTime);
}

TEST_F(ChangeInitialSettingTest, ASlotWithoutAPrinterOfTheCallersSeriesIsNoPrinter) {
  struct Case {
    const char* what;
    int16_t usbNo;
    int16_t printerID;
  };
  const Case cases[] = {
      {"a printer of series 16 for a series 15 record", records_["IS2140"].usbNo, 2100},
      {"a printer of series 15 for a series 16 record", records_["IS2100"].usbNo, 2140},
      {"a 4-series printer", records_["IS0170"].usbNo, 2100},
      {"an empty slot", 30, 2100},
      {"an empty slot's first deck", 62, 2101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& printer : {first_, second_, other_, dual_}) {
      printer->Update([](sim::Printer23Config& config) { config.sleepTime = 0; });
    }
    int32_t changed = -1;
    QXDIDinfo record = Record(c.usbNo, c.printerID);
    EXPECT_EQ(Error_DeviceNotFound, Change(record, &changed));
    EXPECT_EQ(-1, changed);
    for (const auto& printer : {first_, second_, other_, dual_}) EXPECT_EQ(0, printer->config().sleepTime);
  }
}

TEST_F(ChangeInitialSettingTest, AUsbNoOutsideTheLogicalSlotsIsRefused) {
  for (const int16_t usbNo : {int16_t{96}, int16_t{97}, int16_t{-1}, int16_t{-32768}}) {
    SCOPED_TRACE(usbNo);
    int32_t changed = -1;
    EXPECT_EQ(Error_FuncParamError, Change(Record(usbNo, 2100), &changed));
    EXPECT_EQ(-1, changed);
  }
  EXPECT_EQ(0, first_->config().sleepTime);
}

TEST_F(ChangeInitialSettingTest, ASeriesWithoutTheSettingIsNotSupportedWhereverItsSlot) {
  // 25 is the first model of series 18; a 4-series model has no such setting either.
  for (const int16_t printerID : {int16_t{25}, int16_t{170}}) {
    for (const int16_t usbNo : {records_["IS2100"].usbNo, records_["IS0170"].usbNo, int16_t{30}, int16_t{96}}) {
      SCOPED_TRACE(std::to_string(printerID) + " at " + std::to_string(usbNo));
      int32_t changed = -1;
      EXPECT_EQ(Error_NotSupported, Change(Record(usbNo, printerID), &changed));
      EXPECT_EQ(-1, changed);
    }
  }
  EXPECT_EQ(0, first_->config().sleepTime);
}

TEST_F(ChangeInitialSettingTest, TheNewestSeriesNeedTheirOwnPrinterBeforeTheEngineIsAsked) {
  // Models 50 and 45 (series 19 and 20): the printer is found first, and only then the answer is
  // cleared for the engine. Each engine asks the printer, whose echo is no answer: model 50's query
  // finds its own bytes (1), model 45's memory read finds them short of its data (101).
  struct Case {
    const char* serial;
    uint16_t productId;
    int16_t printerID;
    int32_t engineResult;
  };
  for (const Case& c : {Case{"IS0050", 0x0050, 50, Error_Something}, Case{"IS0045", 0x0045, 45, 101}}) {
    SCOPED_TRACE(c.printerID);
    auto device = AddPrinter(c.serial, c.productId);
    ASSERT_TRUE(device);
    const int32_t slot = printctl::RegisterDevicePath(device->devicePath().c_str(), device->hardwareId().c_str());
    ASSERT_GE(slot, 0);

    int32_t changed = -1;
    EXPECT_EQ(Error_DeviceNotFound, Change(Record(records_["IS2100"].usbNo, c.printerID), &changed));
    EXPECT_EQ(-1, changed);
    EXPECT_EQ(Error_FuncParamError, Change(Record(96, c.printerID), &changed));
    EXPECT_EQ(-1, changed);

    EXPECT_EQ(c.engineResult, Change(Record(static_cast<int16_t>(slot), c.printerID), &changed));
    EXPECT_EQ(0, changed);
  }
  EXPECT_EQ(0, first_->config().sleepTime);
}

}  // namespace
}  // namespace qx::testing
