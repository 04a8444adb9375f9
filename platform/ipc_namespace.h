// Names of machine-wide objects. Every named object lives in a namespace taken from
// QX_IPC_NAMESPACE (default: one per user), so that tests running side by side never meet.
#pragma once

#include <string>
#include <string_view>

namespace qx::plat {

std::string IpcNamespace();
// Re-reads QX_IPC_NAMESPACE; for tests that set it after start-up.
void ReloadIpcNamespace();
// A name usable for POSIX shared memory ("/qx.<namespace>.<escaped name>"), unique per (namespace, name).
std::string IpcObjectName(std::string_view kind, std::string_view name);
// The folder holding the namespace's lock files (created owner-only on demand).
std::string IpcLockDirectory();

}  // namespace qx::plat
