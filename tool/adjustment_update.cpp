/*
 * Runs the Set sequence, which moves the printer's three adjustment items toward the targets of
 * the checked choice. UpdateAdjustValues first switches the printer to test mode. It takes the
 * choice's targets less the settings' reference values, reads the current items, and has
 * CalcNewValue turn each into a new value. Only the items that change are written, through the
 * SetPositionValueN functions, and each write is read back. A failing step skips the rest, and
 * FinishAdjustment is called afterwards in every case.
 */
#include "tool/adjustment_update.h"

#include <array>

#include "tool/adjustment_calc.h"
#include "tool/adjustment_targets.h"
#include "tool/usb_printer23.h"

namespace qx::tool {

namespace {

using WriteItem = bool (CUSBPrinter23::*)(CUSBPrinterCtrl*, int32_t);
// Indexed by item, so one helper serves all three writes.
constexpr std::array<WriteItem, 3> kWriteItem = {&CUSBPrinter23::WritePositionValue1,
                                                 &CUSBPrinter23::WritePositionValue2,
                                                 &CUSBPrinter23::WritePositionValue3};

// `item` 0..2.
bool SetPositionValue(CUSBPrinterCtrl* link, size_t item, int32_t value) {
  CUSBPrinter23 printer;
  std::array<int8_t, 3> readBack{};
  if (!(printer.*kWriteItem[item])(link, value)) return false;
  if (!printer.ReadPositionValues(link, &readBack[0], &readBack[1], &readBack[2])) return false;
  // The byte read back widens to int32_t, so a value outside -128..127 never compares equal and
  // its write reports failure.
  return readBack[item] == value;
}

using SetItem = bool (*)(CUSBPrinterCtrl*, int32_t);
// Lets the write loop below call the public setter of item i by index.
constexpr std::array<SetItem, 3> kSetItem = {&SetPositionValue1, &SetPositionValue2, &SetPositionValue3};

}  // namespace

bool SetPositionValue1(CUSBPrinterCtrl* link, int32_t value) { return SetPositionValue(link, 0, value); }
bool SetPositionValue2(CUSBPrinterCtrl* link, int32_t value) { return SetPositionValue(link, 1, value); }
bool SetPositionValue3(CUSBPrinterCtrl* link, int32_t value) { return SetPositionValue(link, 2, value); }

int32_t UpdateAdjustValues(CUSBPrinterCtrl* link, const CSettingIni& settings, int32_t checkedId, int32_t* messageId) {
  CUSBPrinter23 printer;
  auto update = [&]() {
    if (!printer.TestModeOn(link)) return false;
    std::array<double, 3> target{};
    GetTargetValues(checkedId, &target[0], &target[1], &target[2]);
    // For checkedId 1013 the row is 1013 - 1012 = 1, so item 2's difference is 0.25 less the
    // second reference value.
    const std::array<double, 3> difference = {target[0] - settings.GetRefValue1(), target[1] - settings.GetRefValue2(),
                                              target[2] - settings.GetRefValue3()};
    std::array<int8_t, 3> current{};
    if (!printer.ReadPositionValues(link, &current[0], &current[1], &current[2])) return false;
    std::array<int32_t, 3> next{};
    for (size_t i = 0; i < next.size(); ++i) {
      if (!CalcNewValue(current[i], difference[i], settings.GetStep(), &next[i])) return false;
    }
    for (size_t i = 0; i < next.size(); ++i) {
      // An item whose new value equals its current one is not written, so an unchanged choice
      // sends no item write.
      if (next[i] != current[i] && !kSetItem[i](link, next[i])) return false;
    }
    return true;
  };
  const bool updated = update();
  // Whatever happened, the printer must leave its test mode; the end's own result changes nothing.
  printer.FinishAdjustment(link);
  if (messageId != nullptr) *messageId = updated ? kMessageUpdated : kMessageFailed;
  return updated ? 1 : 0;
}

}  // namespace qx::tool
