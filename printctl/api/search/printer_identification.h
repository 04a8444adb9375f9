// How the search exports ask a printer what it is. The USB ids name a model or, for the printers
// served by model engines and for the 4k models with variants, only a family or group; the printer
// itself tells the exact model, its serial number and its media.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "link/qxddat.h"
#include "qx_types.h"

QX_PRINTCTL_BEGIN

// The models identified by their engines, one printer per device (the build's kSingleEngineFamilies).
bool IsSingleEngineFamily(int16_t printerID);
// The family ids whose devices may be dual-deck units listed as three printers (kDeckEngineFamilies).
bool IsDeckEngineFamily(int16_t printerID);

// What became of the questions to a printer of the 4k series.
enum class Identity4k {
  kRecognised,      // exact model known; serial, media and printer code read as far as they answer
  kOpenFailed,      // its pipes did not open: nothing asked (printerID 0 for a model read from it)
  kVariantUnknown,  // a model with variants whose kind code did not answer or is unknown (printerID -1)
  kCodeUnknown,     // a series 12 or 13 printer whose code did not answer or is unknown (printerID -1)
};

// Asks the 4k printer at record.usbNo, whose record.printerID comes from its USB ids, what it is:
// the exact model into record.printerID, the serial number and the normalised media code into the
// record, the raw media code, the back-side byte and the printer code 01 into `info`. With
// `askOnAfterUnknownCode` a series 12 or 13 printer whose code is unknown is still asked for the rest.
Identity4k Identify4kPrinter(QXDIDinfo& record, PrinterInfo& info, bool askOnAfterUnknownCode);

QX_PRINTCTL_END
