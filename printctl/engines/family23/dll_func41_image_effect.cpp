// The image effect of model 41: the table file and gamma table of the print mode, and for a two-up
// print of the second mode whose region qualifies a second pass with the fourth table, which the
// header then reports as the third mode.
#include "engines/family23/dll_func23_effect_steps.h"
#include "engines/family23/dll_func41.h"
#include "engines/record_checks.h"
#include "link/append_text_file.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr int kJudgeReverse = 1;
constexpr int kSizeKindKG = 1;
constexpr int kTopDown = 1;
// The two-up print that may take the second pass.
constexpr int16_t kSecondPassSize[2] = {1864, 1228};

}  // namespace

int32_t CDllFunc41::DoImageEffect(QXDBandImageParams* band24, QXDBandImageParams* band16,
                                  const QXAPrinterParams* params, const QXAImageEffectParams* piep,
                                  const int16_t* contrast, int16_t* printModeOut, uint8_t* reverseFlag,
                                  uint8_t* skipFlag) {
  if (band24 == nullptr || band16 == nullptr || params == nullptr || piep == nullptr) return Error_FuncParamError;
  if (!SameBandSize(*band24, *band16)) return Error_FuncParamError;
  // The flags and the mode are the caller's to give or leave out.
  if (reverseFlag != nullptr) *reverseFlag = 1;
  if (skipFlag != nullptr) *skipFlag = params->inkSkip == 0 ? 1 : 0;
  if (printModeOut != nullptr) *printModeOut = piep->printMode;

  if (const int32_t result = DoColorConvert(band24, piep); result != Error_NoError) return result;

  const char* tableName = effectCsvName1;
  const uint16_t* gammaTable = piep->pEffectTbl1;
  bool secondPass = false;
  if (piep->printMode == kPrintModeSecondTable) {
    tableName = effectCsvName2;
    gammaTable = piep->pEffectTbl2;
    secondPass = params->printPixel[0] == kSecondPassSize[0] && params->printPixel[1] == kSecondPassSize[1] &&
                 piep->overcoatMode != kOvercoatMatte2;
  } else if (piep->printMode == kPrintModeThirdTable) {
    tableName = effectCsvName3;
    gammaTable = piep->pEffectTbl3;
  } else if (reverseFlag != nullptr) {
    *reverseFlag = 0;
  }

  qx::CImageEffect23 effect;
  std::unique_ptr<qx::EffectParams> block = LoadEffectBlock(effect, tableName, kEffectWantsRegions);
  if (block == nullptr) return Error_Something;
  if (!ApplyEffectTables(block.get(), band24, band16, *piep, gammaTable, contrast)) return Error_Something;

  if (secondPass && (block->flags & kEffectWantsRegions) != 0) {
    const char* statistics = ReverseSkipStatisticsFile();
    qx::EffectStatisticsSink sink;
    if (statistics != nullptr) sink = [statistics](const char* text) { AppendTextFile(statistics, "%s", text); };
    AppendTextFile(statistics, "JobID=%d\n", jobNo);
    AppendTextFile(statistics, "Size=KG\n");
    const int r = effect.JudgeRegion(band16, block.get(), kJudgeReverse, kSizeKindKG, kTopDown, sink);
    AppendTextFile(statistics, "speed=%d\n\n", r == 0 ? 1 : 0);
    if (r == 0) {
      if (printModeOut != nullptr) *printModeOut = kPrintModeThirdTable;
      block = LoadEffectBlock(effect, effectCsvName4, kEffectWantsRegions);
      if (block == nullptr) return Error_Something;
      if (!ApplyEffectTables(block.get(), band24, band16, *piep, piep->pEffectTbl4, contrast)) return Error_Something;
    }
  }

  effect.DoEffect(band16, band16, block.get(), piep->sharpness0, kTopDown);
  return Error_NoError;
}

QX_PRINTCTL_END
