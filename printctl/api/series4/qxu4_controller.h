// How the 4-series image, parameter and print exports reach their printer: a controller for the
// record's slot, opened with the library's interface name, the printer proven to be the record's and
// its status read; and the memory rules that decide whether the printer can take a new job.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "profile/build_exports.h"

QX_PRINTCTL_BEGIN

class CUSBPrinterCtrl4k;

// The print mode that needs a free printer memory and raises the sharpening, in the 4-series
// records and in the A interface's.
inline constexpr int16_t kPrintModeFine = 1;
inline constexpr int16_t kPrintModeFineA = 258;
// The pause after the printer's memory was cleared, before it is asked again.
inline constexpr uint32_t kMemoryClearPause = 1000;

enum class IdentityProof4k {
  kFamily,      // the USB ids' family proves the printer (CheckIdInfo)
  kExactModel,  // the exact model (CheckIdInfo462)
};

// The step of the opening that failed.
enum class OpenStep4k { kNone, kOpenPort, kIdentity, kStatus };

struct OpenOptions4k {
  IdentityProof4k identity = IdentityProof4k::kExactModel;
  bool keepControl = false;     // the image sends keep the control channel to the end of the call
  bool printerIdFirst = false;  // the controller gets the record's printer id before the port is opened
};

struct Opened4k {
  int32_t result = 0;  // 0, the open's error, 201 for another printer, or the status that stops the call
  OpenStep4k failed = OpenStep4k::kNone;
};

// Opens the port, proves the printer, sets the controller's printer id and reads the status, which
// lets the call go on when it is 0 or 1011.
Opened4k OpenChecked4k(CUSBPrinterCtrl4k& controller, const QXDIDinfo& id, const OpenOptions4k& options);

// The printer's memory-status bits (byte 16 of its status): a job's data held, and its two print frames.
inline constexpr uint16_t kMemoryDataHeld = 0x01;
inline constexpr uint16_t kMemoryFrames = 0xC0;

// Whether memory in the state `wmi` refuses a new job (102): data are held, both frames are taken, or
// one is taken and the job needs a free printer memory.
constexpr bool IsMemoryRefused(uint16_t wmi, bool needsFreeMemory) {
  const uint16_t frames = wmi & kMemoryFrames;
  return (wmi & kMemoryDataHeld) != 0 || frames == kMemoryFrames || (frames != 0 && needsFreeMemory);
}

// The print mode the latest QXU4SetPrintParameter set for the printer slot (0 before any); QXU4SendImage
// sharpens by it. Kept per slot, so that one printer's mode never reaches another's image.
void SetLastPrintMode(int16_t usbNo, int16_t printMode);
int16_t GetLastPrintMode(int16_t usbNo);

QX_PRINTCTL_END
