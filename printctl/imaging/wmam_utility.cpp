/*
 * Selects one common block and gamma set from a preset table, then copies what they hold into the
 * parts of a WMAMParams. SelectPreset or SelectPresetByMedia must run first; until then every
 * getter returns 0. StrengthOf turns a level into the block's strength factor, which scales the
 * sharpening gains and filter table D. FillWMAMParams calls the getters in a fixed order and stops
 * at the first one that fails. SetWMAMParams and SetWMAMParamsByMedia each build a utility on the
 * default table, choose from the gamma index, and fill.
 */
#include "imaging/wmam_utility.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qx {
namespace {

// The media code that sends SelectPresetByMedia to block 3, whatever the flags.
constexpr int kOvercoatCodeLast = 259;
// The value the masked media flags must equal for block 2.
constexpr int kMediaFlagBlock2 = 0x80;
// The only gamma index for which FillWMAMParams uses the caller's table.
constexpr int kGammaIndexCallerTable = 4;

// trunc(value + 0.5) as a signed 16-bit gain, clamped first so that no out-of-range double is converted.
int16_t RoundGain(double value) {
  const double v = value + 0.5;
  // NaN passes through std::clamp unchanged, and converting it to an integer is undefined, so it
  // is caught here.
  if (std::isnan(v)) return 0;
  // The cast truncates toward zero: 0.5 x -20 gives -9.5, which becomes -9. A value of 40000.5 is
  // clamped to 32767 first.
  return static_cast<int16_t>(std::clamp(v, double{INT16_MIN}, double{INT16_MAX}));
}

}  // namespace

// Only a pointer is kept, and later selections point into the table, so the table must outlive the
// utility.
CWMAMUtility::CWMAMUtility(const WMAMPresetTable& table) : m_table(&table) {}

CWMAMUtility::~CWMAMUtility() = default;

int CWMAMUtility::SelectPreset(int type) {
  m_block = &m_table->block0;
  m_gammaSet = &m_table->block0Gamma[type == 1 ? 1 : type == 2 ? 2 : 0];
  return 1;
}

int CWMAMUtility::SelectPresetByMedia(int code, int mediaFlags, int block2Mask) {
  // The code is tested before the flags, so code 259 with flags 0x80 still chooses block 3.
  if (code == kOvercoatCodeLast) {
    m_block = &m_table->block3;
    m_gammaSet = &m_table->block3Gamma;
  } else if ((mediaFlags & block2Mask) == kMediaFlagBlock2) {
    m_block = &m_table->block2;
    m_gammaSet = &m_table->block2Gamma;
  } else {
    m_block = &m_table->block1;
    m_gammaSet = &m_table->block1Gamma;
  }
  return 1;
}

bool CWMAMUtility::StrengthOf(int level, double* strength) const {
  // The level is shifted by kWMAMLowestLevel to give an index into the strength array. If nothing
  // is selected, or the index falls outside the array, it fails and leaves *strength unwritten.
  const int index = level - kWMAMLowestLevel;
  if (m_block == nullptr || index < 0 || index >= kWMAMStrengthLevels) return false;
  *strength = m_block->strength[index];
  return true;
}

int CWMAMUtility::GetGammaTables(WMAMGammaParams* gamma) const {
  if (m_block == nullptr || m_gammaSet == nullptr || gamma == nullptr) return 0;
  // The set's blocks are copied in reverse order, so table 0 gets the set's last block.
  for (int b = 0; b < 3; ++b) std::copy_n(m_gammaSet->levels[2 - b], 256, gamma->gammaTable[b]);
  gamma->startOffset = m_block->startOffset;
  gamma->darknessFactor = m_block->darknessFactor;
  gamma->decayFactor = m_block->decayFactor;
  return 1;
}

int CWMAMUtility::GetAdjustParams(WMAMAdjustParams* adjust) const {
  if (m_block == nullptr || adjust == nullptr) return 0;
  std::copy_n(m_block->adjust, 256, adjust->factor);
  adjust->startColumn = m_block->startColumn;
  adjust->endColumn = m_block->endColumn;
  adjust->rowsPerGroup = m_block->rowsPerGroup;
  return 1;
}

