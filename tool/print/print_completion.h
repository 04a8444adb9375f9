// What a binding's user-interface thread and the library's job thread share about the binding's
// print: the job ends when as many completions came as submissions were accepted, and the job's
// thread, stored by the last completion, is then waited for, so that freeing the library cannot pull
// its code from under that thread.
#pragma once

#include <cstdint>

#include "platform/critical_section.h"
#include "platform/handle.h"

namespace qx::tool {

struct PrintCompletionState {
  plat::CriticalSection lock;
  plat::Handle event = plat::kInvalidHandle;   // manual reset; made by the first print, kept since
  plat::Handle thread = plat::kInvalidHandle;  // of the completion that ended the job
  uint32_t submissions = 0;                    // accepted by the library
  uint32_t completions = 0;
};

// The completion callback's work, on the job's thread.
void CompletePrint(PrintCompletionState& state);

}  // namespace qx::tool
