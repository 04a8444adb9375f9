// The second build's model-16 engine derives the engine base directly; its queries are the full
// build's (engines/model16/dll_func16_queries.cpp).
#include "second/dll_func16_series12.h"

QX_PRINTCTL_BEGIN

CDllFunc16::CDllFunc16() : CDllFunc(kFamily) {}

CDllFunc16::~CDllFunc16() = default;

QX_PRINTCTL_END
