// What the simulator tells a person about what it refused and why (a connection over the limit, a
// print a printer would not take). The daemon prints each line; in a test process they go nowhere
// unless the test sets a sink of its own.
#pragma once

#include <functional>
#include <string>

namespace qx::sim {

using NoticeSink = std::function<void(const std::string& line)>;

// The sink every later notice goes to (empty: none). Returns the previous one.
NoticeSink SetNoticeSink(NoticeSink sink);
void Notice(const std::string& line);

}  // namespace qx::sim
