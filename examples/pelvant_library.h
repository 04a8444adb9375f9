/* Printing through the second printer-control library, Pelvant, loaded at run time from beside the
 * program: print_picture links the first one, whose exports have the same names. */
#ifndef QX_EXAMPLES_PELVANT_LIBRARY_H
#define QX_EXAMPLES_PELVANT_LIBRARY_H

#include "print_library.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Loads the library and fills `out` with its exports. NULL on success, else what is missing (the
 * text lives until the next call). */
const char* BindPelvant(PrintLibrary* out);

#ifdef __cplusplus
}
#endif

#endif
