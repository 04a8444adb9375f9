// The query and setting operations of the 23 family: each reads the printer's information block for
// the record's model and answers from it for the engine's deck.
#include <cstring>

#include "engines/family23/dll_func23.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

// Requests of the shared job list for a held layout sheet.
constexpr int32_t kPrintHeldSheet = 1;
// Func_QXU3PrintOutorClear sends kDeleteHeldSheet for a value of 0 and kPrintHeldSheet for any
// other value, so 5 and -1 both ask for a print.
constexpr int32_t kDeleteHeldSheet = 2;

// The decoded history: entries of five records, each record as the caller's 8 bytes.
constexpr size_t kHistoryEntries = 4;
// The loops below read 4 × 5 printer records of 16 bytes each, 320 bytes, and write 4 × 5 caller
// records of 8 bytes each, the caller's 160-byte block.
constexpr size_t kHistoryRecords = 5;
constexpr size_t kPrinterRecordSize = 16;
constexpr size_t kCallerRecordSize = 8;
// Byte offsets inside one 16-byte printer record: the first code is at byte 7, the second at byte
// 1, and the BCD count starts at byte 12.
constexpr size_t kRecordCode1 = 7;
constexpr size_t kRecordCode2 = 1;
constexpr size_t kRecordCount = 12;

}  // namespace

int32_t CDllFunc23::Func_QXU4CheckPrinter(QXDStatusInfo* pStInfo, const QXDIDinfo* pIDInfo) {
  static constexpr const char* kError = "QXU4CheckPrinter(CDllFunc23) Error : ";
  if (pIDInfo == nullptr) {
    // The pointer is logged as an int, so a null record logs "pIDInfo:0".
    WriteLog(kLogTrace, "%sCheckParam NG [pIDInfo:%d]\r\n", kError,
             static_cast<int>(reinterpret_cast<intptr_t>(pIDInfo)));
    return Error_FuncParamError;
  }
  QuerySession session;
  // OpenQuery reports through `failed` which step stopped it. The switch only picks the log line;
  // the result goes back to the caller unchanged.
  QueryStep failed = QueryStep::kUsbNo;
  if (const int32_t result = OpenQuery(*pIDInfo, false, true, session, &failed); result != Error_NoError) {
    switch (failed) {
      case QueryStep::kUsbNo:
        // The limit is logged as kPrinterSlots - 1, which the tests see as 31.
        WriteLog(kLogTrace, "%susbNo > MAX_USBPRINTERNO [usbNo:%d, MAX:%d]\r\n", kError, pIDInfo->usbNo,
                 kPrinterSlots - 1);
        break;
      case QueryStep::kDeviceID:
        WriteLog(kLogTrace, "%sCheckDeviceID NG\r\n", kError);
        break;
      // A failed open and a failed information read share one log line.
      case QueryStep::kOpen:
      case QueryStep::kInfo:
        WriteLog(kLogTrace, "%sGetPrinterInfo NG\r\n", kError);
        break;
      case QueryStep::kPrinterID:
        WriteLog(kLogTrace, "%sCheckPrinterID NG\r\n", kError);
        break;
    }
    return result;
  }
  // A caller without a status record still learns the printer's state from the result.
  const int32_t result = CheckPrinterStatus(session.info, static_cast<int32_t>(deck), pStInfo);
  if (result != Error_NoError) WriteLog(kLogTrace, "%sCheckPrinterStatus NG\r\n", kError);
  return result;
}

// The parameters are accepted without checks and without reaching the printer.
int32_t CDllFunc23::Func_QXU4SetPrintParameter2(const QX4PrinterParams2*, const QXDIDinfo*) { return Error_NoError; }

int32_t CDllFunc23::Func_QXU4WarningPaperRest(QX4PaperRest* pPaperRest, const QXDIDinfo* pIDInfo) {
  // Only restSheet and restState are written, and restState is always 0. The caller's other
  // fields, such as warningLevel, keep their values.
  return AnswerFromBlock(pPaperRest, pIDInfo, true, [&](const PrinterInfoBlock23& info, int32_t n) {
    pPaperRest->restSheet = GetDeckPaperRemain(info, n);
    pPaperRest->restState = 0;
  });
}

