// The full build's model tables. Product ids are our own numbering: the model number written in
// hexadecimal digits (model 131 is product 0x0131; the families 2100, 2140, 2300 are 0x2100, ...).
// The second build takes link/second/model_tables_one_usb_row.cpp in place of this file.
#include "link/model_tables.h"

QX_PRINTCTL_BEGIN

namespace {

// Each row is {first id, last id, series}, searched in order by GetSeriesID. For example, 173 to
// 174 are series 10, 2100 to 2103 join 31 to 34 in series 15, and model 45 is series 20.
constexpr ProductSeries kSeries[] = {
    {1, 1, 0},          {2, 2, 1},          {3, 3, 2},          {4, 4, 3},          {5, 5, 4},
    {14, 15, 5},        {131, 131, 6},      {151, 151, 7},      {156, 156, 7},      {19, 19, 8},
    {141, 141, 9},      {170, 170, 10},     {173, 174, 10},     {6, 6, 11},         {180, 180, 12},
    {183, 183, 12},     {181, 182, 13},     {184, 185, 13},     {1000, 1000, 14},   {31, 34, 15},
    {2100, 2103, 15},   {2120, 2123, 15},   {2130, 2133, 15},   {35, 38, 16},       {2140, 2143, 16},
    {44, 44, 17},       {2300, 2300, 17},   {25, 25, 18},       {50, 50, 19},       {45, 45, 20},
};

// Each row is the seven flag columns followed by the printer id. Six rows are written out, sixteen
// use Only4k and one belongs to 1000, which makes up the 23 the assertion holds.
constexpr PrinterCapabilityRow kCapabilities[] = {
    {{1, 1, 1, 0, 1, 1, 0}, 1},
    {{0, 0, 0, 0, 1, 1, 0}, 2},
    {{1, 1, 1, 1, 0, 1, 0}, 3},
    {{1, 1, 1, 1, 0, 1, 0}, 4},
    {{0, 0, 1, 0, 1, 1, 0}, 5},
    {{1, 1, 1, 1, 0, 1, 0}, 6},
    Only4k(14), Only4k(15), Only4k(19), Only4k(131), Only4k(141), Only4k(151), Only4k(156), Only4k(170),
    Only4k(173), Only4k(174), Only4k(180), Only4k(181), Only4k(182), Only4k(183), Only4k(184), Only4k(185),
    {{0, 0, 0, 0, 0, 0, 0}, 1000},
};
static_assert(std::size(kCapabilities) == 23);

constexpr uint16_t kMakerVendorId = 0x7F3E;

// Each row is {vendor, product, printer}. Product ids follow the model-number-in-hex rule except
// that model 25 sits under vendor 0x2C51. The row count must equal the build profile's, 21 here.
constexpr UsbPrinterIDRow kUsbPrinterIDs[] = {
    {kMakerVendorId, 0x0001, 1},    {kMakerVendorId, 0x0002, 2},    {kMakerVendorId, 0x0003, 3},
    {kMakerVendorId, 0x0004, 4},    {kMakerVendorId, 0x0005, 5},    {kMakerVendorId, 0x0006, 6},
    {kMakerVendorId, 0x0014, 14},   {kMakerVendorId, 0x0015, 15},   {kMakerVendorId, 0x0131, 131},
    {kMakerVendorId, 0x0151, 151},  {kMakerVendorId, 0x0141, 141},  {kMakerVendorId, 0x0019, 19},
    {kMakerVendorId, 0x0170, 170},  {kMakerVendorId, 0x0180, 180},  {kMakerVendorId, 0x1000, 1000},
    {kMakerVendorId, 0x2100, 2100}, {kMakerVendorId, 0x2140, 2140}, {kMakerVendorId, 0x2300, 2300},
    {0x2C51, 0x0025, 25},           {kMakerVendorId, 0x0050, 50},   {kMakerVendorId, 0x0045, 45},
};
static_assert(std::size(kUsbPrinterIDs) == BuildProfile::kUsbIdTableRows);

// Both rows are for series 7 ids, the only ones IsExpectedPrinterCode can match; it expects 392
// from 151 and 424 from 156.
constexpr PrinterCodeRow kPrinterCodes[] = {{151, 392}, {156, 424}};

// Printers not listed here get the letter 0 from GetPrintOutLetter.
constexpr PrintOutLetterRow kPrintOutLetters[] = {
    {14, 'M'},  {15, 'A'},  {19, 'Q'},  {131, 'E'}, {141, 'I'}, {151, 'G'}, {156, 'G'},
    {170, 'N'}, {173, 'N'}, {174, 'N'}, {180, 'N'}, {183, 'N'},
};

}  // namespace

// These spans are what the look-ups walk, so a row added to an array above takes effect through
// them.
extern const std::span<const ProductSeries> ProductSeriesTable{kSeries};
extern const std::span<const PrinterCapabilityRow> PrinterCapabilityTable{kCapabilities};
extern const std::span<const UsbPrinterIDRow> UsbPrinterIDTable{kUsbPrinterIDs};
extern const std::span<const PrinterCodeRow> PrinterCodeTable{kPrinterCodes};
extern const std::span<const PrintOutLetterRow> PrintOutLetterTable{kPrintOutLetters};

bool HasPrinterVariants(int16_t printerID) {
  switch (printerID) {
    // Besides the ids that GetVariantPrinterID maps, this list also names 17, 18, 20, 22 and 150.
    case 17: case 18: case 20: case 22: case 141: case 150: case 151: case 156: case 170: case 173: case 174:
      return true;
    default:
      return false;
  }
}

int16_t GetVariantPrinterID(int16_t printerID, char kind) {
  switch (printerID) {
    case 141:
      return kind == 'j' ? 141 : 0;
    case 150: case 151: case 156:
      // Kinds '^' and 'V' select 151 and 156 from any of the three ids, so 150 itself is never
      // returned.
      return kind == '^' ? 151 : kind == 'V' ? 156 : 0;
    case 170: case 173: case 174:
      // Any kind letter other than those listed gives 0, meaning no variant.
      return kind == '^' ? 170 : kind == 'V' ? 173 : kind == 'P' ? 174 : 0;
    default:
      return 0;
  }
}

int16_t GetVariantPrinterIDFromCode(uint16_t code) {
  // In the 0x1000 to 0x1FFF range only the low byte counts: 0x1200 gives 180 and 0x1201 gives 183.
  // Any other low byte gives 0 without trying the exact codes below.
  if (code >= 0x1000 && code <= 0x1FFF) {
    switch (code & 0xFF) {
      case 0: return 180;
      case 1: return 183;
      default: return 0;
    }
  }
  // Outside that range only these four exact codes name a variant: 0x0100 and 0x0101 give 181 and
  // 184, and 0x0200 and 0x0201 give 182 and 185.
  switch (code) {
    case 0x0100: return 181;
    case 0x0101: return 184;
    case 0x0200: return 182;
    case 0x0201: return 185;
    default: return 0;
  }
}

QX_PRINTCTL_END
