/*
 * Gives a printer its id and, when the model table knows the id, its kind character and model code
 * as printer values.
 */
#include "sim/series4k/family4k_state.h"

#include "sim/series4k/family4k_models.h"

namespace qx::sim {

Printer4kState DefaultPrinter4kState(int16_t printerID) {
  Printer4kState state;
  state.printerID = printerID;
  const Printer4kModel* model = FindPrinter4kModel(printerID);
  state.kindCode = model ? static_cast<uint8_t>(model->kindCharacter) : 0;
  state.printerValues[0] = model ? model->modelCode : 0;
  state.printerValues[1] = 0;
  return state;
}

}  // namespace qx::sim
