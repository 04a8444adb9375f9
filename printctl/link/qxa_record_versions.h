// The QXUA records grow by version. A caller built against an older header hands a record that ends
// where its version's fields end, so nothing may read a byte further: every reader takes the record
// through these helpers, or reads only the fields of the versions it has checked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "profile/build_profile.h"
#include "profile/build_exports.h"

QX_PRINTCTL_BEGIN

// Record versions from which the later fields are present. The second build's print-parameter
// record brings multipanel, printOut and reserved4 in at one version, and its records stop at the
// versions that both builds' records share: the full build's later versions name fields it has not.
inline constexpr uint32_t kQXAMinVersion = 100;
inline constexpr uint32_t kQXAVersionTexts = 200;       // text1, text2; reserved2 must be 0 or 1
inline constexpr uint32_t kQXAVersionMultipanel = BuildProfile::kMultipanelVersion;
inline constexpr uint32_t kQXAVersionPrintOut = 211;
inline constexpr uint32_t kQXAVersionInkSkip = BuildProfile::kInkSkipVersion;
inline constexpr uint32_t kQXAVersionPrintSize = 213;   // printSize to cutlist2
inline constexpr uint32_t kQXAVersionCutList = 214;     // cutlist3 to border
inline constexpr uint32_t kEffectVersionLineSharpness = 101;
inline constexpr uint32_t kEffectVersionGammaTable = 102;  // pGammaTbl, and gamma 261
inline constexpr uint32_t kEffectVersionOvercoat = 103;
inline constexpr uint32_t kEffectVersionEffectTables = 104;
inline constexpr uint32_t kEffectVersionBackOverCoat = 105;  // backOverCoat, sharpnessH, sharpnessV
inline constexpr uint32_t kEffectVersionLut = 106;           // lut, autoContrast

// The bytes of a record of its version, up to the end of that version's last field (a version
// below the first is read as the first). The second build's print-parameter record of version 100
// ends after multiCut; its image-effect record below version 104 ends before its table pointers.
size_t VersionedSize(const QXAPrinterParams* record);
size_t VersionedSize(const QXAImageEffectParams* record);

// The caller's record as far as its version holds it; every later field 0.
QXAPrinterParams VersionedCopy(const QXAPrinterParams* record);
QXAImageEffectParams VersionedCopy(const QXAImageEffectParams* record);

QX_PRINTCTL_END
