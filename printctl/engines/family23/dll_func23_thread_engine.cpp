// The engine of a job's printer series, new for its print thread; the R85 line's takes the deck's
// media code, which picks its colour file.
// The second build takes engines/second/dll_func23_series_thread_engine.cpp in place of this file.
#include <new>

#include "engines/model16/dll_func16.h"
#include "engines/family23/dll_func23.h"
#include "engines/family23/dll_func41.h"
#include "engines/family23/dll_func_r85.h"
#include "engines/print_data.h"
#include "link/model_tables.h"

QX_PRINTCTL_BEGIN

CDllFunc23* CDllFunc23::CreateThreadEngine(const CPrintData& data) {
  switch (GetSeriesID(data.idInfo.printerID)) {
    case 16:
      return new (std::nothrow) CDllFuncR85(data.deckMediaCode);
    case 17:
      return new (std::nothrow) CDllFunc41();
    case 18:
      return new (std::nothrow) CDllFunc16();
    default:
      return new (std::nothrow) CDllFunc23();
  }
}

QX_PRINTCTL_END
