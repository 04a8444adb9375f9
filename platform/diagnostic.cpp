#include "platform/diagnostic.h"

#include <unistd.h>

#include <mutex>
#include <set>
#include <string>

#include "platform/fork_hooks.h"

namespace qx::plat {

namespace {

std::mutex g_sinkMutex;
// Any thread may write a diagnostic: a child forked meanwhile must not find the sink held.
const ForkHeldLock g_sinkForkLock(g_sinkMutex);
DiagnosticSink g_sink;
std::set<std::string, std::less<>> g_saidTopics;  // guarded by g_sinkMutex

void WriteToStandardError(std::string_view line) {
  // One write per line, so that lines of processes sharing the stream never interleave.
  std::string text = "qx: " + std::string(line) + "\n";
  for (size_t done = 0; done < text.size();) {
    ssize_t n = write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

DiagnosticSink SetDiagnosticSink(DiagnosticSink sink) {
  std::lock_guard lock(g_sinkMutex);
  std::swap(g_sink, sink);
  return sink;
}

void DiagnoseOnce(std::string_view topic, std::string_view line) {
  {
    std::lock_guard lock(g_sinkMutex);
    if (!g_saidTopics.emplace(topic).second) return;
  }
  Diagnose(line);
}

void Diagnose(std::string_view line) {
  std::lock_guard lock(g_sinkMutex);
  if (g_sink) {
    g_sink(line);
  } else {
    WriteToStandardError(line);
  }
}

std::mutex& DiagnosticSinkLockForTesting() { return g_sinkMutex; }

}  // namespace qx::plat
