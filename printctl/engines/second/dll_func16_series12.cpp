// The second build's model-16 engine (series 12) is built on the engine base; its queries are the
// full build's (engines/model16/dll_func16_queries.cpp).
#include "engines/model16/dll_func16.h"

QX_PRINTCTL_BEGIN

CDllFunc16::CDllFunc16() : CDllFunc(kFamily) {}

CDllFunc16::~CDllFunc16() = default;

QX_PRINTCTL_END
