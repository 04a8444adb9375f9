// The second build's model tables. Its one row of USB ids names the adjusted model's family (the
// product id the full build gives model 2140), listed as 35: the engine tells the exact model.
#include "link/model_tables.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr ProductSeries kSeries[] = {
    {1, 1, 0},   {2, 2, 1},   {3, 3, 2},    {4, 4, 3},   {5, 5, 4},   {14, 15, 5},   {16, 16, 6},
    {17, 18, 7}, {19, 19, 8}, {20, 20, 9},  {22, 22, 10}, {6, 6, 11}, {25, 25, 12},  {26, 26, 13},
    {31, 34, 14}, {35, 38, 15}, {2140, 2143, 15}, {44, 44, 16},
};

constexpr PrinterCapabilityRow kCapabilities[] = {
    {{1, 1, 1, 0, 1, 1, 0}, 1},
    {{0, 0, 0, 0, 1, 1, 0}, 2},
    {{1, 1, 1, 1, 0, 1, 0}, 3},
    {{1, 1, 1, 1, 0, 1, 0}, 4},
    {{0, 0, 1, 0, 1, 1, 0}, 5},
    {{1, 1, 1, 1, 0, 1, 0}, 6},
    Only4k(14), Only4k(15), Only4k(16), Only4k(17), Only4k(18), Only4k(19), Only4k(20), Only4k(22), Only4k(26),
};
static_assert(std::size(kCapabilities) == 15);

constexpr uint16_t kMakerVendorId = 0x7F3E;

constexpr UsbPrinterIDRow kUsbPrinterIDs[] = {
    {kMakerVendorId, 0x2140, 35},
};
static_assert(std::size(kUsbPrinterIDs) == BuildProfile::kUsbIdTableRows);

constexpr PrinterCodeRow kPrinterCodes[] = {{17, 396}, {18, 404}};

constexpr PrintOutLetterRow kPrintOutLetters[] = {
    {14, 'M'}, {15, 'A'}, {16, 'W'}, {17, 'F'}, {18, 'G'}, {19, 'Q'}, {20, 'H'}, {22, 'L'}, {26, 'L'},
};

}  // namespace

extern const std::span<const ProductSeries> ProductSeriesTable{kSeries};
extern const std::span<const PrinterCapabilityRow> PrinterCapabilityTable{kCapabilities};
extern const std::span<const UsbPrinterIDRow> UsbPrinterIDTable{kUsbPrinterIDs};
extern const std::span<const PrinterCodeRow> PrinterCodeTable{kPrinterCodes};
extern const std::span<const PrintOutLetterRow> PrintOutLetterTable{kPrintOutLetters};

bool HasPrinterVariants(int16_t printerID) { return printerID == 17 || printerID == 20 || printerID == 22; }

int16_t GetVariantPrinterID(int16_t printerID, char kind) {
  if ((printerID == 17 && kind == '_') || (printerID == 18 && kind == 'Y') || (printerID == 20 && kind == 'k') ||
      (printerID == 22 && kind == '_')) {
    return printerID;
  }
  return 0;
}

// Only model 26 is told by its code here: 0x1nnn with a low byte of 3.
int16_t GetVariantPrinterIDFromCode(uint16_t code) {
  return (code >> 12) == 0x1 && (code & 0xFF) == 3 ? 26 : 0;
}

QX_PRINTCTL_END
