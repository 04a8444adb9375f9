/*
 * Decides whether a printer record asks for multipanel and which effect record is in force,
 * falling back to an empty one.
 */
#include "api/qxua/qxua_records_4k.h"

#include "engines/record_checks.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint32_t kFlagMultipanel = 0x800;

}  // namespace

bool AsksMultipanel(const QXAPrinterParams& setP) {
  return setP.ver >= kQXAVersionMultipanel && (setP.flags1 & kFlagMultipanel) != 0 && setP.multipanel != 0;
}

// When no record is given, record_ points at empty_ before the body fills it in; only its address
// is taken here.
EffectParamsInForce::EffectParamsInForce(const QXAImageEffectParams* piep)
    : record_(piep != nullptr ? piep : &empty_), given_(piep != nullptr) {
  InitImageEffectParams(&empty_);
}

QX_PRINTCTL_END
