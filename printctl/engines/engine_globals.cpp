// The engines' per-process global object.
#include "engines/engine_globals.h"

QX_PRINTCTL_BEGIN

// Built before every other global object of the library, whatever the order its files are linked in
// (the link layer's shared lists among them), and so destroyed after them.
[[gnu::init_priority(101)]] CPrintDataList g_printDataList;

QX_PRINTCTL_END
