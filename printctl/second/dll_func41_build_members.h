// The members of CDllFunc41 that are the second build's own, read at the end of its class body
// (engines/family23/dll_func41.h), where it sets its own access: the two-image sheet's slots the engine overrides
// with its own sizes.
 public:
  bool GetLayoutInfo(const QXAPrinterParams* params) override;
  uint32_t* GetPrintSize(uint32_t* out, const QXAPrinterParams* params) override;
  KGx2Layout GetKGx2Layout(const QXAPrinterParams* params) override;
