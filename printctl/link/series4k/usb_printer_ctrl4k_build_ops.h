// Inside CUSBPrinterCtrl4k's class body: the full build's operations of the 4k command set that the
// second build has not, or has in another shape (second/usb_printer_ctrl4k_build_ops.h). No include
// guard: the class includes it once.
 public:
  // ESC P letter 00; the letter as it is.
  bool SendPrintCommand(char command);
  // ESC P letter 00 and a 16-bit value, answered by the printer's own 16-bit result.
  bool SendPrintCommandEx(char command, uint16_t value, int16_t* result);
  bool PrintOutSorterMode(int32_t sorterCount, uint16_t value);
  bool PrintOutMatteOP();
  bool PrintOutAndWait(uint16_t before, int16_t printerID);
  bool PrintJobCancel();
  bool WaitForMemory(uint16_t before, uint16_t after);

  // The counter shown in access mode 2, and the printer number a host gives the printer.
  bool GetTotalPrintCount(int32_t* count);
  bool SetPrinterNumber(const QX4PrinterNumber* number);
  bool GetPrinterNumber(QX4PrinterNumber* number);

  bool SetPrinerSharpnessOff();
  // Contrast tables: three 256-byte tables in order.
  static constexpr uint32_t kContrastTableSize = 768;
  bool SetContrastTable(const uint8_t* tables);
  bool GetContrastTable(uint8_t* tables);

  // E4 'P' letter 00 and a non-zero 16-bit result (stored when the reply is one).
  static bool DecodePrintCommandReply(const uint8_t* reply, uint8_t letter, int16_t* result);
  // E4 'R' id and the 768 table bytes (copied out when the reply is one).
  static bool DecodeContrastTableReply(const uint8_t* reply, uint8_t id, uint8_t* tables);

 protected:
  // The table id of the contrast commands: 'Q' for series 8, else 0xFF.
  uint8_t ContrastTableId() const;
