/* Loading a printer-control library at run time from beside the program, and binding its exports. */
#ifndef QX_EXAMPLES_LIBRARY_LOADER_H
#define QX_EXAMPLES_LIBRARY_LOADER_H

#include <stddef.h>

#include "print_library.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The library `fileName` from the folder of this program, never one found through the search path;
 * kept loaded until the process ends, as its job threads call back into the program. NULL with
 * `problem` (of `size` bytes) telling why. */
void* LoadBesideProgram(const char* fileName, char* problem, size_t size);

/* Loads `fileName` beside the program and binds its QXUXInit and QXUXSearchPrinters into `out` (named
 * `name`), and its QXUASendImagePrint into *send, which only the library's own record filler may call.
 * 0 with `problem` telling what is missing. */
int BindPrintLibrary(const char* fileName, const char* name, PrintLibrary* out, void** send, char* problem,
                     size_t size);

#ifdef __cplusplus
}
#endif

#endif
