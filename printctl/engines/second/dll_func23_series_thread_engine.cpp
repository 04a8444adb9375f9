// The second build's engine of a job's printer series, new for its print thread: model 16 has no
// engine thread of this kind.
#include <new>

#include "engines/family23/dll_func23.h"
#include "engines/family23/dll_func41.h"
#include "engines/family23/dll_func_r85.h"
#include "engines/print_data.h"
#include "link/model_tables.h"

QX_PRINTCTL_BEGIN

CDllFunc23* CDllFunc23::CreateThreadEngine(const CPrintData& data) {
  switch (GetSeriesID(data.idInfo.printerID)) {
    case CDllFuncR85::kFamily:
      return new (std::nothrow) CDllFuncR85();
    case 16:
      return new (std::nothrow) CDllFunc41();
    default:
      return new (std::nothrow) CDllFunc23();
  }
}

QX_PRINTCTL_END
