/*
 * Counts completions under the lock; only the one matching the accepted submissions ends the job.
 */
#include "tool/print/print_completion.h"

#include <mutex>

#include "platform/event.h"
#include "platform/thread.h"

namespace qx::tool {

void CompletePrint(PrintCompletionState& state) {
  std::lock_guard<plat::CriticalSection> hold(state.lock);
  ++state.completions;
  if (state.completions != state.submissions) return;
  // Drops the thread handle kept from an earlier job before keeping this one for the waiter.
  if (state.thread != plat::kInvalidHandle) plat::CloseHandle(state.thread);
  state.thread = plat::OpenCurrentThread();
  plat::SetEvent(state.event);
}

}  // namespace qx::tool
