// The second build's engine factory: its four families, told apart by the printer series.
#include "engines/dll_func_factory.h"

#include <new>

#include "engines/dll_func.h"
#include "engines/family23/dll_func23.h"
#include "engines/family23/dll_func41.h"
#include "engines/family23/dll_func_r85.h"
#include "engines/model16/dll_func16.h"
#include "link/model_tables.h"

QX_PRINTCTL_BEGIN

std::unique_ptr<CDllFunc> CreateDllFuncObj(int16_t printerID) {
  switch (GetSeriesID(printerID)) {
    case 12:  // id 25: model 16
      return std::unique_ptr<CDllFunc>(new (std::nothrow) CDllFunc16());
    case 14:  // ids 31 to 34
      return std::unique_ptr<CDllFunc>(new (std::nothrow) CDllFunc23());
    case 15:  // ids 35 to 38, 2140 to 2143
      return std::unique_ptr<CDllFunc>(new (std::nothrow) CDllFuncR85());
    case 16:  // id 44
      return std::unique_ptr<CDllFunc>(new (std::nothrow) CDllFunc41());
    default:  // a series no engine of this build serves
      return nullptr;
  }
}

QX_PRINTCTL_END
