// The routing table of the query and setting exports of the build being compiled: the full build's
// over all its series, the second build's over its four engine families and the older series.
#pragma once
#if defined(QX_BUILD_PROFILE_SECOND)
#include "api/second/query_routes_four_families.h"
#else
#include "api/query/query_routes_all_series.h"
#endif
