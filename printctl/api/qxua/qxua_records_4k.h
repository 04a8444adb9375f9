// What the A interface's exports of the older 4-series printers read of their records: which series
// they serve, the multipanel request and the effect record in force.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "profile/build_exports.h"

QX_PRINTCTL_BEGIN

// Series 5 to 10 and 12.
constexpr bool IsQxuaSeries4k(int16_t series) { return (series >= 5 && series <= 10) || series == 12; }

// The record asks for a multipanel print: version 210 or later, flag 0x800 and a multipanel value.
bool AsksMultipanel(const QXAPrinterParams& setP);

// The caller's effect record, or the empty one (every selection -1, no tables, version 0) when none
// is given.
class EffectParamsInForce {
 public:
  explicit EffectParamsInForce(const QXAImageEffectParams* piep);
  const QXAImageEffectParams& get() const { return *record_; }
  bool given() const { return given_; }

 private:
  QXAImageEffectParams empty_{};
  const QXAImageEffectParams* record_;
  bool given_;
};

QX_PRINTCTL_END
