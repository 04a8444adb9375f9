// Inside CUSBPrinterCtrl4k's class body in the second build, in place of the full build's operations
// of link/series4k/usb_printer_ctrl4k_build_ops.h: the two whose shape differs. The rest of those the second
// build has not. No include guard: the class includes it once.
 public:
  // ESC P and the character `command` points at, then 00; false with 201 for no character.
  bool SendPrintCommand(const char* command);
  // The matte print-out: ESC P 'V' 00 for printer 26, ESC P 00 00 for any other.
  bool PrintOutMatteOP(int16_t printerID);
