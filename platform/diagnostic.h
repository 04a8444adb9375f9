// What the platform layer refuses on its own (a named object or folder that is not this user's alone, a
// runtime folder it cannot trust) has no caller to report to, so it goes to a diagnostic sink: standard
// error, unless the program installs a sink of its own.
#pragma once

#include <functional>
#include <mutex>
#include <string_view>

namespace qx::plat {

using DiagnosticSink = std::function<void(std::string_view line)>;

// Installs `sink` (an empty one restores standard error) and returns the one it replaces.
DiagnosticSink SetDiagnosticSink(DiagnosticSink sink);
// Hands one line (without its line end) to the sink.
void Diagnose(std::string_view line);
// Hands `line` to the sink the first time the process gives `topic`, and is silent after that: for
// a trouble that every call would meet again. One record for every library of the process.
void DiagnoseOnce(std::string_view topic, std::string_view line);
// For tests: the lock of the sink, to hold it.
std::mutex& DiagnosticSinkLockForTesting();

}  // namespace qx::plat
