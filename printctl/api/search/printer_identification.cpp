/*
 * Opens a 4k-series printer's bulk pipes and asks it for its exact model, serial number, media and
 * printer code 01. The answers go into the caller's record and PrinterInfo. The exact model is
 * settled first: a model with variants is asked for its kind code, a code-identified series for
 * its printer code, and an unknown answer marks the record -1. Only after that are the serial,
 * media and code 01 read. Also checks ids against the build profile's engine family tables.
 */
#include "api/search/printer_identification.h"

#include <algorithm>

#include "api/library_globals.h"
#include "link/model_tables.h"
#include "link/series4k/usb_printer_ctrl4k.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint8_t kPrinterCode01Index = 1;

bool ReportsPrinterCode01(int16_t seriesID) { return seriesID == 10 || IsIdentifiedByCode(seriesID); }

}  // namespace

bool IsSingleEngineFamily(int16_t printerID) {
  return std::ranges::find(BuildProfile::kSingleEngineFamilies, printerID) !=
         std::end(BuildProfile::kSingleEngineFamilies);
}

bool IsDeckEngineFamily(int16_t printerID) {
  return std::ranges::find(BuildProfile::kDeckEngineFamilies, printerID) != std::end(BuildProfile::kDeckEngineFamilies);
}

Identity4k Identify4kPrinter(QXDIDinfo& record, PrinterInfo& info, bool askOnAfterUnknownCode) {
  // The id the USB ids gave is kept here, because record.printerID is overwritten below while the
  // checks still need the original.
  const int16_t listedID = record.printerID;
  const int16_t seriesID = GetSeriesID(listedID);
  const bool hasVariants = HasPrinterVariants(listedID);

  CUSBPrinterCtrl4k ctrl(record.usbNo);
  ctrl.printerID = listedID;
  // No retry: a printer that another holder has open is reported as not asked.
  if (!ctrl.OpenBulk(g_interfaceName.load())) {
    // A failed open clears only ids that the model itself would have to refine; a plain model
    // keeps its USB id.
    if (hasVariants || IsIdentifiedByCode(seriesID)) record.printerID = 0;
    return Identity4k::kOpenFailed;
  }

  Identity4k identity = Identity4k::kRecognised;
  if (hasVariants) {
    int16_t kindCode = 0;
    const int16_t exact =
        ctrl.GetPrinterKindCode(&kindCode) ? GetVariantPrinterID(listedID, static_cast<char>(kindCode & 0xFF)) : 0;
    record.printerID = exact == 0 ? -1 : exact;
    if (exact == 0) return Identity4k::kVariantUnknown;
  } else if (IsIdentifiedByCode(seriesID)) {
    int16_t code = 0;
    const int16_t exact = ctrl.GetPrinterValue(CUSBPrinterCtrl4k::kPrinterCodeIndex, &code)
                              ? GetVariantPrinterIDFromCode(static_cast<uint16_t>(code))
                              : 0;
    record.printerID = exact == 0 ? -1 : exact;
    if (exact == 0) {
      identity = Identity4k::kCodeUnknown;
      // An unknown code stops here unless the build asks for the rest; the result stays
      // kCodeUnknown either way.
      if (!askOnAfterUnknownCode) return identity;
    }
  }

  ctrl.Get_iSerialNumber(record.serialNo);
  // Series 8 is not asked for media, so its media fields keep what they held.
  if (seriesID != 8) {
    QX4MediaBytes media{};
    if (ctrl.GetMediaInfo(&media)) {
      // The record gets the normalised code, while info keeps the raw one.
      record.mediaType = CUSBPrinterCtrl4k::NormalizeMediaType(media.mediaType);
      info.mediaType = static_cast<int16_t>(media.mediaType);
      info.mediaBackInfo = media.mediaBackInfo;
    }
  }
  if (ReportsPrinterCode01(seriesID)) {
    int16_t code01 = 0;  // stays 0 when the printer does not answer
    ctrl.GetPrinterValue(kPrinterCode01Index, &code01);
    info.printerCode01 = static_cast<uint16_t>(code01);
  }
  ctrl.CloseBulk();
  return identity;
}

QX_PRINTCTL_END
