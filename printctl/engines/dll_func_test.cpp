/*
 * Tests the engine base. Each slot is called on an argument block filled with one byte pattern, so
 * any write shows, and must answer Error_NotSupported without calling the completion callback. A
 * derived engine's override must be reached through a base reference while the other slots keep
 * the base answer. Further tests check that the device-id block starts zeroed and holds the model
 * text cut or zero-padded to 32 bytes. They also check that SetParamToPrintDataA copies a
 * submission into a job, accepts a null effect or callback, and rejects a null job or parameter
 * record.
 */
#include "engines/dll_func.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engines/engine_test_support.h"
#include "engines/print_data.h"

namespace qx::testing {
namespace {

using printctl::CDllFunc;
using printctl::CPrintData;

// Every argument points into one block filled with a pattern, so that a slot that writes anything shows.
struct ArgumentArena {
  // Offsets 0, 64, 256 and 512 are multiples of 8, so with this alignment every record cast onto
  // the block starts 8-byte aligned.
  alignas(8) uint8_t bytes[6000];
  ArgumentArena() { std::memset(bytes, 0xA5, sizeof bytes); }
  template <class T>
  T* as(size_t offset = 0) {
    return reinterpret_cast<T*>(bytes + offset);
  }
  // False once any byte differs from the fill pattern.
  bool untouched() const {
    for (uint8_t b : bytes)
      if (b != 0xA5) return false;
    return true;
  }
};

// Atomic, so a callback from another thread would be counted as well.
std::atomic<int> g_callbacks{0};
void QX_CALL CountCallback(int32_t, int16_t, int16_t, int32_t, int32_t) { g_callbacks.fetch_add(1); }

using Slot = std::function<int32_t(CDllFunc&, ArgumentArena&)>;
// The slot number only labels failures and picks slot 19 in the override test.
struct SlotCase {
  int slot;
  Slot call;
};

// The base's slots, the full build's own among them marked so.
std::vector<SlotCase> BaseSlots() {
  using A = ArgumentArena;
  // QX_FULL_BUILD_ONLY drops its entries in the second build, which leaves gaps in the slot
  // numbers there.
  return {
      {1, [](CDllFunc& f, A& a) { return f.GetKAIDinfo(a.as<QXDIDinfo>(), a.as<printctl::PrinterInfo>(64)); }},
      {2, [](CDllFunc& f, A& a) { return f.Func_QXU4CheckPrinter(a.as<QXDStatusInfo>(64), a.as<QXDIDinfo>()); }},
      {3, [](CDllFunc& f, A& a) { return f.Func_QXU4SetPrintParameter2(a.as<QX4PrinterParams2>(64), a.as<QXDIDinfo>()); }},
      {4, [](CDllFunc& f, A& a) { return f.Func_QXU4WarningPaperRest(a.as<QX4PaperRest>(64), a.as<QXDIDinfo>()); }},
      {5, [](CDllFunc& f, A& a) { return f.Func_QXU4CheckPaperRemain(a.as<QX4PaperRemain>(64), a.as<QXDIDinfo>()); }},
      QX_FULL_BUILD_ONLY(
          {6,
           [](CDllFunc& f, A& a) { return f.Func_QX14CheckPaperRemain(a.as<QX14PaperRemain>(64), a.as<QXDIDinfo>()); }},)
      {7, [](CDllFunc& f, A& a) { return f.Func_QXU4GetTotalPrintCount(a.as<int32_t>(64), a.as<QXDIDinfo>()); }},
      QX_FULL_BUILD_ONLY(
          {8, [](CDllFunc& f, A& a) { return f.Func_QXU4GetTotalPrintCount2(a.as<int32_t>(64), a.as<QXDIDinfo>()); }},)
      {9, [](CDllFunc& f, A& a) { return f.Func_QXU4GetFWInfo(a.as<QX4FWInfo>(64), a.as<QXDIDinfo>()); }},
      QX_FULL_BUILD_ONLY(
          {10, [](CDllFunc& f, A& a) { return f.Func_QXU52GetFWInfo(a.as<QX52FWInfo>(64), a.as<QXDIDinfo>()); }},)
      {11, [](CDllFunc& f, A& a) { return f.Func_QXU4GetMediaType(a.as<QX4MediaInfo>(64), a.as<QXDIDinfo>()); }},
      {12,
       [](CDllFunc& f, A& a) {
         // The three input records sit at separate offsets, apart from the identity record at 0,
         // so a write through any of them shows.
         return f.Func_QXUASendImagePrint(a.as<QXAPrinterParams>(64), a.as<QXDBandImageParams>(256),
                                          a.as<QXAImageEffectParams>(512), 1, CountCallback, 1, a.as<QXDIDinfo>());
       }},
      {13, [](CDllFunc& f, A& a) { return f.Func_QXU4GetErrorHistory(a.as<void>(64), a.as<QXDIDinfo>()); }},
      QX_FULL_BUILD_ONLY(
          {14, [](CDllFunc& f, A& a) { return f.Func_QX14GetErrorHistory(a.as<void>(64), a.as<QXDIDinfo>()); }},)
      QX_FULL_BUILD_ONLY(
          {15, [](CDllFunc& f, A& a) { return f.Func_QX52GetErrorHistory(a.as<void>(64), a.as<QXDIDinfo>()); }},)
      {16, [](CDllFunc& f, A& a) { return f.Func_QXU3PrintOutorClear(1, a.as<QXDIDinfo>()); }},
      {17, [](CDllFunc& f, A& a) { return f.Func_QXU4CheckInkSkip(a.as<void>(64), a.as<QXDIDinfo>()); }},
      {18, [](CDllFunc& f, A& a) { return f.Func_QXU4InkSkip(a.as<QXDIDinfo>()); }},
      {19, [](CDllFunc& f, A& a) { return f.Func_QXU4PreHeat(a.as<QXDIDinfo>()); }},
      QX_FULL_BUILD_ONLY(
          {20, [](CDllFunc& f, A& a) { return f.Func_QXU16GetFWInfo(a.as<void>(64), a.as<QXDIDinfo>()); }},)
      QX_FULL_BUILD_ONLY(
          {21, [](CDllFunc& f, A& a) { return f.Func_QXU4PrintJobCancel(a.as<QXDIDinfo>()); }},)
      QX_FULL_BUILD_ONLY(
          {22, [](CDllFunc& f, A& a) { return f.Func_QX4FixImageorPrintOut(1, a.as<QXDIDinfo>()); }},)
      {23,
       [](CDllFunc& f, A& a) {
         return f.Func_QXU4ChangeInitialSetting(5, 10, a.as<int32_t>(64), a.as<QXDIDinfo>());
       }},
  };
}

TEST(CDllFunc, EveryBaseOperationAnswersNotSupportedAndTouchesNothing) {
  // Three family numbers show that the base answer does not depend on the family.
  for (int16_t family : {15, 19, 20}) {
    CDllFunc engine(family);
    for (const SlotCase& c : BaseSlots()) {
      // A fresh arena and callback count for each slot keep one slot's writes from being blamed on
      // another.
      ArgumentArena arena;
      g_callbacks.store(0);
      EXPECT_EQ(Error_NotSupported, c.call(engine, arena)) << "slot " << c.slot;
      EXPECT_TRUE(arena.untouched()) << "slot " << c.slot;
      EXPECT_EQ(0, g_callbacks.load()) << "slot " << c.slot;
    }
  }
}

// An engine answers the slots it overrides, reached through the base, and the base's answer elsewhere.
class PreHeatEngine : public CDllFunc {
 public:
  PreHeatEngine() : CDllFunc(16) {}
  // 106 lets the test tell the override's answer from the base's.
  int32_t Func_QXU4PreHeat(const QXDIDinfo*) override { return 106; }
};

TEST(CDllFunc, OverriddenSlotsAreReachedThroughTheBase) {
  PreHeatEngine derived;
  CDllFunc& engine = derived;
  for (const SlotCase& c : BaseSlots()) {
    ArgumentArena arena;
    EXPECT_EQ(c.slot == 19 ? 106 : Error_NotSupported, c.call(engine, arena)) << "slot " << c.slot;
  }
  // The family given to the base constructor is what GetFamily reports.
  EXPECT_EQ(16, engine.GetFamily());
}

// Makes SetDeviceID callable from the test.
class ModelEngine : public CDllFunc {
 public:
  ModelEngine() : CDllFunc(20) {}
  using CDllFunc::SetDeviceID;
};

TEST(CDllFunc, DeviceIdBlockStartsEmptyAndHoldsAPaddedModelEntry) {
  ModelEngine engine;
  const printctl::DllFuncDeviceID empty{};
  // A new engine's block equals a value-initialized one, with every byte zero.
  EXPECT_EQ(0, std::memcmp(&empty, &engine.GetDeviceID(), sizeof empty));
  engine.SetDeviceID(0x7F3E, 0x0045, "MDL:QXD52;");
  EXPECT_EQ(0x7F3E, engine.GetDeviceID().vendorId);
  EXPECT_EQ(0x0045, engine.GetDeviceID().productId);
  // The string fills the first 10 bytes and zeroes the other 22, so the compare checks the padding
  // too.
  char expected[32] = "MDL:QXD52;";
  EXPECT_EQ(0, std::memcmp(expected, engine.GetDeviceID().modelText, 32));
  // A text of more than 32 characters is cut to the field.
  const std::string longText(40, 'M');
  engine.SetDeviceID(1, 2, longText.c_str());
  EXPECT_EQ(std::string(32, 'M'), std::string(engine.GetDeviceID().modelText, 32));
  engine.SetDeviceID(1, 2, "MDL:QXW2600D;");
  // The 13-character text, set after a longer one, leaves byte 13 zero rather than an 'M' from
  // before.
  EXPECT_EQ(0, engine.GetDeviceID().modelText[13]);
}

// The full build's record carries texts from version 200, which a job keeps copies of.
template <class Params>
void SetOrderText(Params& params, const char* text) {
  // if constexpr drops the assignment in builds where jobs keep no text copies.
  if constexpr (printctl::BuildProfile::kJobCopiesTexts) params.text1 = text;
}
template <class Params>
void ExpectOrderTextCopied(const Params& submitted, const Params& kept) {
  if constexpr (printctl::BuildProfile::kJobCopiesTexts) {
    EXPECT_STREQ("order", kept.text1);
    // Same text at a different address: the job holds its own copy.
    EXPECT_NE(submitted.text1, kept.text1);
  }
}

TEST(SetParamToPrintDataA, FillsTheJobFromTheSubmission) {
  CDllFunc engine(15);
  CPrintData data;
  const QXDIDinfo id{37, 34, {'S', 'E', 'R', 'I', 'A', 'L'}, 2};
  // The last of its 32 entries is expected to read 32 after the copy.
  auto sharpness = CountingTable<uint8_t>(32, 1);  // the engines' 32-byte table
  QXAPrinterParams params = PrinterParams(200, 1200, 1800);
  SetOrderText(params, "order");
  QXAImageEffectParams effect = DefaultEffect(100);
  effect.sharpness0 = 528;
  effect.pSharpnessTbl = sharpness.get();
  // Job number 65535 must arrive whole.
  ASSERT_EQ(0, engine.SetParamToPrintDataA(&data, &params, &effect, 1, CountCallback, 65535, &id));
  EXPECT_EQ(CountCallback, data.completionCallback);
  EXPECT_EQ(0, std::memcmp(&id, &data.idInfo, sizeof id));
  EXPECT_EQ(65535, data.jobNo);
  EXPECT_EQ(1, data.memClear);
  EXPECT_EQ(1200, data.printerParamsA.printPixel[0]);
  ExpectOrderTextCopied(params, data.printerParamsA);
  ASSERT_NE(nullptr, data.effectParamsA.pSharpnessTbl);
  EXPECT_EQ(32, data.effectParamsA.pSharpnessTbl[31]);

  CPrintData noEffect;
  // A null effect leaves version 0 in the job, and a null callback is kept as null.
  ASSERT_EQ(0, engine.SetParamToPrintDataA(&noEffect, &params, nullptr, 0, nullptr, 7, &id));
  EXPECT_EQ(0u, noEffect.effectParamsA.ver);
  EXPECT_EQ(nullptr, noEffect.completionCallback);

  // A null job or a null parameter record gives kPrintDataBadArgument.
  EXPECT_EQ(printctl::kPrintDataBadArgument,
            engine.SetParamToPrintDataA(nullptr, &params, nullptr, 0, nullptr, 7, &id));
  EXPECT_EQ(printctl::kPrintDataBadArgument,
            engine.SetParamToPrintDataA(&noEffect, nullptr, nullptr, 0, nullptr, 7, &id));
}

}  // namespace
}  // namespace qx::testing
