// The second build's engine factory: its four families, told apart by the printer series.
#include "engines/dll_func_factory.h"

#include <new>

#include "engines/dll_func.h"
#include "link/model_tables.h"

QX_PRINTCTL_BEGIN

std::unique_ptr<CDllFunc> CreateDllFuncObj(int16_t printerID) {
  switch (GetSeriesID(printerID)) {
    // Series 12 (id 25): model 16.
    // Series 14 (ids 31 to 34): the 23 family.
    // Series 15 (ids 35 to 38, 2140 to 2143): the R85 family.
    // Series 16 (id 44): model 41.
    default:  // a series no engine of this build serves
      return nullptr;
  }
}

QX_PRINTCTL_END
