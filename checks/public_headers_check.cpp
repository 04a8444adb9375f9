// The same check of the public headers, compiled as C++.
#include "public_headers_check.c"
