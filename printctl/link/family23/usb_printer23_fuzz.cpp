// The 23 family's replies as they come off the in pipe: job status, printer information (with the
// getters of the block it becomes), print-size check, media remain and error history. The first
// input byte chooses the request and its deck, the rest is what the printer answers.
#include <cstdlib>
#include <cstring>

#include "profile/build_exports.h"
#include "link/family23/printer_info_block23.h"
#include "link/family23/usb_printer23.h"
#include "link/fuzz_reply_link.h"
#include "platform/testing/fuzz/fuzz_input.h"

namespace {

using qx::printctl::CUSBPrinter23;
using qx::printctl::CUSBPrinterCtrlBaseMtx;
using qx::printctl::PrinterInfoBlock23;

void ReadBlock(const PrinterInfoBlock23& block) {
  for (int32_t n = 1; n <= 2; ++n) {
    qx::printctl::GetInkSkipState(block, n);
    qx::printctl::GetDeckMediaType(block, n);
    qx::printctl::GetDeckMediaSize(block, n);
    qx::printctl::GetDeckPaperRemain(block, n);
    // Eight BCD digits, even with nibbles above 9, stay within 8 x 15 decimal places' worth.
    if (qx::printctl::GetDeckPrintCount(block, 1, n) > 166666665u) std::abort();
    qx::printctl::GetDeckPrintCount(block, 2, n);
  }
  qx::printctl::IsDualDeck(block);
  uint8_t extra[3];
  qx::printctl::GetInfoExtra(block, extra, sizeof extra);
  char serial[6];
  qx::printctl::GetSerialNumber(block, serial, sizeof serial);
  for (int32_t i = 0; i < PrinterInfoBlock23::kVersionEntries; ++i) {
    char version[PrinterInfoBlock23::kVersionTextSize];
    uint16_t number = 0;
    if (!qx::printctl::GetVersionInfo(block, i, version, &number)) std::abort();
  }
  qx::printctl::IsInfoBusy(block.Copy());
  qx::printctl::IsStatusClear(block.Deck1Status());
  qx::printctl::IsStatusClear(block.Deck2Status());
  CUSBPrinter23::PrinterStatusToErrorCode(block.Deck1Status(), nullptr);
  CUSBPrinter23::PrinterStatusToErrorCode(block.Deck2Status(), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qx::fuzzing::UsePrivateEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::fuzzing::FuzzInput input(data, size);
  const uint8_t choice = input.Byte();
  const int32_t deck = choice >> 4 & 3;  // 3 is no deck
  qx::fuzzing::FuzzReplyLink<CUSBPrinterCtrlBaseMtx> link(input.Rest());
  CUSBPrinter23 printer;
  switch (choice % 5) {
    case 0: {
      qx::printctl::JobStatus23 status;
      if (printer.GetJobStatus(&link, static_cast<uint16_t>(choice * 257), &status)) {
        CUSBPrinter23::JobStatusToErrorCode(status.jobState, nullptr);
        CUSBPrinter23::PrinterStatusToErrorCode(status.deck1Status, nullptr);
        CUSBPrinter23::PrinterStatusToErrorCode(status.deck2Status, nullptr);
      }
      break;
    }
    case 1: {
      PrinterInfoBlock23 block;
      std::memset(&block, 0xA5, sizeof block);
      if (printer.GetPrinterInfo(&link, deck, &block)) {
        if (block.bytes[PrinterInfoBlock23::kDeckKindOffset] != deck) std::abort();
        ReadBlock(block);
      }
      break;
    }
    case 2: {
      uint8_t out[3];
      printer.CheckPrintSize(&link, 0x07D00BB8u, (choice & 0x40) != 0, out);
      break;
    }
    case 3: {
      uint16_t remain = 0;
      printer.GetMediaRemainAfterAllJobPrinted(&link, deck, &remain);
      break;
    }
    case 4: {
      uint8_t history[CUSBPrinter23::kErrorHistorySize + 1];
      history[CUSBPrinter23::kErrorHistorySize] = 0x5A;
      printer.GetErrorHistory(&link, history, deck);
      if (history[CUSBPrinter23::kErrorHistorySize] != 0x5A) std::abort();
      break;
    }
  }
  return 0;
}
