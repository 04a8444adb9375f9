// The initial settings of model 2600: serial-number reporting (kind 0) and the sleep time (kind 5),
// written in maintenance mode and only when they differ from what the printer has.
#include "engines/model2600/dll_func2600.h"
#include "link/log_writer.h"

// Kinds 0 and 5 go through the same steps, which are read, compare, check the menu, wake, enter
// maintenance, write and leave maintenance, and the first failing step before the write ends the
// call.
QX_PRINTCTL_BEGIN

namespace {

constexpr const char* kSettingName = "CDllFunc2600::Func_QXU4ChangeInitialSetting";
constexpr int32_t kSerialReporting = 0;
constexpr int32_t kSleepTime = 5;
constexpr uint32_t kMaxSleep = 60;

// The command set's last error is mapped through SettingFailure, which turns a last error of 0
// into 1, so a failed step never comes back as success.
int32_t FailureOf(const CUSBPrinter2600& command) { return CDllFunc2600::SettingFailure(command.GetLastError()); }

}  // namespace

int32_t CDllFunc2600::Func_QXU4ChangeInitialSetting(int32_t settingKind, int32_t settingValue, int32_t* pChanged,
                                                    const QXDIDinfo* pIDInfo) {
  if (!SettingArgumentsGiven(kSettingName, pChanged, pIDInfo)) return Error_FuncParamError;
  SetPrinterModel(pIDInfo->printerID);
  const bool serial = settingKind == kSerialReporting;
  // Kind 0 accepts 0 or 1, and kind 5 accepts 0 to 60; the unsigned cast turns a negative sleep,
  // such as -1, into 4294967295, which fails the bound, and any other kind is refused.
  if (!(serial && (settingValue == 0 || settingValue == 1)) &&
      !(settingKind == kSleepTime && static_cast<uint32_t>(settingValue) <= kMaxSleep)) {
    WriteLog(kLogTrace, "%s Error : ParamCheck NG\r\n", kSettingName);
    return Error_FuncParamError;
  }
  CUSBPrinter2600 command;
  int32_t current = -1;
  const bool read = serial ? command.Get_iSerial(&current, pIDInfo) : command.GetSleep(&current, pIDInfo);
  if (!read) {
    WriteLog(kLogTrace, "%s Error : Get NG\r\n", kSettingName);
    return FailureOf(command);
  }
  // A value equal to the printer's returns success without any write and leaves *pChanged as the
  // caller set it.
  if (current == settingValue) return Error_NoError;

  if (!command.CheckMenuDisplaying(pIDInfo)) {
    WriteLog(kLogTrace, "%s Error : CheckMenu NG\r\n", kSettingName);
    return FailureOf(command);
  }
  if (!command.WakeUp(pIDInfo)) {
    WriteLog(kLogTrace, "%s Error : WakeUp NG\r\n", kSettingName);
    return FailureOf(command);
  }
  if (!command.SetMaintenance(true, pIDInfo)) {
    WriteLog(kLogTrace, "%s Error : Maintenance ON NG\r\n", kSettingName);
    return FailureOf(command);
  }
  int32_t result = Error_NoError;
  const bool written = serial ? command.Set_iSerial(settingValue, pIDInfo)
                              : command.SetSleep(static_cast<uint16_t>(settingValue), pIDInfo);
  if (!written) {
    WriteLog(kLogTrace, "%s Error : Set NG\r\n", kSettingName);
    result = FailureOf(command);
  }
  // Maintenance is switched off even after a failed write, and a failure here replaces the write's
  // result.
  if (!command.SetMaintenance(false, pIDInfo)) {
    WriteLog(kLogTrace, "%s Error : Maintenance OFF NG\r\n", kSettingName);
    result = FailureOf(command);
  }
  // *pChanged becomes 1 only when the write and both maintenance switches succeeded.
  if (result == Error_NoError) *pChanged = 1;
  return result;
}

QX_PRINTCTL_END
