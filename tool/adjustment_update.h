// The Set sequence: the chosen pattern's targets turned into new item values, each changed item
// written and read back, and the printer's test mode always ended again.
#pragma once

#include <cstdint>

#include "setting_ini.h"
#include "usb_printer_ctrl.h"

namespace qx::tool {

// The messages the sequence ends with (string-table ids): the update notice, shown with the caption
// "Update" and an OK button, and the general failure, shown with the caption "Error".
inline constexpr int32_t kMessageUpdated = 1802;
inline constexpr int32_t kMessageFailed = 2007;

// Write one item with a fresh command set and read the items back: true only when both succeed and
// the item read back equals `value`.
bool SetPositionValue1(CUSBPrinterCtrl* link, int32_t value);
bool SetPositionValue2(CUSBPrinterCtrl* link, int32_t value);
bool SetPositionValue3(CUSBPrinterCtrl* link, int32_t value);

// The sequence on an open link for the checked choice button `checkedId`; `messageId` (optional)
// receives the message to show. 1 on success, 0 on failure.
int32_t UpdateAdjustValues(CUSBPrinterCtrl* link, const CSettingIni& settings, int32_t checkedId, int32_t* messageId);

}  // namespace qx::tool
