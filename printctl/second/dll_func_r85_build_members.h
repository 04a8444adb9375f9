// The members of CDllFuncR85 that are the second build's own, read at the end of its class body
// (engines/family23/dll_func_r85.h), where it sets its own access: the family number and the two-image sheet's
// slots the engine overrides.
 public:
  static constexpr int16_t kFamily = 15;

  bool GetLayoutInfo(const QXAPrinterParams* params) override;
  uint32_t* GetPrintSize(uint32_t* out, const QXAPrinterParams* params) override;
  KGx2Layout GetKGx2Layout(const QXAPrinterParams* params) override;
  // Waits first until the deck's held group is empty or ready (WaitForHeldGroup).
  bool CheckKGx2Type(PrintJobContext* context, bool* first) override;
