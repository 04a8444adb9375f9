#include "sim/notices.h"

#include <mutex>
#include <utility>

namespace qx::sim {

namespace {
std::mutex g_mutex;
NoticeSink g_sink;
}  // namespace

NoticeSink SetNoticeSink(NoticeSink sink) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return std::exchange(g_sink, std::move(sink));
}

void Notice(const std::string& line) {
  // Held while the sink runs, so that lines from several connections never interleave.
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_sink) g_sink(line);
}

}  // namespace qx::sim
