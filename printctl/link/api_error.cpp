/*
 * Maps internal results onto API error codes; any unknown result becomes Error_Something.
 */
#include "link/api_error.h"

#include "profile/build_exports.h"

QX_PRINTCTL_BEGIN

int32_t ToApiError(int32_t result) {
  switch (result) {
    case 0: return Error_NoError;
    case 2: return Error_FuncParamError;
    case 3: return Error_MemAllocError;
    default: return Error_Something;
  }
}

QX_PRINTCTL_END
