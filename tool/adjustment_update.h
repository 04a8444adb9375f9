// The Set sequence: the chosen pattern's targets turned into new item values, each changed item
// written and read back, and the printer's test mode always ended again.
#pragma once

#include <cstdint>

#include "tool/setting_ini.h"
#include "tool/tool_messages.h"
#include "tool/usb_printer_ctrl.h"

namespace qx::tool {

// Write one item with a fresh command set and read the items back: true only when both succeed and
// the item read back equals `value`.
bool SetPositionValue1(CUSBPrinterCtrl* link, int32_t value);
bool SetPositionValue2(CUSBPrinterCtrl* link, int32_t value);
bool SetPositionValue3(CUSBPrinterCtrl* link, int32_t value);

// The sequence on an open link for the checked choice button `checkedId`; `messageId` (optional)
// receives the message to show (kMessageUpdated or kMessageFailed). 1 on success, 0 on failure.
int32_t UpdateAdjustValues(CUSBPrinterCtrl* link, const CSettingIni& settings, int32_t checkedId, int32_t* messageId);

}  // namespace qx::tool
