// Three virtual slots of CDllFunc23 that both builds' rows hold in this order, read inside the class
// body by each build's own members (dll_func23_build_members.h), which say where the run stands.
  // 0 without a matte pass, else the matte type 1 or 2.
  virtual int32_t GetMatteType(const QXAImageEffectParams* piep);
  // The model's matte file of that type and its size; false when it has none.
  virtual bool GetMatteFileName(int32_t matteType, char* name, size_t nameSize, uint32_t* size);
  // Nothing in these engines.
  virtual void PrepareJobContext(PrintJobContext* context);
