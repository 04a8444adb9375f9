// Formatters of the QXUA* records. A record is only as long as its version: the formatter reads the
// part that version has and prints the fields of later versions as 0. The second build's records end
// where the fields both builds have end; the full build's text goes on with its later fields, cut at
// the buffer's end as one text would be.
#include <cinttypes>
#include <cstdio>

#include "profile/build_profile.h"
#include "profile/build_exports.h"
#include "link/qxa_record_versions.h"
#include "link/record_formatters.h"

QX_PRINTCTL_BEGIN

namespace {

// Where the text goes on after `written` characters, or null when the buffer is already full.
char* Rest(char* buffer, size_t size, int written, size_t* left) {
  if (written < 0 || static_cast<size_t>(written) >= size) return nullptr;
  *left = size - static_cast<size_t>(written);
  return buffer + written;
}

// Templates over the record, so that only the build's own record's fields are looked at.
template <class Params>
void FormatPrinterParams(const Params& p, char* buffer, size_t size) {
  const int written = std::snprintf(
      buffer, size,
      "ver:%d, flags1:%d, reserved1:%d, printPixel:(%d,%d), sidePrint:%d, printCount:%d, overCoat:%d, "
      "mirror:%d, marginCut:%d, multiCut:%d, multipanel:%d, printOut:%d, reserved4:%d, inkSkip:%d",
      static_cast<int32_t>(p.ver), static_cast<int32_t>(p.flags1), static_cast<int32_t>(p.reserved1),
      p.printPixel[0], p.printPixel[1], p.sidePrint, p.printCount, p.overCoat, p.mirror, p.marginCut, p.multiCut,
      p.multipanel, p.printOut, p.reserved4, p.inkSkip);
  if constexpr (!BuildProfile::kIsSecond) {
    size_t left = 0;
    char* rest = Rest(buffer, size, written, &left);
    if (rest == nullptr) return;
    std::snprintf(rest, left,
                  ", printSize:%d, fixSW:%d, flipside:%d, cutType:%d, cutlist1:%d, cutlist2:%d, cutlist3:%d, "
                  "cutlist4:%d, cutlist5:%d, cutlist6:%d, cutlist7:%d, cutlist8:%d, margincut1:%d, margincut2:%d, "
                  "margincut3:%d, margincut4:%d, margincut5:%d, margincut6:%d, margincut7:%d, margincut8:%d, "
                  "rewind:%d, border:%d",
                  p.printSize, p.fixSW, p.flipside, p.cutType, p.cutlist1, p.cutlist2, p.cutlist3, p.cutlist4,
                  p.cutlist5, p.cutlist6, p.cutlist7, p.cutlist8, p.margincut1, p.margincut2, p.margincut3,
                  p.margincut4, p.margincut5, p.margincut6, p.margincut7, p.margincut8, p.rewind, p.border);
  }
}

template <class Effect>
void FormatImageEffectParams(const Effect& p, char* buffer, size_t size) {
  const int written = std::snprintf(
      buffer, size,
      "ver:%d, ColorTabel:%d, DLLColorTabel:%d, ContrastTabel:%d, pContTbl:%" PRIdPTR
      ", sharpness0:%d, pSharpnessTbl:%" PRIdPTR
      ", sharpness1:%d, gamma:%d, printMode:%d, linesharpness:%d, pGammaTbl:%" PRIdPTR ", overcoatMode:%d",
      static_cast<int32_t>(p.ver), p.ColorTabel, p.DLLColorTabel, p.ContrastTabel, PointerValue(p.pContTbl),
      p.sharpness0, PointerValue(p.pSharpnessTbl), p.sharpness1, p.gamma, p.printMode, p.linesharpness,
      PointerValue(p.pGammaTbl), p.overcoatMode);
  if constexpr (!BuildProfile::kIsSecond) {
    size_t left = 0;
    char* rest = Rest(buffer, size, written, &left);
    if (rest == nullptr) return;
    std::snprintf(rest, left, ", backOverCoat:%d, sharpnessH:%d, sharpnessV:%d, lut:%d, autoContrast:%d",
                  p.backOverCoat, p.sharpnessH, p.sharpnessV, p.lut, p.autoContrast);
  }
}

}  // namespace

void FormatQXAPrinterParams(const QXAPrinterParams* params, char* buffer, size_t size) {
  if (!StartRecordText(params, buffer, size)) return;
  FormatPrinterParams(VersionedCopy(params), buffer, size);
}

void FormatQXAImageEffectParams(const QXAImageEffectParams* params, char* buffer, size_t size) {
  if (!StartRecordText(params, buffer, size)) return;
  FormatImageEffectParams(VersionedCopy(params), buffer, size);
}

QX_PRINTCTL_END
