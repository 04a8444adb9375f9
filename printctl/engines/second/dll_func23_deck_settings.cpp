// The second build's counter and settings of the 23 family: the deck's print counter of kind 0, and
// the two initial settings, written only when the printer's differ.
#include "engines/family23/dll_func23.h"

QX_PRINTCTL_BEGIN

namespace {

// Common-block bytes of the settings the printer keeps, and the two values each may take: 0 (on)
// and 128 (off), as the printer stores them.
constexpr size_t kISerialByte = 24;
constexpr size_t kInitialSettingPByte = 25;
constexpr int32_t kSettingOn = 0;
constexpr int32_t kSettingOff = 0x80;

constexpr bool IsSettingValue(int32_t value) { return value == kSettingOn || value == kSettingOff; }

// The command set's switch for a stored setting byte.
constexpr int32_t SwitchOf(int32_t setting) { return setting == kSettingOn ? 1 : 0; }

}  // namespace

int32_t CDllFunc23::Func_QXU4GetTotalPrintCount(int32_t* count, const QXDIDinfo* pIDInfo) {
  return AnswerFromBlock(count, pIDInfo, false, [&](const PrinterInfoBlock23& info, int32_t n) {
    *count = static_cast<int32_t>(GetDeckPrintCount(info, 0, n));
  });
}

int32_t CDllFunc23::Func_QXU4ChangeInitialSetting(int32_t setting1, int32_t setting2, int32_t* pChanged,
                                                  const QXDIDinfo* pIDInfo) {
  if (!IsSettingValue(setting1) || !IsSettingValue(setting2) || pChanged == nullptr) return Error_FuncParamError;
  *pChanged = 0;
  if (pIDInfo == nullptr) return Error_FuncParamError;
  QuerySession session;
  // The query road refuses a device slot outside 0..31 before any device is touched.
  if (const int32_t result = OpenQuery(*pIDInfo, true, true, session); result != Error_NoError) return result;
  const uint8_t* block = session.info.bytes;
  if (setting1 == block[kISerialByte] && setting2 == block[kInitialSettingPByte]) return Error_NoError;
  CUSBPrinterCtrlBaseMtx* link = &*session.port;
  if (!session.printer.Set_iSerial(link, SwitchOf(setting1))) return session.printer.GetLastError();
  *pChanged = 1;
  if (!session.printer.SetInitialSettingP(link, SwitchOf(setting2))) return session.printer.GetLastError();
  return Error_NoError;
}

QX_PRINTCTL_END
