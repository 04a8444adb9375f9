// The library's per-process state around a fork without exec, hooked once for the engines and the link
// layer below them: before the fork the engines take their locks ahead of the link layer's, which they
// call with theirs held; after it the child starts as a process that has run no job.
#include "engines/job_threads.h"
#include "link/link_fork.h"
#include "platform/fork_hooks.h"

QX_PRINTCTL_BEGIN

namespace {

void Prepare() {
  PrepareJobThreadsForFork();
  PrepareLinkForFork();
}

void Parent() {
  ResumeLinkInParent();
  ResumeJobThreadsInParent();
}

void Child() {
  StartLinkInForkedChild();
  ForgetJobThreadsInForkedChild();
}

const plat::ForkHooks g_processForkHooks(&Prepare, &Parent, &Child);

}  // namespace

QX_PRINTCTL_END
