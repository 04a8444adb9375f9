// The effect step of the 23 family's image pipeline: colour conversion, the 8-bit to 16-bit effect
// with the table file of the print mode into the job's 48-bit band, and the reverse and skip
// decisions of the print header.
#include "engines/family23/dll_func23.h"
#include "engines/family23/dll_func23_effect_steps.h"
#include "engines/print_data.h"
#include "imaging/band_image.h"
#include "link/append_text_file.h"
#include "link/log_writer.h"
#include "link/qxa_record_versions.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr int kTopDown = 1;
constexpr uint32_t kReverseSkipOption = 1;  // options: the effect decides reverse and skip

// The print sizes whose regions are judged: 1 "KG", 2 "L", 0 none.
constexpr int16_t kSizeKG[2] = {1864, 1218};
constexpr int16_t kSizeL[2] = {1568, 1076};
int SizeKind(const QXAPrinterParams& params) {
  if (params.printPixel[0] == kSizeKG[0] && params.printPixel[1] == kSizeKG[1]) return 1;
  if (params.printPixel[0] == kSizeL[0] && params.printPixel[1] == kSizeL[1]) return 2;
  return 0;
}

// The reverse and skip flags from the regions of the corrected band, with their statistics.
void JudgeReverseAndSkip(qx::CImageEffect23& effect, const QXDBandImageParams& band16, const qx::EffectParams& block,
                         const QXAPrinterParams& params, int32_t jobNo, uint8_t* reverseFlag, uint8_t* skipFlag) {
  const char* statistics = ReverseSkipStatisticsFile();
  qx::EffectStatisticsSink sink;
  if (statistics != nullptr) {
    AppendTextFile(statistics, "JobID=%d\n", jobNo);
    sink = [statistics](const char* text) { AppendTextFile(statistics, "%s", text); };
  }
  const int sizeKind = SizeKind(params);
  static constexpr const char* kSizeLines[] = {"NoProcess\n", "Size=KG\n", "Size=L\n"};
  AppendTextFile(statistics, "%s", kSizeLines[sizeKind]);

  // Without a decision the flag's previous value stands in the statistics.
  int r = reverseFlag != nullptr ? *reverseFlag : 1;
  int s = skipFlag != nullptr ? *skipFlag : 1;
  if (sizeKind != 0) {
    const bool inkSkip = params.ver >= kQXAVersionInkSkip && params.inkSkip != 0;
    if (skipFlag != nullptr && inkSkip) *skipFlag = 0;
    // Both judgements count the band in one pass.
    effect.JudgeRegions(&band16, &block, sizeKind, kTopDown, reverseFlag != nullptr ? &r : nullptr,
                        skipFlag != nullptr && !inkSkip ? &s : nullptr, sink);
    if (reverseFlag != nullptr) *reverseFlag = r != 0 ? 1 : 0;
    if (skipFlag != nullptr && !inkSkip) *skipFlag = s != 0 ? 1 : 0;
  }
  AppendTextFile(statistics, "r=%d,s=%d\n\n", r == 0 ? 1 : 0, s == 0 ? 1 : 0);
}

// The effect of the table file `tableName` from band24 into band16.
int32_t ApplyEffect(const char* tableName, const QXDBandImageParams* band24, QXDBandImageParams* band16,
                    const QXAPrinterParams& params, const QXAImageEffectParams& piep, const int16_t* contrast,
                    int32_t jobNo, uint8_t* reverseFlag, uint8_t* skipFlag) {
  qx::CImageEffect23 effect;
  const int32_t flags = (reverseFlag != nullptr || skipFlag != nullptr) ? kEffectWantsRegions : 0;
  const std::unique_ptr<qx::EffectParams> block = LoadEffectBlock(effect, tableName, flags);
  if (block == nullptr) return Error_Something;
  if (!ApplyEffectTables(block.get(), band24, band16, piep, piep.pGammaTbl, contrast)) return Error_Something;
  effect.DoEffect(band16, band16, block.get(), piep.sharpness0, kTopDown);

  if ((block->flags & kEffectWantsRegions) != 0) {
    JudgeReverseAndSkip(effect, *band16, *block, params, jobNo, reverseFlag, skipFlag);
  }
  return Error_NoError;
}

bool FailImageProc(PrintJobContext* context, int32_t code, const char* step) {
  context->errCode = code;
  WriteLog(kLogTrace, "CDllFunc23::PrintThreadA Error : DoImageProc %s\r\n", step);
  return false;
}

}  // namespace

bool CDllFunc23::ProcessImage(PrintJobContext* context, const QXDBandImageParams& image) {
  QXDBandImageParams source = image;
  if (source.baseAddr == nullptr) return FailImageProc(context, Error_FuncParamError, "CreateBandImage16 NG");
  DeleteBandImage(&band16);
  // A stream of sheets of one size reuses one block instead of faulting in a fresh one for each.
  if (CreateReusedBandImage16(&band16, source.bounds, source.rowBytes < 0 ? -1 : 1) == 0) {
    return FailImageProc(context, Error_MemAllocError, "CreateBandImage16 NG");
  }
  context->band16 = &band16;

  const bool decides = (options & kReverseSkipOption) != 0;
  int16_t printMode = context->effect.printMode;
  const int32_t result = DoImageEffect(&source, &band16, &context->params, &context->effect, nullptr, &printMode,
                                       decides ? &context->reverseFlag : nullptr,
                                       decides ? &context->skipFlag : nullptr);
  if (result != Error_NoError) return FailImageProc(context, result, "DoImageEffect NG");

  // The 24-bit pixels are no longer needed once the 48-bit band exists.
  if (context->printData != nullptr) context->printData->DeleteBandImage();
  qx::DeleteBandImage(&context->sheet);
  context->effect.printMode = printMode;
  return true;
}

int32_t CDllFunc23::DoImageEffect(QXDBandImageParams* band24, QXDBandImageParams* band16,
                                  const QXAPrinterParams* params, const QXAImageEffectParams* piep,
                                  const int16_t* contrast, int16_t* printModeOut, uint8_t* reverseFlag,
                                  uint8_t* skipFlag) {
  if (band24 == nullptr || band16 == nullptr || params == nullptr || piep == nullptr) return Error_FuncParamError;
  if (!SameBandSize(*band24, *band16)) return Error_FuncParamError;
  int32_t result = DoColorConvert(band24, piep);
  if (result == Error_NoError) {
    const char* tableName = piep->printMode == kPrintModeSecondTable  ? effectCsvName2
                            : piep->printMode == kPrintModeThirdTable ? effectCsvName3
                                                                      : effectCsvName1;
    result = ApplyEffect(tableName, band24, band16, *params, *piep, contrast, jobNo, reverseFlag, skipFlag);
  }
  if (printModeOut != nullptr) *printModeOut = piep->printMode;
  return result;
}

QX_PRINTCTL_END
