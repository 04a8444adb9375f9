// The engines' per-process global object.
#include "engines/engine_globals.h"

#include "link/kept_for_threads_inside.h"

QX_PRINTCTL_BEGIN

// Built before every other global object of the library, whatever the order its files are linked in
// (the link layer's shared lists among them), and so destroyed after them; a job thread or a caller
// still inside an export as the process ends keeps it.
namespace {
[[gnu::init_priority(101)]] KeptForThreadsInside<CPrintDataList> printDataList;
}  // namespace
CPrintDataList& g_printDataList = printDataList.object;

QX_PRINTCTL_END
