// The second build's initial settings: both values must be off or on, and the printer must be
// connected, a member of the named printer id's family, at the slot the caller names.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "link/device_path_table.h"
#include "api/query/query_exports_test_fixture.h"

namespace qx::testing {
namespace {

class ChangeInitialSetting23Test : public QueryExportsTest {
 protected:
  void SetUp() override {
    QueryExportsTest::SetUp();
    other23_ = Add23("CS0031", 31);  // the 23 family: its USB ids are not this build's
    unit_ = Add23("CS2140", 2140);   // the R85 family
    ASSERT_TRUE(Add4k("CS0014", 0x0014, 14));
    dual_ = Add23("CS2141", 2141);  // a dual-deck unit of the same family
    ASSERT_TRUE(other23_ && unit_ && dual_);
  }

  // Whether the second setting (the one the calls turn on) reached the printer.
  static bool Changed(const std::shared_ptr<sim::Family23>& printer) {
    return printer->config().initialSettingP == 0x80;
  }

  std::shared_ptr<sim::Family23> other23_, unit_, dual_;

  static int32_t Change(int16_t usbNo, int16_t printerID, int32_t* written, int32_t setting1 = 0,
                        int32_t setting2 = 128) {
    const QXDIDinfo record = Record(usbNo, printerID);
    return QXU4ChangeInitialSetting(setting1, setting2, written, &record);
  }
  static bool HasSlot(int32_t usbNo) {
    char hardwareId[printctl::kDevicePathSize] = {};
    printctl::GetDeviceHardwareId(hardwareId, usbNo);
    return hardwareId[0] != '\0';
  }
};

TEST_F(ChangeInitialSetting23Test, ASettingOtherThanOffOrOnIsRefusedBeforeAnyDeviceIsTouched) {
  const struct {
    int32_t setting1, setting2;
  } cases[] = {{64, 0}, {0, 64}, {1, 128}, {128, -128}, {256, 0}, {0, 129}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.setting1) + ", " + std::to_string(c.setting2));
    int32_t written = -1;
    EXPECT_EQ(Error_FuncParamError, Change(0, 2140, &written, c.setting1, c.setting2));
    EXPECT_EQ(-1, written);
  }
  // No device was enumerated: none has a slot yet.
  for (int32_t usbNo = 0; usbNo < 4; ++usbNo) EXPECT_FALSE(HasSlot(usbNo)) << usbNo;
}

TEST_F(ChangeInitialSetting23Test, TheDevicesPresentAreEnumeratedAndOnlyTheFamilyGetsSlots) {
  int32_t written = -1;
  // Before any search: the call itself gives the family's devices their slots, in device order.
  EXPECT_EQ(Error_NoError, Change(0, 2140, &written));
  EXPECT_EQ(1, written);
  EXPECT_EQ(0, RegisteredSlot("CS2140"));
  EXPECT_EQ(1, RegisteredSlot("CS2141"));
  // The devices of other USB ids were passed over.
  EXPECT_FALSE(HasSlot(2));
  EXPECT_TRUE(Changed(unit_));
  EXPECT_FALSE(Changed(dual_));
  EXPECT_FALSE(Changed(other23_));
}

// Two printers of one family: the setting lands on the one the caller names, never on the first.
TEST_F(ChangeInitialSetting23Test, TheNamedPrinterOfTheFamilyChanges) {
  const Listing found = Search();
  ASSERT_EQ(Error_NoError, found.result);
  ASSERT_EQ(4u, found.records.size());
  const QXDIDinfo& unit = found.records[0];
  const QXDIDinfo& dual = found.records[1];
  ASSERT_EQ(2140, unit.printerID);
  ASSERT_EQ(2141, dual.printerID);

  int32_t written = -1;
  EXPECT_EQ(Error_NoError, QXU4ChangeInitialSetting(0, 128, &written, &dual));
  EXPECT_EQ(1, written);
  EXPECT_TRUE(Changed(dual_));
  EXPECT_FALSE(Changed(unit_));
  // Both settings as the printer has them now: nothing is sent.
  Function("CS2141")->ClearRecord();
  written = -1;
  EXPECT_EQ(Error_NoError, QXU4ChangeInitialSetting(0, 128, &written, &dual));
  EXPECT_EQ(0, written);
  EXPECT_TRUE(Function("CS2141")->bulkOutTransfers().size() > 0);  // the settings were read

  written = -1;
  EXPECT_EQ(Error_NoError, QXU4ChangeInitialSetting(0, 128, &written, &unit));
  EXPECT_EQ(1, written);
  EXPECT_TRUE(Changed(unit_));
}

TEST_F(ChangeInitialSetting23Test, APrinterOfAnotherFamilyOrSlotIsNotFound) {
  int32_t written = -1;
  ASSERT_EQ(Error_NoError, Change(0, 2140, &written));  // gives the devices their slots
  const struct {
    const char* what;
    int16_t usbNo;
    int16_t printerID;
    int32_t result;
  } cases[] = {
      {"the 23 family at a printer of the R85 family", 0, 31, Error_DeviceNotFound},
      {"the 41 family", 0, 44, Error_DeviceNotFound},
      {"model 16", 0, 25, Error_DeviceNotFound},
      {"no printer id", 0, -1, Error_DeviceNotFound},
      {"a slot without a printer", 7, 2140, Error_DeviceNotFound},
      {"the slot of the 4k printer's kind", 2, 14, Error_DeviceNotFound},
      {"a slot past the logical ones", 96, 2140, Error_FuncParamError},
      {"a negative slot", -1, 2140, Error_FuncParamError},
  };
  Function("CS2141")->ClearRecord();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    written = -1;
    EXPECT_EQ(c.result, Change(c.usbNo, c.printerID, &written));
    EXPECT_EQ(-1, written);
  }
  EXPECT_FALSE(Changed(dual_));
  EXPECT_TRUE(Function("CS2141")->bulkOutTransfers().empty());
}

// A member of the family that the printer at the slot is not: found by its family, refused by its
// engine, which compares the printer's own model.
TEST_F(ChangeInitialSetting23Test, TheFamilysOtherModelsAreFoundAndRefusedByTheEngine) {
  int32_t written = -1;
  ASSERT_EQ(Error_NoError, Change(0, 2140, &written));
  // A deck's record names its unit's device too, and the engine is asked for the deck's model there.
  const struct {
    int16_t usbNo;
    int16_t printerID;
  } cases[] = {{1, 35}, {1, 38}, {33, 2143}, {65, 2142}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.usbNo) + ", " + std::to_string(c.printerID));
    written = -1;
    EXPECT_EQ(Error_FuncParamError, Change(c.usbNo, c.printerID, &written));
    EXPECT_EQ(0, written);  // cleared for the printer found
  }
  EXPECT_FALSE(Changed(dual_));
}

}  // namespace
}  // namespace qx::testing
