// The 4k series' information replies as they come off the in pipe: counters, firmware, media, paper,
// printer number, serial number, printer values and the error history. The first two input bytes
// are the model and the request; the rest is what the printer answers.
#include <cstdlib>
#include <cstring>

#include "profile/build_exports.h"
#include "link/fuzz_reply_link.h"
#include "link/model_tables.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "platform/testing/fuzz/fuzz_input.h"

namespace {

using qx::printctl::CUSBPrinterCtrl4k;

// The converted serial: as many characters as were read, terminated within the buffer, only whole
// characters.
void ConvertSerial(qx::fuzzing::FuzzInput& input) {
  const uint32_t outSize = input.Byte() % 32;
  const auto text = input.Block<2 * 12>();
  char out[32];
  std::memset(out, 0x5A, sizeof out);
  CUSBPrinterCtrl4k::ConvertToAnsi(text.data(), 12, out, outSize);
  if (outSize == 0) {
    if (out[0] != 0x5A) std::abort();
    return;
  }
  if (strnlen(out, outSize) >= outSize) std::abort();
  for (uint32_t i = outSize; i < sizeof out; ++i) {
    if (out[i] != 0x5A) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qx::fuzzing::UsePrivateEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::fuzzing::FuzzInput input(data, size);
  const uint8_t model = input.Byte();
  const uint8_t request = input.Byte();
  if (request == 0xFF) {
    ConvertSerial(input);
    return 0;
  }
  qx::fuzzing::FuzzReplyLink<CUSBPrinterCtrl4k> link(input.Rest());
  link.printerID = model;
  switch (request % 12) {
    case 0: {
      int32_t count = -1;
      link.GetTotalPrintCount(&count);
      if (count < 0 || count > 1666665) std::abort();
      break;
    }
    case 1: {
      int32_t count = -1;
      link.GetTotalPrintCount2(&count);
      if (count < 0 || count > 1666665) std::abort();
      break;
    }
    case 2: {
      QX4FWInfo info;
      link.GetFWInfo(&info);
      break;
    }
    case 3: {
      int16_t media = 0;
      link.GetMediaType(&media);
      break;
    }
    case 4: {
      QX4PaperRest rest = {static_cast<int16_t>(request >> 4), 0, 0};
      if (link.WarningPaperRest(&rest) && (rest.restSheet > 0x7FFF || rest.restState > 1)) std::abort();
      break;
    }
    case 5: {
      QX4PaperRemain remain = {};
      if (link.CheckPaperRemain(&remain) && (remain.restSheet > 0x7FFF || remain.restState > 1)) std::abort();
      break;
    }
    case 6: {
      QX4PrinterNumber number;
      link.GetPrinterNumber(&number);
      break;
    }
    case 7: {
      char serial[CUSBPrinterCtrl4k::kSerialNumberSize + 1];
      serial[CUSBPrinterCtrl4k::kSerialNumberSize] = 0x5A;
      link.Get_iSerialNumber(serial);
      if (serial[CUSBPrinterCtrl4k::kSerialNumberSize] != 0x5A) std::abort();
      break;
    }
    case 8:
    case 9: {
      QX4ErrorHistoryEntry entries[CUSBPrinterCtrl4k::kErrorHistoryEntries + 1];
      std::memset(entries, 0x5A, sizeof entries);
      if (request % 12 == 8) {
        link.ReadErrorHistory(entries);
      } else {
        link.GetErrorHistory(entries);
      }
      if (entries[CUSBPrinterCtrl4k::kErrorHistoryEntries].code1 != 0x5A) std::abort();
      break;
    }
    case 10: {
      // The printer code names the exact model of series 12 and 13 (as the printer search asks it).
      int16_t value = 0;
      if (link.GetPrinterValue(static_cast<uint8_t>(request >> 4 & 1), &value)) {
        qx::printctl::GetVariantPrinterIDFromCode(static_cast<uint16_t>(value));
      }
      break;
    }
    case 11: {
      // The kind code names the exact model of a model with variants.
      int16_t code = 0;
      if (link.GetPrinterKindCode(&code)) qx::printctl::GetVariantPrinterID(model, static_cast<char>(code & 0xFF));
      break;
    }
  }
  return 0;
}
