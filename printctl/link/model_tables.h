// The built-in model tables: which series serves a printer model, what each older model can do,
// and which USB ids name which model, with the small pure functions over them.
#pragma once

#include <cstdint>
#include <span>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// Columns of a capability row.
enum PrinterCapabilityColumn : int16_t {
  kCapPrinterNumber = 0,       // printer number can be read and set
  kCapMediaIcInfo = 1,         // media IC information can be read
  kCapFirmwareInfo = 2,        // firmware information can be read
  kCapExtendedStatus = 3,      // status judged by the extended rules of the oldest command set
  kCapExtendedFirmware = 4,    // firmware information has the extended fields
  kCapServedByQXUX = 5,        // served by the QXUX* exports
  kCapServedByQXU4 = 6,        // served by the QXU4* exports and the 4k branch of the search
  kPrinterCapabilityColumns = 7,
};

struct PrinterCapabilityRow {
  int32_t flags[kPrinterCapabilityColumns];
  int32_t printerID;
};

// The printer models first to last that one series serves.
struct ProductSeries {
  int16_t first;
  int16_t last;
  int16_t seriesID;
};

// A capability row of a model served by the 4k command set alone.
constexpr PrinterCapabilityRow Only4k(int32_t printerID) { return {{0, 0, 0, 0, 0, 0, 1}, printerID}; }

struct UsbPrinterIDRow {
  uint16_t vendorId;
  uint16_t productId;
  uint16_t printerID;
};

// A series-7 model and the value it must report at information index 0.
struct PrinterCodeRow {
  int16_t printerID;
  int32_t value;
};

// A 4k model and the letter of its print-out command.
struct PrintOutLetterRow {
  int16_t printerID;
  uint8_t letter;
};

extern const std::span<const ProductSeries> ProductSeriesTable;
extern const std::span<const PrinterCapabilityRow> PrinterCapabilityTable;
extern const std::span<const UsbPrinterIDRow> UsbPrinterIDTable;
extern const std::span<const PrinterCodeRow> PrinterCodeTable;
extern const std::span<const PrintOutLetterRow> PrintOutLetterTable;

// -1 for a printerID of no series.
int16_t GetSeriesID(int16_t printerID);
// The flag of `column` for the model; 0 without a row or for a column outside 0 to 6.
int32_t GetPrinterCapability(int16_t printerID, int16_t column);

// Reads "USB\VID_%04X&PID_%04X" from a hardware-ID text (any case, at most 255 characters read) into
// vidPid[0] (vendor) and vidPid[1] (product).
bool GetVidPidFromDeviceId(const char* hardwareId, uint16_t* vidPid);
// The model of the first UsbPrinterIDTable row with both ids; -1 when none or unreadable.
int16_t GetPrinterIDFromDeviceId(const char* hardwareId);
bool IsSupportedDeviceId(const char* hardwareId);
// Writes vendor id * 65536 + product id of each UsbPrinterIDTable row into `list` when it is not null;
// returns the number of rows either way.
int32_t GetSupportedUsbIds(uint32_t* list);

// Models whose exact variant is read from the printer.
bool HasPrinterVariants(int16_t printerID);
// The exact model from the kind character the printer reports; 0 when the pair is unknown.
int16_t GetVariantPrinterID(int16_t printerID, char kind);
// The exact model from the printer's code; 0 when the code is unknown.
int16_t GetVariantPrinterIDFromCode(uint16_t code);
// The series whose exact model is told by the printer's code (12 and 13).
constexpr bool IsIdentifiedByCode(int16_t seriesID) { return seriesID == 12 || seriesID == 13; }
// Whether the value at information index 0 is what the model must report.
bool IsExpectedPrinterCode(int16_t printerID, int32_t value);
// Print frames one job occupies in the printer's memory.
int32_t GetFrameCount(int16_t printerID);
// The letter of a 4k printer's print-out command; 0x00 for a model without one of its own.
uint8_t GetPrintOutLetter(int16_t printerID);

// Printers that work with a sorter, and which sorter type (1 or 2; 0 for other printers).
bool IsSorterPrinter(int16_t printerID);
int32_t GetSorterPrinterType(int16_t printerID);

QX_PRINTCTL_END
