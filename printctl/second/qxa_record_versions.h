// The second build's QXUA records grow by version. A caller built against an older header hands a
// record that ends where its version's fields end, so nothing may read a byte further: every reader
// takes the record through these helpers, or reads only the fields of the versions it has checked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "build_profile.h"
#include "pelvant.h"

QX_PRINTCTL_BEGIN

// Record versions from which the later fields are present.
inline constexpr uint32_t kQXAMinVersion = 100;
inline constexpr uint32_t kQXAVersionMultipanel = 101;  // multipanel, printOut, reserved4
inline constexpr uint32_t kQXAVersionInkSkip = 103;
inline constexpr uint32_t kEffectVersionLineSharpness = 101;
inline constexpr uint32_t kEffectVersionGammaTable = 102;  // pGammaTbl, and gamma 261
inline constexpr uint32_t kEffectVersionOvercoat = 103;
inline constexpr uint32_t kEffectVersionEffectTables = 104;

// The bytes of a record of its version: a print-parameter record of version 100 ends after
// multiCut, an image-effect record below version 104 ends before its table pointers.
size_t VersionedSize(const QXAPrinterParams* record);
size_t VersionedSize(const QXAImageEffectParams* record);

// The caller's record as far as its version holds it; every later field 0.
QXAPrinterParams VersionedCopy(const QXAPrinterParams* record);
QXAImageEffectParams VersionedCopy(const QXAImageEffectParams* record);

QX_PRINTCTL_END
