// The initial settings of model 52, kept in printer memory: serial-number reporting, resume, cut limit,
// wait time and sleep time, written only when they differ from what the printer has.
#include "engines/model52/dll_func52.h"
#include "link/log_writer.h"

// A setting kind is looked up in a table that holds its largest accepted value and its read and
// write commands. The call checks the value against that range, reads the printer's current value,
// and writes only when the two differ. A failed read or write becomes a result through
// SettingFailure, from the command's last error. *pChanged is set to 1 only after a write the
// printer took.
QX_PRINTCTL_BEGIN

namespace {

constexpr const char* kSettingName = "CDllFunc52::Func_QXU4ChangeInitialSetting";

// One row per setting kind: values from 0 through maxValue are accepted, read fills in the
// printer's current value, and write sends a new one; each returns true on success.
struct Setting52 {
  int32_t kind;
  int32_t maxValue;
  bool (*read)(CUSBPrinter52&, int32_t*, const QXDIDinfo*);
  bool (*write)(CUSBPrinter52&, int32_t, const QXDIDinfo*);
};

// Kind 1 has no row, so it is refused as a parameter error, as are kinds below 0 and above 5.
constexpr Setting52 kSettings52[] = {
    {0, 1, [](CUSBPrinter52& c, int32_t* v, const QXDIDinfo* id) { return c.Get_iSerial(v, id); },
     [](CUSBPrinter52& c, int32_t v, const QXDIDinfo* id) { return c.Set_iSerial(v, id); }},
    {2, 1, [](CUSBPrinter52& c, int32_t* v, const QXDIDinfo* id) { return c.GetResume(v, id); },
     [](CUSBPrinter52& c, int32_t v, const QXDIDinfo* id) { return c.SetResume(v, id); }},
    {3, 1, [](CUSBPrinter52& c, int32_t* v, const QXDIDinfo* id) { return c.GetCutLimit(v, id); },
     [](CUSBPrinter52& c, int32_t v, const QXDIDinfo* id) { return c.SetCutLimit(v, id); }},
    {4, 255, [](CUSBPrinter52& c, int32_t* v, const QXDIDinfo* id) { return c.GetWaitTime(v, id); },
     [](CUSBPrinter52& c, int32_t v, const QXDIDinfo* id) { return c.SetWaitTime(v, id); }},
    {5, 60, [](CUSBPrinter52& c, int32_t* v, const QXDIDinfo* id) { return c.GetSleep(v, id); },
     [](CUSBPrinter52& c, int32_t v, const QXDIDinfo* id) { return c.SetSleep(static_cast<uint16_t>(v), id); }},
};

// Linear search by kind, returning nullptr when no row matches.
const Setting52* SettingOfKind(int32_t kind) {
  for (const Setting52& setting : kSettings52) {
    if (setting.kind == kind) return &setting;
  }
  return nullptr;
}

}  // namespace

int32_t CDllFunc52::Func_QXU4ChangeInitialSetting(int32_t settingKind, int32_t settingValue, int32_t* pChanged,
                                                  const QXDIDinfo* pIDInfo) {
  if (!SettingArgumentsGiven(kSettingName, pChanged, pIDInfo)) return Error_FuncParamError;
  SetPrinterModel(pIDInfo->printerID);
  const Setting52* setting = SettingOfKind(settingKind);
  // The range is checked before any command is sent: wait time (kind 4) takes 0 to 255, so 256 or
  // -1 is refused here.
  if (setting == nullptr || settingValue < 0 || settingValue > setting->maxValue) {
    WriteLog(kLogTrace, "%s Error : ParamCheck NG\r\n", kSettingName);
    return Error_FuncParamError;
  }
  CUSBPrinter52 command;
  int32_t current = -1;
  if (!setting->read(command, &current, pIDInfo)) {
    WriteLog(kLogTrace, "%s Error : Get NG\r\n", kSettingName);
    return SettingFailure(command.GetLastError());
  }
  // When the value is already the same, no write is sent and *pChanged is not set to 1 here.
  if (current == settingValue) return Error_NoError;
  // A write the printer did not take is no change, whether or not the command set names a reason.
  if (!setting->write(command, settingValue, pIDInfo)) {
    WriteLog(kLogTrace, "%s Error : Set NG\r\n", kSettingName);
    return SettingFailure(command.GetLastError());
  }
  *pChanged = 1;
  return Error_NoError;
}

QX_PRINTCTL_END
