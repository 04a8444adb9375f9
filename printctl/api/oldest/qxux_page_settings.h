// The page settings QXUXSetPrintParameter saves for QXUXSendImagePrint1460: one set per process,
// shared by the callers' threads, so read and written under a lock.
#pragma once

#include <cstdint>
#include <mutex>

#include "profile/build_profile.h"
#include "profile/build_exports.h"

QX_PRINTCTL_BEGIN

struct QxuxPageSettings {
  int16_t printPixelX = 0;
  int16_t printPixelY = 0;
  int32_t sidePrint = 0;
  bool operator==(const QxuxPageSettings&) const = default;
};

void SaveQxuxPageSettings(const QXXPrinterParams& params);
QxuxPageSettings LoadQxuxPageSettings();
// For tests: the lock of the settings, to hold it.
std::mutex& QxuxPageSettingsLock();

QX_PRINTCTL_END
