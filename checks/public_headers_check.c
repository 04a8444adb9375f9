/* The public headers compiled on their own for the 32-bit target: their record size and offset checks
 * of that target stand behind a pointer-size test, so this file makes sure they are the ones compiled. */
#include "fendral.h"
#include "qorvane.h"
#include "qx_types.h"

#if !defined(UINTPTR_MAX) || UINTPTR_MAX != 0xFFFFFFFFu
#error "the 32-bit check is built for a target with 32-bit pointers"
#endif
FENDRAL_STATIC_ASSERT(sizeof(void*) == 4, "built with 32-bit pointers");
