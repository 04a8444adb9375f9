// The full build's counters and settings of the 23 family: both print counters of the deck, and the
// three initial settings, each changed only when it differs from the printer's.
// The second build takes engines/second/dll_func23_deck_settings.cpp in place of this file.
#include "engines/family23/dll_func23.h"

QX_PRINTCTL_BEGIN

namespace {

// Common-block bytes of the settings the printer keeps.
constexpr size_t kSleepTimeByte = 23;
constexpr size_t kISerialByte = 24;
constexpr size_t kInitialSettingPByte = 25;
constexpr uint8_t kSwitchOff = 0x80;

// Setting kinds of Func_QXU4ChangeInitialSetting.
constexpr int32_t kSettingISerial = 0;
constexpr int32_t kSettingInitialP = 1;
constexpr int32_t kSettingSleep = 5;
constexpr int32_t kMaxSleepTime = 60;

}  // namespace

int32_t CDllFunc23::Func_QXU4GetTotalPrintCount(int32_t* count, const QXDIDinfo* pIDInfo) {
  return AnswerFromBlock(count, pIDInfo, false, [&](const PrinterInfoBlock23& info, int32_t n) {
    *count = static_cast<int32_t>(GetDeckPrintCount(info, 1, n));
  });
}

int32_t CDllFunc23::Func_QXU4GetTotalPrintCount2(int32_t* count, const QXDIDinfo* pIDInfo) {
  return AnswerFromBlock(count, pIDInfo, false, [&](const PrinterInfoBlock23& info, int32_t n) {
    *count = static_cast<int32_t>(GetDeckPrintCount(info, 0, n));
  });
}

int32_t CDllFunc23::Func_QXU4ChangeInitialSetting(int32_t settingKind, int32_t settingValue, int32_t* pChanged,
                                                  const QXDIDinfo* pIDInfo) {
  if (pIDInfo == nullptr || pChanged == nullptr) return Error_FuncParamError;
  switch (settingKind) {
    case kSettingISerial:
    case kSettingInitialP:
      if (settingValue != 0 && settingValue != 1) return Error_FuncParamError;
      break;
    case kSettingSleep:
      if (settingValue < 0 || settingValue > kMaxSleepTime) return Error_FuncParamError;
      break;
    default:
      return Error_FuncParamError;
  }
  *pChanged = 0;
  QuerySession session;
  if (const int32_t result = OpenQuery(*pIDInfo, true, true, session); result != Error_NoError) return result;
  const uint8_t* block = session.info.bytes;
  CUSBPrinterCtrlBaseMtx* link = &*session.port;
  bool written = false;
  switch (settingKind) {
    case kSettingISerial:
      if (settingValue == (block[kISerialByte] != kSwitchOff ? 1 : 0)) return Error_NoError;
      written = session.printer.Set_iSerial(link, settingValue);
      break;
    case kSettingInitialP:
      if (settingValue == (block[kInitialSettingPByte] != kSwitchOff ? 1 : 0)) return Error_NoError;
      written = session.printer.SetInitialSettingP(link, settingValue);
      break;
    default:
      if (settingValue == block[kSleepTimeByte]) return Error_NoError;
      written = session.printer.SetSleep(link, static_cast<uint32_t>(settingValue));
      break;
  }
  if (!written) return session.printer.GetLastError();
  *pChanged = 1;
  return Error_NoError;
}

QX_PRINTCTL_END
