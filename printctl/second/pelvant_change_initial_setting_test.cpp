// The second build's initial settings: both values must be off or on, and the printer must be
// connected, a member of the named printer id's family, at the slot the caller names.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "link/device_path_table.h"
#include "second/pelvant_exports_test_fixture.h"

namespace qx::testing {
namespace {

class PelvantChangeInitialSettingTest : public PelvantExportsTest {
 protected:
  void SetUp() override {
    PelvantExportsTest::SetUp();
    ASSERT_TRUE(Add23("CS0031", 31));      // the 23 family: its USB ids are not this build's
    ASSERT_TRUE(Add23("CS2140", 2140));    // the R85 family
    ASSERT_TRUE(Add4k("CS0014", 0x0014, 14));
    ASSERT_TRUE(Add23("CS2141", 2141));    // a dual-deck unit of the same family
  }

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

TEST_F(PelvantChangeInitialSettingTest, ASettingOtherThanOffOrOnIsRefusedBeforeAnyDeviceIsTouched) {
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

TEST_F(PelvantChangeInitialSettingTest, TheDevicesPresentAreEnumeratedAndOnlyTheFamilyGetsSlots) {
  int32_t written = -1;
  // Before any search: the call itself gives the family's devices their slots, in device order.
  EXPECT_NE(Error_DeviceNotFound, Change(0, 2140, &written));
  EXPECT_EQ(0, written);
  EXPECT_EQ(0, RegisteredSlot("CS2140"));
  EXPECT_EQ(1, RegisteredSlot("CS2141"));
  // The devices of other USB ids were passed over.
  EXPECT_FALSE(HasSlot(2));
}

TEST_F(PelvantChangeInitialSettingTest, OnlyTheNamedPrinterOfTheFamilyIsFound) {
  int32_t written = -1;
  ASSERT_NE(Error_DeviceNotFound, Change(0, 2140, &written));
  const int16_t unit = 0;
  const int16_t dual = 1;
  const struct {
    const char* what;
    int16_t usbNo;
    int16_t printerID;
    int32_t result;  // -1: found, whatever its engine answers
  } cases[] = {
      {"the second printer of the family", dual, 2141, -1},
      {"the family's listed id", dual, 35, -1},
      {"another member of the family", unit, 38, -1},
      {"a deck's logical slot", static_cast<int16_t>(dual + 32), 2143, -1},
      {"the other deck", static_cast<int16_t>(dual + 64), 2142, -1},
      {"the 23 family at a printer of the R85 family", unit, 31, Error_DeviceNotFound},
      {"the 41 family", unit, 44, Error_DeviceNotFound},
      {"model 16", unit, 25, Error_DeviceNotFound},
      {"no printer id", unit, -1, Error_DeviceNotFound},
      {"a slot without a printer", 7, 2140, Error_DeviceNotFound},
      {"the slot of the 4k printer's kind", 2, 14, Error_DeviceNotFound},
      {"a slot past the logical ones", 96, 2140, Error_FuncParamError},
      {"a negative slot", -1, 2140, Error_FuncParamError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    written = -1;
    const int32_t result = Change(c.usbNo, c.printerID, &written);
    if (c.result == -1) {
      EXPECT_NE(Error_DeviceNotFound, result);
      EXPECT_NE(Error_FuncParamError, result);
      EXPECT_EQ(0, written);  // cleared for the printer found
    } else {
      EXPECT_EQ(c.result, result);
      EXPECT_EQ(-1, written);
    }
  }
}

}  // namespace
}  // namespace qx::testing
