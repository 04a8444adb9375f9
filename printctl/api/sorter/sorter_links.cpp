/*
 * Pairs each sorter record with every sorter-capable printer record that reports the same device
 * serial, and stores the link in g_connectPSInfoList under the printer's slot, naming the sorter's
 * slot and kSorterPrinterID.
 */
#include "api/sorter/sorter_links.h"

#include <cstring>

#include "api/device_serial.h"
#include "api/library_globals.h"
#include "link/model_tables.h"
#include "link/qxddat.h"

QX_PRINTCTL_BEGIN

void LinkSortersToPrinters(std::span<const QXDIDinfo> records) {
  for (const QXDIDinfo& sorter : records) {
    char sorterSerial[kDevicePathSize];
    // A sorter whose serial cannot be read is skipped, as is any printer below.
    if (sorter.printerID != kSorterPrinterID || !GetDeviceSerial(sorter.usbNo, sorterSerial, sizeof sorterSerial))
      continue;
    for (const QXDIDinfo& printer : records) {
      char printerSerial[kDevicePathSize];
      if (!IsSorterPrinter(printer.printerID) || !GetDeviceSerial(printer.usbNo, printerSerial, sizeof printerSerial))
        continue;
      // No break after a match: one sorter is linked to every printer sharing its serial.
      if (std::strcmp(sorterSerial, printerSerial) != 0) continue;
      // The search goes on without a link whose table lock failed.
      g_connectPSInfoList.SetConnectPSInfo(printer.usbNo, ConnectPSInfo{sorter.usbNo, kSorterPrinterID});
    }
  }
}

void LinkSortersInArray(const QXDIDinfo* records, uint32_t count) {
  // A null array links nothing; a count of 0 gives an empty span and also links nothing.
  if (records == nullptr) return;
  LinkSortersToPrinters(std::span<const QXDIDinfo>(records, count));
}

QX_PRINTCTL_END
