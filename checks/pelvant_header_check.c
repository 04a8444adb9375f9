/* The second library's public header compiled on its own for the 32-bit target, as C and as C++: its
 * record size and offset checks of that target stand behind a pointer-size test. */
#include "pelvant.h"

#if !defined(UINTPTR_MAX) || UINTPTR_MAX != 0xFFFFFFFFu
#error "the 32-bit check is built for a target with 32-bit pointers"
#endif
QX_STATIC_ASSERT(sizeof(QXAImageEffectParams) == 56, "a whole record is 56 bytes");
