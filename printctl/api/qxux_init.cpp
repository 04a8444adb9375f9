// The two exports that prepare the library for use.
#include "api/export_call.h"
#include "api/library_globals.h"
#include "engines/temp_image_file.h"
#include "profile/build_exports.h"
#include "link/shared_tables.h"

QX_API int32_t QX_CALL QXUXInit(void) {
  const qx::printctl::ExportCall call;
  qx::printctl::g_interfaceName.store("USB");
  return Error_NoError;
}

QX_API int32_t QX_CALL QXUXInit2(void) {
  const qx::printctl::ExportCall call;
  qx::printctl::ResetSharedTables();
  // The jobs of the held images are gone with the job list.
  return qx::printctl::DeleteAllTempFiles();
}
