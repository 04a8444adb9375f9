// Formatters of the second build's QXUA* records. A record is only as long as its version: the formatter reads the
// part that version has and prints the fields of later versions as 0.
#include <cinttypes>
#include <cstdio>

#include "pelvant.h"
#include "second/qxa_record_versions.h"
#include "link/record_formatters.h"

QX_PRINTCTL_BEGIN

void FormatQXAPrinterParams(const QXAPrinterParams* params, char* buffer, size_t size) {
  // When StartRecordText declines the record, no field text is written.
  if (!StartRecordText(params, buffer, size)) return;
  // Fields are read from a copy sized by the record's version, not from the caller's pointer, so
  // formatting reads no more of the caller's bytes than VersionedCopy takes.
  const QXAPrinterParams p = VersionedCopy(params);
  std::snprintf(buffer, size,
                "ver:%d, flags1:%d, reserved1:%d, printPixel:(%d,%d), sidePrint:%d, printCount:%d, overCoat:%d, "
                "mirror:%d, marginCut:%d, multiCut:%d, multipanel:%d, printOut:%d, reserved4:%d, inkSkip:%d",
                static_cast<int32_t>(p.ver), static_cast<int32_t>(p.flags1), static_cast<int32_t>(p.reserved1),
                p.printPixel[0], p.printPixel[1], p.sidePrint, p.printCount, p.overCoat, p.mirror, p.marginCut,
                p.multiCut, p.multipanel, p.printOut, p.reserved4, p.inkSkip);
}

void FormatQXAImageEffectParams(const QXAImageEffectParams* params, char* buffer, size_t size) {
  if (!StartRecordText(params, buffer, size)) return;
  // Below version 104 the copy ends at overcoatMode; the four effect-table pointers after it are
  // not printed at all.
  const QXAImageEffectParams p = VersionedCopy(params);
  // Table pointers are printed as integers through PointerValue and PRIdPTR; snprintf cuts the
  // text to `size`.
  std::snprintf(buffer, size,
                "ver:%d, ColorTabel:%d, DLLColorTabel:%d, ContrastTabel:%d, pContTbl:%" PRIdPTR
                ", sharpness0:%d, pSharpnessTbl:%" PRIdPTR
                ", sharpness1:%d, gamma:%d, printMode:%d, linesharpness:%d, pGammaTbl:%" PRIdPTR
                ", overcoatMode:%d",
                static_cast<int32_t>(p.ver), p.ColorTabel, p.DLLColorTabel, p.ContrastTabel, PointerValue(p.pContTbl),
                p.sharpness0, PointerValue(p.pSharpnessTbl), p.sharpness1, p.gamma, p.printMode, p.linesharpness,
                PointerValue(p.pGammaTbl), p.overcoatMode);
}

QX_PRINTCTL_END
