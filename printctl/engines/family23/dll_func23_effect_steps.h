// The steps that the effect of every engine of the 23 family shares: the parameter block of a table
// file, the 8-bit to 16-bit conversion through its adjusted input tables, and the statistics file.
#pragma once

#include <memory>
#include <new>
#include <string>

#include "profile/build_profile.h"
#include "engines/family23/dll_func23_product_file.h"
#include "profile/build_exports.h"
#include "imaging/image_effect23.h"
#include "link/log_settings.h"

QX_PRINTCTL_BEGIN

inline constexpr int32_t kEffectWantsRegions = 2;  // EffectParams::flags: read the region sets
inline constexpr int16_t kEffectGammaCallerTable = 261;
// Print modes that read the second and the third effect file.
inline constexpr int16_t kPrintModeSecondTable = 260;
inline constexpr int16_t kPrintModeThirdTable = 261;
inline constexpr uint32_t kEffectVersionGammaAbove = 101;  // gamma tables are taken from records above it

// The effect writes the 16-bit band pixel for pixel from the 24-bit one.
inline bool SameBandSize(const QXDBandImageParams& a, const QXDBandImageParams& b) {
  return a.bounds.right - a.bounds.left == b.bounds.right - b.bounds.left &&
         a.bounds.bottom - a.bounds.top == b.bounds.bottom - b.bounds.top;
}

// The reverse-and-skip statistics file, when that debug output is on.
inline const char* ReverseSkipStatisticsFile() {
  return g_debugOutputSettings.reverseAndSkipOutput ? g_debugOutputSettings.reverseAndSkipFileName : nullptr;
}

// A zeroed block with `flags`, loaded from the table file in the library's folder; none when it
// cannot be.
inline std::unique_ptr<qx::EffectParams> LoadEffectBlock(qx::CImageEffect23& effect, const char* tableName,
                                                         int32_t flags) {
  // 42 kB: too large for a print thread's stack.
  std::unique_ptr<qx::EffectParams> block(new (std::nothrow) qx::EffectParams{});
  if (block == nullptr) return nullptr;
  block->flags = flags;
  const std::string path = ProductFilePath(tableName);
  if (path.empty() || !effect.LoadParameterFile(path.c_str(), block.get())) return nullptr;
  return block;
}

// The block's input tables, with the caller's gamma table and contrast values when the record asks for
// them, turn band24 into band16. False when nothing could be converted.
inline bool ApplyEffectTables(qx::EffectParams* block, const QXDBandImageParams* band24, QXDBandImageParams* band16,
                              const QXAImageEffectParams& piep, const uint16_t* gammaTable,
                              const int16_t* contrast) {
  if (piep.ver > kEffectVersionGammaAbove && piep.gamma == kEffectGammaCallerTable && gammaTable != nullptr) {
    qx::ApplyEffectGammaTable(block, gammaTable);
  }
  if (contrast != nullptr) qx::AdjustEffectContrast(block, contrast);
  return qx::ApplyEffectTable(band24, band16, block) != 0;
}

QX_PRINTCTL_END