int32_t CDllFunc23::Func_QXU4CheckPaperRemain(QX4PaperRemain* pPaperRemain, const QXDIDinfo* pIDInfo) {
  return AnswerFromBlock(pPaperRemain, pIDInfo, true, [&](const PrinterInfoBlock23& info, int32_t n) {
    pPaperRemain->restSheet = GetDeckPaperRemain(info, n);
    pPaperRemain->restState = 0;
  });
}

int32_t CDllFunc23::Func_QXU4GetFWInfo(QX4FWInfo* pFWInfo, const QXDIDinfo* pIDInfo) {
  // The three texts come from version entries 0, 3 and 2, in that order. The number each call
  // returns is not kept.
  return AnswerFromBlock(pFWInfo, pIDInfo, false, [&](const PrinterInfoBlock23& info, int32_t) {
    uint16_t number = 0;
    GetVersionInfo(info, 0, pFWInfo->version_info1, &number);
    GetVersionInfo(info, 3, pFWInfo->version_info2, &number);
    GetVersionInfo(info, 2, pFWInfo->version_info3, &number);
  });
}

int32_t CDllFunc23::Func_QXU4GetMediaType(QX4MediaInfo* pMediaInfo, const QXDIDinfo* pIDInfo) {
  return AnswerFromBlock(pMediaInfo, pIDInfo, true, [&](const PrinterInfoBlock23& info, int32_t n) {
    const uint8_t type = GetDeckMediaType(info, n);
    pMediaInfo->mediaType = type;
    // The type goes in the high byte and the deck's size code in the low byte. For example, type
    // 0x05 and size 0x06 give mediaCode 0x0506.
    pMediaInfo->mediaCode = static_cast<uint16_t>(type << 8 | GetDeckMediaSize(info, n));
  });
}

int32_t CDllFunc23::Func_QXU4GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo) {
  if (pHistory == nullptr || pIDInfo == nullptr) return Error_FuncParamError;
  QuerySession session;
  if (const int32_t result = OpenQuery(*pIDInfo, true, false, session); result != Error_NoError) return result;
  uint8_t history[CUSBPrinter23::kErrorHistorySize];
  // The history is read for the engine's current deck, over the port the session opened.
  if (!session.printer.GetErrorHistory(&*session.port, history, static_cast<int32_t>(deck))) {
    return session.printer.GetLastError();
  }
  auto* out = static_cast<uint8_t*>(pHistory);
  for (size_t k = 0; k < kHistoryEntries; ++k) {
    for (size_t r = 0; r < kHistoryRecords; ++r) {
      // Records are indexed the same way on both sides. For example, entry k=1, record r=3 is
      // index 8: it is read from printer offset 128 and written to caller offset 64.
      const uint8_t* record = history + (k * kHistoryRecords + r) * kPrinterRecordSize;
      uint8_t* entry = out + (k * kHistoryRecords + r) * kCallerRecordSize;
      // Bytes 2 and 3 of each caller entry are left as the caller had them.
      entry[0] = record[kRecordCode1];
      entry[1] = record[kRecordCode2];
      // The count is copied with memcpy in host byte order, so the store does not need the
      // caller's buffer to be aligned.
      const uint32_t count = BcdValue(record + kRecordCount);
      std::memcpy(entry + 4, &count, sizeof count);
    }
  }
  return Error_NoError;
}

int32_t CDllFunc23::Func_QXU3PrintOutorClear(int32_t value, const QXDIDinfo* pIDInfo) {
  if (pIDInfo == nullptr) return Error_FuncParamError;
  // The model is set before the slot is derived and before `deck` is passed to the job list. The
  // tests show 2131 asking group 0, 2133 group 1 and 2132 group 2.
  SetPrinterModel(pIDInfo->printerID);
  const int32_t slot = GetPhysicalUsbNo(*pIDInfo);
  if (!IsUsbNo(slot)) return Error_FuncParamError;
  // The list's answer is not the caller's business: nothing held is nothing to do.
  g_printJobInfoList.FinalizeReqLatestJob(slot, static_cast<int32_t>(deck),
                                          value == 0 ? kDeleteHeldSheet : kPrintHeldSheet);
  // The result is always success once the slot is valid, whether or not any sheet was held.
  return Error_NoError;
}

QX_PRINTCTL_END
