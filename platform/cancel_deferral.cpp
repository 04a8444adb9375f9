#include "platform/cancel_deferral.h"

#include <pthread.h>

namespace qx::plat {

CancelDeferral::CancelDeferral() : previous_(PTHREAD_CANCEL_ENABLE) {
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &previous_);
}

// Setting the state is no cancellation point: a pending cancel waits for the caller's next one.
CancelDeferral::~CancelDeferral() { pthread_setcancelstate(previous_, nullptr); }

}  // namespace qx::plat
