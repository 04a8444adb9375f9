// The job's copy of an image-effect record as far as version 104, with its own copies of the
// record's tables: what every build's record holds.
#include "engines/print_data.h"
#include "engines/record_checks.h"

QX_PRINTCTL_BEGIN

int32_t CPrintData::CopyEffectParamsUpTo104(const QXAImageEffectParams& record, int16_t series) {
  const QXAImageEffectParams* piep = &record;
  QXAImageEffectParams& e = effectParamsA;
  // The scalar fields below are copied for every version. Later fields and tables are copied only
  // when ver reaches their version constant.
  const uint32_t ver = piep->ver;
  e.ver = ver;
  e.ColorTabel = piep->ColorTabel;
  e.DLLColorTabel = piep->DLLColorTabel;
  e.ContrastTabel = piep->ContrastTabel;
  e.sharpness0 = piep->sharpness0;
  e.sharpness1 = piep->sharpness1;
  e.gamma = piep->gamma;
  e.printMode = piep->printMode;
  int32_t result = Error_NoError;
  // The table is copied only for the 528 selection. With any other selection, pSharpnessTbl keeps
  // its earlier value.
  if (piep->sharpness0 == 528 && piep->pSharpnessTbl != nullptr) {
    // A failed copy returns at once. Fields already copied stay, and later tables are not copied.
    if ((result = SetSharpnessTable(piep->pSharpnessTbl, series)) != Error_NoError) return result;
    e.pSharpnessTbl = sharpnessTblCopy.get();
  }
  if (piep->pContTbl != nullptr) {
    if ((result = SetLUT(piep->pContTbl)) != Error_NoError) return result;
    // Each pointer in the record is moved to the job's own copy, so the record no longer depends
    // on the caller's tables.
    e.pContTbl = lutCopy.get();
  }
  if (ver >= kEffectVersionLineSharpness) e.linesharpness = piep->linesharpness;
  if (ver >= kEffectVersionGammaTable && piep->pGammaTbl != nullptr) {
    if ((result = SetGammaTable(piep->pGammaTbl)) != Error_NoError) return result;
    e.pGammaTbl = gammaTblCopy.get();
  }
  if (ver >= kEffectVersionOvercoat) e.overcoatMode = piep->overcoatMode;
  if (ver >= kEffectVersionEffectTables) {
    // Each row pairs the caller's table, its setter, the job's copy and the field in
    // effectParamsA. The field is a reference, so assigning through a const row still writes the
    // record.
    struct EffectTable {
      const uint16_t* source;
      int32_t (CPrintData::*set)(const uint16_t*);
      const std::unique_ptr<uint16_t[]>& copy;
      const uint16_t*& field;
    };
    const EffectTable tables[] = {
        {piep->pEffectTbl1, &CPrintData::SetEffectTable1, effectTblCopy1, e.pEffectTbl1},
        {piep->pEffectTbl2, &CPrintData::SetEffectTable2, effectTblCopy2, e.pEffectTbl2},
        {piep->pEffectTbl3, &CPrintData::SetEffectTable3, effectTblCopy3, e.pEffectTbl3},
        {piep->pEffectTbl4, &CPrintData::SetEffectTable4, effectTblCopy4, e.pEffectTbl4},
    };
    for (const EffectTable& t : tables) {
      // A null table is skipped, and its field keeps its earlier value.
      if (t.source == nullptr) continue;
      if ((result = (this->*t.set)(t.source)) != Error_NoError) return result;
      t.field = t.copy.get();
    }
  }
  return Error_NoError;
}

QX_PRINTCTL_END
