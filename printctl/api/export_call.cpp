#include "api/export_call.h"

#include <atomic>
#include <cstdint>

#include "platform/fork_hooks.h"

QX_PRINTCTL_BEGIN

namespace {

// The export calls under way in the process, and those of the calling thread; nested calls count each.
std::atomic<int32_t> g_exportCalls{0};
thread_local int32_t t_exportCalls = 0;

// A child forked without exec goes on with the forking thread alone.
void KeepOwnCallsInForkedChild() { g_exportCalls.store(t_exportCalls); }

const plat::ForkHooks g_exportCallForkHooks(nullptr, nullptr, &KeepOwnCallsInForkedChild);

}  // namespace

ExportCall::ExportCall() {
  ++t_exportCalls;
  g_exportCalls.fetch_add(1);
}

ExportCall::~ExportCall() {
  g_exportCalls.fetch_sub(1);
  --t_exportCalls;
}

bool IsAnotherThreadInExports() { return g_exportCalls.load() > t_exportCalls; }

QX_PRINTCTL_END
