// The members of CDllFuncR85 that are this build's own, read at the end of its class body
// (engines/family23/dll_func_r85.h), where it sets its own access: the family number, the print thread's
// constructor and the layout slot the engine overrides.
 public:
  static constexpr int16_t kFamily = 16;

  // A print thread's engine: the deck's media code picks the 3D colour file, the "H" media's for the
  // codes 0x10 to 0x1F.
  explicit CDllFuncR85(uint8_t deckMediaCode) : CDllFuncR85() {
    if (deckMediaCode >= 0x10 && deckMediaCode <= 0x1F) lutFileName = "QX85H_COL.lut";
  }

  // Waits first until the deck's held group is empty or ready (WaitForHeldGroup).
  bool CheckLayoutCount(PrintJobContext* context, int32_t* position) override;
