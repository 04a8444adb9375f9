// Model 2600's instance of what the binary engines share.
#include "engines/binary/binary_engine_queries.h"
#include "engines/binary/binary_engine_submission.h"
#include "engines/binary/binary_engine_thread.h"
#include "engines/model2600/dll_func2600.h"

QX_PRINTCTL_BEGIN

template class CDllFuncBinary<CDllFunc2600, CUSBPrinter2600>;

QX_PRINTCTL_END
