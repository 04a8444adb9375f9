// Three virtual slots of CDllFunc23 that both builds' rows hold in this order, read inside the class
// body by each build's own members (dll_func23_build_members.h), which say where the run stands.
  // Colour conversion, then the 8-bit to 16-bit effect into band16, with the reverse and skip
  // decisions when their flags are given. contrast: three values or none.
  virtual int32_t DoImageEffect(QXDBandImageParams* band24, QXDBandImageParams* band16,
                                const QXAPrinterParams* params, const QXAImageEffectParams* piep,
                                const int16_t* contrast, int16_t* printModeOut, uint8_t* reverseFlag,
                                uint8_t* skipFlag);
  // The printer id the block's model character and deck count name; -1 when unknown.
  virtual int16_t GetPrinterIDFromInfo(const PrinterInfoBlock23* info);
  // The device-ID block, and for an id of the family its model code, deck and sub-model.
  virtual void SetPrinterModel(int16_t printerID);
