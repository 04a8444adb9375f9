/* Loading a printer-control library at run time from beside the program, and binding its exports. */
#ifndef QX_EXAMPLES_LIBRARY_LOADER_H
#define QX_EXAMPLES_LIBRARY_LOADER_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The library `fileName` from the folder of this program, never one found through the search path;
 * kept loaded until the process ends, as its job threads call back into the program. NULL with
 * `problem` (of `size` bytes) telling why. */
void* LoadBesideProgram(const char* fileName, char* problem, size_t size);

/* The export `name` of `library`, or NULL with `problem` naming what `libraryName` lacks. */
void* BindExport(void* library, const char* libraryName, const char* name, char* problem, size_t size);

#ifdef __cplusplus
}
#endif

#endif
