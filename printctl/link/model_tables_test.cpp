#include "link/model_tables.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "link/api_error.h"

QX_PRINTCTL_BEGIN
namespace {

// The build's cases of `full` and `second`.
template <class Case, size_t kFull, size_t kSecond>
std::span<const Case> BuildCases(const Case (&full)[kFull], const Case (&second)[kSecond]) {
  if constexpr (BuildProfile::kIsSecond) {
    return second;
  } else {
    return full;
  }
}

// What the tables say of one printer model.
struct ModelCase {
  int16_t printerID;
  int16_t series;
  int32_t frames;
  bool variants;
  int32_t sorterType;  // 0: works without a sorter
};

const ModelCase kFullModels[] = {
    {1, 0, 1, false, 0},      {2, 1, 1, false, 0},      {3, 2, 1, false, 0},      {4, 3, 1, false, 0},
    {5, 4, 1, false, 0},      {6, 11, 1, false, 0},     {14, 5, 2, false, 0},     {15, 5, 2, false, 0},
    {131, 6, 2, false, 0},    {151, 7, 2, true, 0},     {156, 7, 2, true, 0},     {19, 8, 1, false, 0},
    {141, 9, 1, true, 0},     {170, 10, 2, true, 0},    {173, 10, 2, true, 0},    {174, 10, 2, true, 0},
    {180, 12, 2, false, 0},   {183, 12, 2, false, 0},   {181, 13, 2, false, 1},   {182, 13, 2, false, 2},
    {184, 13, 2, false, 1},   {185, 13, 2, false, 2},   {1000, 14, 1, false, 0},  {31, 15, 1, false, 0},
    {34, 15, 1, false, 0},    {2100, 15, 1, false, 0},  {2103, 15, 1, false, 0},  {2120, 15, 1, false, 0},
    {2123, 15, 1, false, 0},  {2130, 15, 1, false, 0},  {2133, 15, 1, false, 0},  {35, 16, 1, false, 0},
    {38, 16, 1, false, 0},    {2140, 16, 1, false, 0},  {2143, 16, 1, false, 0},  {44, 17, 1, false, 0},
    {2300, 17, 1, false, 0},  {25, 18, 2, false, 0},    {50, 19, 1, false, 0},    {45, 20, 1, false, 0},
    // Not in the series table: variants that are refined before use, neighbours of the ranges.
    {150, -1, 1, true, 0},    {17, -1, 1, true, 0},     {18, -1, 1, true, 0},     {20, -1, 1, true, 0},
    {22, -1, 1, true, 0},     {0, -1, 1, false, 0},     {7, -1, 1, false, 0},     {30, -1, 1, false, 0},
    {39, -1, 1, false, 0},    {2104, -1, 1, false, 0},  {2144, -1, 1, false, 0},  {2301, -1, 1, false, 0},
    {-1, -1, 1, false, 0},    {999, -1, 1, false, 0},
};
// The second build numbers the models its own way; its series 12 is model 16.
const ModelCase kSecondModels[] = {
    {1, 0, 1, false, 0},     {5, 4, 1, false, 0},     {14, 5, 2, false, 0},    {15, 5, 2, false, 0},
    {16, 6, 2, false, 0},    {17, 7, 2, true, 0},     {18, 7, 2, false, 0},    {19, 8, 1, false, 0},
    {20, 9, 1, true, 0},     {22, 10, 2, true, 0},    {6, 11, 1, false, 0},    {25, 12, 2, false, 0},
    {26, 13, 2, false, 0},   {31, 14, 1, false, 0},   {34, 14, 1, false, 0},   {35, 15, 1, false, 0},
    {38, 15, 1, false, 0},   {2140, 15, 1, false, 0}, {2143, 15, 1, false, 0}, {44, 16, 1, false, 0},
    // Models of the full build's numbering alone.
    {2100, -1, 1, false, 0}, {131, -1, 1, false, 0},  {141, -1, 1, false, 0},  {1000, -1, 1, false, 0},
    {45, -1, 1, false, 0},   {50, -1, 1, false, 0},   {0, -1, 1, false, 0},    {21, -1, 1, false, 0},
};

TEST(ModelTablesTest, SeriesFramesVariantsAndSorters) {
  for (const ModelCase& c : BuildCases(kFullModels, kSecondModels)) {
    SCOPED_TRACE(c.printerID);
    EXPECT_EQ(GetSeriesID(c.printerID), c.series);
    EXPECT_EQ(GetFrameCount(c.printerID), c.frames);
    EXPECT_EQ(HasPrinterVariants(c.printerID), c.variants);
    EXPECT_EQ(IsSorterPrinter(c.printerID), c.sorterType != 0);
    EXPECT_EQ(GetSorterPrinterType(c.printerID), c.sorterType);
  }
}

// What a model's capability row says.
struct CapabilityCase {
  int16_t printerID;
  int32_t flags[7];
};
const CapabilityCase kFullCapabilities[] = {
    {1, {1, 1, 1, 0, 1, 1, 0}},   {2, {0, 0, 0, 0, 1, 1, 0}},   {3, {1, 1, 1, 1, 0, 1, 0}},
    {4, {1, 1, 1, 1, 0, 1, 0}},   {5, {0, 0, 1, 0, 1, 1, 0}},   {6, {1, 1, 1, 1, 0, 1, 0}},
    {14, {0, 0, 0, 0, 0, 0, 1}},  {156, {0, 0, 0, 0, 0, 0, 1}}, {185, {0, 0, 0, 0, 0, 0, 1}},
    {1000, {0, 0, 0, 0, 0, 0, 0}}, {25, {0, 0, 0, 0, 0, 0, 0}},  {2140, {0, 0, 0, 0, 0, 0, 0}},
};
// Only the older models have rows of their own, as the full build has them; the 4k models only the
// QXU4 column.
const CapabilityCase kSecondCapabilities[] = {
    {1, {1, 1, 1, 0, 1, 1, 0}},  {3, {1, 1, 1, 1, 0, 1, 0}},  {6, {1, 1, 1, 1, 0, 1, 0}},
    {14, {0, 0, 0, 0, 0, 0, 1}}, {15, {0, 0, 0, 0, 0, 0, 1}}, {16, {0, 0, 0, 0, 0, 0, 1}},
    {17, {0, 0, 0, 0, 0, 0, 1}}, {18, {0, 0, 0, 0, 0, 0, 1}}, {19, {0, 0, 0, 0, 0, 0, 1}},
    {20, {0, 0, 0, 0, 0, 0, 1}}, {22, {0, 0, 0, 0, 0, 0, 1}}, {26, {0, 0, 0, 0, 0, 0, 1}},
    {131, {0, 0, 0, 0, 0, 0, 0}},
};

TEST(ModelTablesTest, Capabilities) {
  for (const CapabilityCase& c : BuildCases(kFullCapabilities, kSecondCapabilities)) {
    for (int16_t column = 0; column < 7; ++column)
      EXPECT_EQ(GetPrinterCapability(c.printerID, column), c.flags[column]) << c.printerID << " col " << column;
  }
  EXPECT_EQ(GetPrinterCapability(1, -1), 0);
  EXPECT_EQ(GetPrinterCapability(1, 7), 0);
  EXPECT_EQ(PrinterCapabilityTable.size(), BuildProfile::kIsSecond ? 15u : 23u);
  if constexpr (!BuildProfile::kIsSecond) {
    // Every 4k-series model the search serves has a row of its own.
    for (int16_t id : {14, 15, 19, 131, 141, 151, 156, 170, 173, 174, 180, 181, 182, 183, 184, 185})
      EXPECT_EQ(GetPrinterCapability(id, kCapServedByQXU4), 1) << id;
  }
}

// A hardware-ID text and the model it names.
struct HardwareIdCase {
  const char* hardwareId;
  int16_t printerID;
};
// The second build's one row names the adjusted model's family, listed as 35.
const HardwareIdCase kSecondHardwareIds[] = {
    {"USB\\VID_7F3E&PID_2140&REV_0100", 35},
    {"USB\\VID_7F3E&PID_0014", -1},
    {"USB\\VID_7F3E&PID_2100", -1},
    {nullptr, -1},
};

TEST(ModelTablesTest, PrinterFromHardwareId) {
  const HardwareIdCase fullCases[] = {
      {"USB\\VID_7F3E&PID_2140&REV_0100", 2140},
      {"usb\\vid_7f3e&pid_2140&rev_0100", 2140},        // read after upper-casing
      {"USB\\VID_2C51&PID_0025", 25},                   // the one model of another vendor
      {"USB\\VID_7F3E&PID_0025", -1},                   // its product id under the maker's vendor id
      {"Composite USB\\VID_7F3E&PID_1000&MI_01", 1000}, // the first "USB\" anywhere in the text
      {"USB\\VID_7F3E", -1},                            // vendor without product
      {"USB\\VID_7F3E&PID_", -1},
      {"USB\\VID_7F3E&PID_9999", -1},                   // no such row
      {"HID\\VID_7F3E&PID_2140", -1},
      {"", -1},
      {nullptr, -1},
  };
  for (const HardwareIdCase& c : BuildCases(fullCases, kSecondHardwareIds)) {
    SCOPED_TRACE(c.hardwareId ? c.hardwareId : "(null)");
    EXPECT_EQ(GetPrinterIDFromDeviceId(c.hardwareId), c.printerID);
    EXPECT_EQ(IsSupportedDeviceId(c.hardwareId), c.printerID != -1);
  }
  uint16_t ids[2] = {0, 0};
  ASSERT_TRUE(GetVidPidFromDeviceId("usb\\vid_abcd&pid_00ef", ids));
  EXPECT_EQ(ids[0], 0xABCD);
  EXPECT_EQ(ids[1], 0x00EF);

  // Only the first 255 characters are read.
  std::string longText = std::string(255, 'x') + "USB\\VID_7F3E&PID_2140";
  EXPECT_EQ(GetPrinterIDFromDeviceId(longText.c_str()), -1);
}

TEST(ModelTablesTest, SupportedUsbIdsNameEveryRowInOrder) {
  constexpr int32_t kRows = BuildProfile::kUsbIdTableRows;
  const int16_t fullModels[21] = {1,  2,   3,   4,    5,    6,    14,   15, 131, 151, 141,
                                  19, 170, 180, 1000, 2100, 2140, 2300, 25, 50,  45};
  const int16_t secondModels[1] = {35};
  const int16_t* expectedModels = BuildProfile::kIsSecond ? secondModels : fullModels;
  EXPECT_EQ(GetSupportedUsbIds(nullptr), kRows);
  std::vector<uint32_t> list(kRows);
  ASSERT_EQ(GetSupportedUsbIds(list.data()), kRows);
  for (size_t i = 0; i < list.size(); ++i) {
    char hardwareId[64];
    std::snprintf(hardwareId, sizeof hardwareId, "USB\\VID_%04X&PID_%04X", list[i] >> 16, list[i] & 0xFFFF);
    EXPECT_EQ(GetPrinterIDFromDeviceId(hardwareId), expectedModels[i]) << hardwareId;
    // Model 25 is the one model of another vendor, a row the second build does not have.
    EXPECT_EQ(list[i] >> 16, !BuildProfile::kIsSecond && i == 18 ? 0x2C51u : 0x7F3Eu) << i;
  }
}

// A model, the kind character it reports, and the exact model they tell.
struct VariantKindCase {
  int16_t printerID;
  char kind;
  int16_t exact;
};
// A printer's code and the exact model it tells.
struct VariantCodeCase {
  uint16_t code;
  int16_t exact;
};
// A series-7 model, the value it reports at information index 0, and whether that is its own.
struct VariantExpectedCase {
  int16_t printerID;
  int32_t value;
  bool expected;
};
const VariantKindCase kFullKinds[] = {
    {141, 'j', 141}, {141, '^', 0}, {150, '^', 151}, {151, 'V', 156}, {156, 'V', 156}, {156, 'P', 0},
    {170, '^', 170}, {173, 'V', 173}, {174, 'P', 174}, {170, 'j', 0}, {17, '_', 0}, {2140, '^', 0},
};
const VariantKindCase kSecondKinds[] = {
    {17, '_', 17}, {18, 'Y', 18}, {20, 'k', 20}, {22, '_', 22}, {17, 'Y', 0},
    {20, '_', 0},  {141, 'j', 0}, {151, '^', 0}, {26, '_', 0},
};
const VariantCodeCase kFullCodes[] = {
    {0x1000, 180}, {0x1F01, 183}, {0x1002, 0}, {0x1FFF, 0}, {0x0100, 181}, {0x0101, 184},
    {0x0200, 182}, {0x0201, 185}, {0x0102, 0}, {0x2000, 0}, {0x0000, 0},   {0x0FFF, 0},
};
// Only model 26 is told by its code in the second build.
const VariantCodeCase kSecondCodes[] = {{0x1103, 26}, {0x1E03, 26}, {0x1104, 0}, {0x2103, 0}, {0x1000, 0}};
const VariantExpectedCase kFullExpectedCodes[] = {
    {151, 392, true}, {156, 424, true}, {151, 424, false}, {156, 392, false}, {17, 396, false}, {170, 392, false},
};
const VariantExpectedCase kSecondExpectedCodes[] = {
    {17, 396, true}, {18, 404, true}, {17, 404, false}, {151, 392, false},
};

TEST(ModelTablesTest, VariantsFromKindAndCode) {
  for (const VariantKindCase& c : BuildCases(kFullKinds, kSecondKinds))
    EXPECT_EQ(GetVariantPrinterID(c.printerID, c.kind), c.exact) << c.printerID << " " << c.kind;
  for (const VariantCodeCase& c : BuildCases(kFullCodes, kSecondCodes))
    EXPECT_EQ(GetVariantPrinterIDFromCode(c.code), c.exact) << std::hex << c.code;
  for (const VariantExpectedCase& c : BuildCases(kFullExpectedCodes, kSecondExpectedCodes))
    EXPECT_EQ(IsExpectedPrinterCode(c.printerID, c.value), c.expected) << c.printerID << " " << c.value;
}

TEST(ModelTablesTest, ResultCodesAndWords) {
  struct Case {
    int32_t result;
    int32_t error;
  } cases[] = {{0, 0}, {2, 201}, {3, 202}, {1, 1}, {4, 1}, {-1, 1}, {201, 1}};
  for (const Case& c : cases) EXPECT_EQ(ToApiError(c.result), c.error) << c.result;

  static_assert(MakeWord(0x12, 0x34) == 0x1234);
  EXPECT_EQ(MakeWord(0xFF, 0xFF), 0xFFFF);
  EXPECT_EQ(MakeWord(1, 0x1FF), 0x01FF);   // low taken modulo 256
  EXPECT_EQ(MakeWord(-1, -1), 0xFFFF);     // signed reply bytes read as their byte values
  EXPECT_EQ(MakeWord(0x101, 0), 0x0100);   // the result is 16 bits
}

}  // namespace
QX_PRINTCTL_END
