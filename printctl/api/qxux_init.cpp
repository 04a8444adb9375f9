// The two exports that prepare the library for use.
#include "api/library_globals.h"
#include "fendral.h"
#include "link/shared_tables.h"

QX_API int32_t QX_CALL QXUXInit(void) {
  qx::printctl::g_interfaceName.store("USB");
  return Error_NoError;
}

QX_API int32_t QX_CALL QXUXInit2(void) {
  qx::printctl::ResetSharedTables();
  // Leftover temporary layout files are deleted here, and this returns that step's result, once the
  // layout jobs that write them exist; until then there is nothing to delete.
  return 0;
}
