// Where each version of the QXUA records ends: a row {first version not covered, bytes}.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "profile/build_profile.h"
#include "link/qxa_record_versions.h"

QX_PRINTCTL_BEGIN

struct VersionEnd {
  uint32_t below;  // versions below this one
  size_t size;     // end after this many bytes
};

// The last row covers the latest version and every later one.
inline constexpr uint32_t kLatest = UINT32_MAX;

#define QX_FIELD_END(Record, field) (offsetof(Record, field) + sizeof(Record::field))

// The tables are built by templates over the record, which look only at the fields of the build's
// own record. A print-parameter record of the second build of version 100 ends after multiCut
// (multipanel, printOut and reserved4 come with 101, inkSkip with 103); its image-effect record ends
// before the four table pointers up to version 103.
template <class Params = QXAPrinterParams>
constexpr auto PrinterParamsEnds() {
  if constexpr (BuildProfile::kIsSecond) {
    return std::to_array<VersionEnd>({
        {kQXAVersionMultipanel, QX_FIELD_END(Params, multiCut)},
        {kQXAVersionInkSkip, QX_FIELD_END(Params, reserved4)},
        {kLatest, QX_FIELD_END(Params, inkSkip)},
    });
  } else {
    return std::to_array<VersionEnd>({
        {kQXAVersionTexts, QX_FIELD_END(Params, reserved4)},
        {kQXAVersionMultipanel, QX_FIELD_END(Params, text2)},
        {kQXAVersionPrintOut, QX_FIELD_END(Params, multipanel)},
        {kQXAVersionInkSkip, QX_FIELD_END(Params, printOut)},
        {kQXAVersionPrintSize, QX_FIELD_END(Params, inkSkip)},
        {kQXAVersionCutList, QX_FIELD_END(Params, cutlist2)},
        {kLatest, QX_FIELD_END(Params, border)},
    });
  }
}

template <class Effect = QXAImageEffectParams>
constexpr auto ImageEffectParamsEnds() {
  if constexpr (BuildProfile::kIsSecond) {
    return std::to_array<VersionEnd>({
        {kEffectVersionEffectTables, QX_FIELD_END(Effect, overcoatMode)},
        {kLatest, QX_FIELD_END(Effect, pEffectTbl4)},
    });
  } else {
    return std::to_array<VersionEnd>({
        {kEffectVersionLineSharpness, QX_FIELD_END(Effect, printMode)},
        {kEffectVersionGammaTable, QX_FIELD_END(Effect, linesharpness)},
        {kEffectVersionOvercoat, QX_FIELD_END(Effect, pGammaTbl)},
        {kEffectVersionEffectTables, QX_FIELD_END(Effect, overcoatMode)},
        {kEffectVersionBackOverCoat, QX_FIELD_END(Effect, pEffectTbl4)},
        {kEffectVersionLut, QX_FIELD_END(Effect, sharpnessV)},
        {kLatest, QX_FIELD_END(Effect, autoContrast)},
    });
  }
}

inline constexpr auto kPrinterParamsEnds = PrinterParamsEnds();
inline constexpr auto kImageEffectParamsEnds = ImageEffectParamsEnds();

#undef QX_FIELD_END

QX_PRINTCTL_END
