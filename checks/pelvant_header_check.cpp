// The same check of the second public header, compiled as C++.
#include "pelvant_header_check.c"
