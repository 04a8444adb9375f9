// Model 52's instance of what the binary engines share.
#include "engines/binary/binary_engine_queries.h"
#include "engines/binary/binary_engine_submission.h"
#include "engines/binary/binary_engine_thread.h"
#include "engines/model52/dll_func52.h"

QX_PRINTCTL_BEGIN

template class CDllFuncBinary<CDllFunc52, CUSBPrinter52>;

QX_PRINTCTL_END
