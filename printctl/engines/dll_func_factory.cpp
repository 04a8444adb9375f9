// The second build takes engines/second/dll_func_factory_four_families.cpp in place of this file.
#include "engines/dll_func_factory.h"

#include <new>

#include "engines/dll_func.h"
#include "engines/family23/dll_func23.h"
#include "engines/family23/dll_func41.h"
#include "engines/family23/dll_func_r85.h"
#include "engines/model16/dll_func16.h"
#include "engines/model2600/dll_func2600.h"
#include "engines/model52/dll_func52.h"
#include "link/model_tables.h"

QX_PRINTCTL_BEGIN

std::unique_ptr<CDllFunc> CreateDllFuncObj(int16_t printerID) {
  // The printer series 15 to 20 are exactly the printer ids of the six engines.
  switch (GetSeriesID(printerID)) {
    case 15:
      return std::unique_ptr<CDllFunc>(new (std::nothrow) CDllFunc23());
    case 16:  // without a media code: the exported operations use no colour file
      return std::unique_ptr<CDllFunc>(new (std::nothrow) CDllFuncR85());
    case 17:
      return std::unique_ptr<CDllFunc>(new (std::nothrow) CDllFunc41());
    case 18:
      return std::unique_ptr<CDllFunc>(new (std::nothrow) CDllFunc16());
    case 19:
      return std::unique_ptr<CDllFunc>(new (std::nothrow) CDllFunc2600());
    case 20:
      return std::unique_ptr<CDllFunc>(new (std::nothrow) CDllFunc52());
    default:
      return nullptr;
  }
}

QX_PRINTCTL_END
