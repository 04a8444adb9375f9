// Look-ups that read the same way in every build, over the build's own tables.
#include "link/model_tables.h"

QX_PRINTCTL_BEGIN

int32_t GetPrinterCapability(int16_t printerID, int16_t column) {
  if (column < 0 || column >= kPrinterCapabilityColumns) return 0;
  for (const PrinterCapabilityRow& row : PrinterCapabilityTable)
    if (row.printerID == printerID) return row.flags[column];
  return 0;
}

bool IsSorterPrinter(int16_t printerID) {
  return printerID == 181 || printerID == 182 || printerID == 184 || printerID == 185;
}

int32_t GetSorterPrinterType(int16_t printerID) {
  if (printerID == 181 || printerID == 184) return 1;
  if (printerID == 182 || printerID == 185) return 2;
  return 0;
}

QX_PRINTCTL_END