int CWMAMUtility::GetAptMParams(AptMParams* params, int level) const {
  double s = 0.0;
  // StrengthOf also checks m_block, so a missing selection fails here before m_block is used
  // below.
  if (params == nullptr || !StrengthOf(level, &s)) return 0;
  for (int k = 0; k < kAptMDirections; ++k) {
    AptMEntry& e = params->entries[k];
    // For example, strength 0.5 with base 21 gives 10.5; adding 0.5 gives 11.
    e.gainHigh = RoundGain(s * m_block->gainHighBase[k]);
    e.gainLow = RoundGain(s * m_block->gainLowBase[k]);
    e.thresholdHigh = m_block->thresholdHigh;
    e.thresholdLow = m_block->thresholdLow;
  }
  SetAptMDirectionOffsets(params, m_block->horizontalDistance, m_block->verticalDistance,
                          m_block->verticalDistance);
  // Both flags are fixed values, overwriting whatever the caller had in them.
  params->rampFlag = 0;
  params->tenthsFlag = 1;
  return 1;
}

int CWMAMUtility::GetWMamParams(WMamSection* section, int level) const {
  double s = 0.0;
  if (section == nullptr || !StrengthOf(level, &s)) return 0;
  *section = m_block->wmam;
  // A level whose strength is 0 leaves every D entry 0.
  for (double& d : section->D) d *= s;
  return 1;
}

int FillWMAMParams(CWMAMUtility* utility, WMAMParams* params, int gammaIndex, const uint16_t* gammaTable,
                   int16_t level) {
  if (utility == nullptr || params == nullptr) return 0;
  // The preset tables are copied first; for index 4 the caller's table then replaces them.
  if (utility->GetGammaTables(&params->gamma) == 0) return 0;
  if (gammaIndex == kGammaIndexCallerTable && gammaTable != nullptr) {
    // The caller's blocks go in reverse order: table 0 gets gammaTable + 512, the third block.
    for (int b = 0; b < 3; ++b) std::copy_n(gammaTable + 256 * (2 - b), 256, params->gamma.gammaTable[b]);
  }
  if (utility->GetAdjustParams(&params->adjust) == 0) return 0;
  // The level is stored before the remaining steps, so it stays set even if a later step fails.
  params->level = level;
  // A negative level zeroes the sharpening block instead of reading it. GetWMamParams still checks
  // the level, so -2 fails there while -1 passes.
  if (level < 0) {
    std::memset(&params->aptm, 0, sizeof params->aptm);
  } else if (utility->GetAptMParams(&params->aptm, level) == 0) {
    return 0;
  }
  return utility->GetWMamParams(&params->wmam, level);
}

int SetWMAMParams(WMAMParams* params, int gammaIndex, const uint16_t* gammaTable, int16_t level) {
  CWMAMUtility utility;
  const auto index = static_cast<uint32_t>(gammaIndex);
  // The unsigned cast turns negative indexes into large values: 0 gives type 1, 1 gives type 2,
  // and -1 gives type 0.
  utility.SelectPreset(index <= 1 ? static_cast<int>(index) + 1 : 0);
  return FillWMAMParams(&utility, params, gammaIndex, gammaTable, level);
}

int SetWMAMParamsByMedia(WMAMParams* params, int gammaIndex, const uint16_t* gammaTable, int16_t level, int code,
                         int mediaFlags, int block2Mask) {
  CWMAMUtility utility;
  // Negative indexes wrap above 3 as well. Index 4 also uses block 0, whose gamma tables Fill then
  // replaces with the caller's, if given.
  if (static_cast<uint32_t>(gammaIndex) > 3) {
    utility.SelectPreset(0);
  } else {
    utility.SelectPresetByMedia(code, mediaFlags, block2Mask);
  }
  return FillWMAMParams(&utility, params, gammaIndex, gammaTable, level);
}

// For example, 257 gives 0 and 261 gives 4. Values up to 256, negatives included, are returned
// unchanged.
int GetGammaIndex(int value) { return value <= 256 ? value : value - 257; }

}  // namespace qx
