// The tool's command set for its printer: the test-mode commands that read and write the three
// position-adjustment items, and the 23 family's information request and wake-up, over the tool's
// own link. Every reply opens with 0xE4 in place of ESC; the test-mode commands answer "DONE".
#pragma once

#include <cstdint>
#include <memory>

#include "tool/printer_info_block23.h"
#include "tool/usb_printer.h"

namespace qx::tool {

class CUSBPrinter23 : public CUSBPrinter {
 public:
  static constexpr uint32_t kReplyDelay = 50;  // ms between a command and its reply
  static constexpr uint32_t kPositionReplySize = 56;

  CUSBPrinter23() = default;
  ~CUSBPrinter23() override = default;

  bool TestModeOn(CUSBPrinterCtrl* link);
  // The three items as the printer holds them; the outputs change only on success.
  bool ReadPositionValues(CUSBPrinterCtrl* link, int8_t* value1, int8_t* value2, int8_t* value3);
  // The value's low 8 bits as two upper-case hexadecimal digits.
  bool WritePositionValue1(CUSBPrinterCtrl* link, int32_t value);
  bool WritePositionValue2(CUSBPrinterCtrl* link, int32_t value);
  bool WritePositionValue3(CUSBPrinterCtrl* link, int32_t value);
  // Ends the test mode.
  bool FinishAdjustment(CUSBPrinterCtrl* link);
  // Deck 0 (both), 1 or 2; another deck is 201 and sends nothing.
  bool GetPrinterInfo(CUSBPrinterCtrl* link, int32_t deck, PrinterInfoBlock23* block);
  bool WakeUp(CUSBPrinterCtrl* link);

 private:
  bool Fail(int32_t error);
  // A frame and, after the delay, its reply of exactly `replyLength` bytes; both handles must be open.
  bool Exchange(CUSBPrinterCtrl* link, const uint8_t* frame, uint32_t frameLength, uint8_t* reply,
                uint32_t replyLength);
  // A frame whose accepted reply is "DONE".
  bool ExpectDone(CUSBPrinterCtrl* link, const uint8_t* frame, uint32_t frameLength);
  // `selector` is the frame's item character ('2', '3', '4' for items 1, 2, 3).
  bool WritePositionValue(CUSBPrinterCtrl* link, uint8_t selector, int32_t value);

  // The library's command set streams print planes through this; the tool never fills it.
  std::unique_ptr<uint8_t[]> m_transferBuffer;
};

}  // namespace qx::tool
