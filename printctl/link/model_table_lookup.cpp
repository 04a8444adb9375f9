// Look-ups that read the same way in every build, over the build's own tables.
#include "link/model_tables.h"

QX_PRINTCTL_BEGIN

int16_t GetSeriesID(int16_t printerID) {
  // Rows are tried in order, and the first whose inclusive range covers the id gives the series;
  // -1 means no row matched.
  for (const ProductSeries& r : ProductSeriesTable)
    if (printerID >= r.first && printerID <= r.last) return r.seriesID;
  return -1;
}

int32_t GetPrinterCapability(int16_t printerID, int16_t column) {
  // An out-of-range column gives 0, as does a printer with no row.
  if (column < 0 || column >= kPrinterCapabilityColumns) return 0;
  for (const PrinterCapabilityRow& row : PrinterCapabilityTable)
    if (row.printerID == printerID) return row.flags[column];
  return 0;
}

bool IsExpectedPrinterCode(int16_t printerID, int32_t value) {
  // Only series 7 printers can match. The first row for the id decides, so a later row for the
  // same id is never consulted.
  if (GetSeriesID(printerID) != 7) return false;
  for (const PrinterCodeRow& row : PrinterCodeTable)
    if (row.printerID == printerID) return row.value == value;
  return false;
}

uint8_t GetPrintOutLetter(int16_t printerID) {
  for (const PrintOutLetterRow& row : PrintOutLetterTable)
    if (row.printerID == printerID) return row.letter;
  return 0x00;
}

// Series 18 is one of the full build's only.
int32_t GetFrameCount(int16_t printerID) {
  switch (GetSeriesID(printerID)) {
    // These seven series give two frames; every other series, and -1 for an unknown id, gives one.
    case 5: case 6: case 7: case 10: case 12: case 13: case 18:
      return 2;
    default:
      return 1;
  }
}

bool IsSorterPrinter(int16_t printerID) {
  return printerID == 181 || printerID == 182 || printerID == 184 || printerID == 185;
}

int32_t GetSorterPrinterType(int16_t printerID) {
  // Of the four sorter ids, 181 and 184 are type 1 and 182 and 185 are type 2; any other id gives
  // 0.
  if (printerID == 181 || printerID == 184) return 1;
  if (printerID == 182 || printerID == 185) return 2;
  return 0;
}

QX_PRINTCTL_END
