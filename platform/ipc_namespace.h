// Names of machine-wide objects. Every named object lives in a namespace taken from
// QX_IPC_NAMESPACE (default: one per user), so that tests running side by side never meet.
//
// The objects and their lock files live in the namespace's folder "qx-<namespace>" in the user's runtime
// folder (XDG_RUNTIME_DIR, else /run/user/<uid>) when it is a folder of this user alone, where no other
// user can take their names first. Without one they are POSIX shared-memory objects, with the folder in
// the temporary folder.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace qx::plat {

std::string IpcNamespace();
// Re-reads QX_IPC_NAMESPACE and XDG_RUNTIME_DIR; for tests that set them after start-up.
void ReloadIpcNamespace();
// For tests: the folder of the users' session folders ("/run/user"), read at the next reload; the one
// it replaces.
std::string SetUserRuntimeRootForTesting(std::string root);
// For tests: the lock under which the namespace and the runtime folder are read, to hold it.
std::mutex& IpcPlaceLockForTesting();
// The object's identity ("/qx.<namespace>.<escaped kind>.<escaped name>"), unique per (namespace, kind, name);
// also its POSIX shared-memory name when the objects are not in the runtime folder.
std::string IpcObjectName(std::string_view kind, std::string_view name);
// The folder holding the namespace's lock files (created owner-only on demand); "" when it is refused.
std::string IpcLockDirectory();
// Whether the namespace's objects are files in IpcLockDirectory() rather than shared-memory names.
bool IpcObjectsInFolder();
// The file holding an object's memory (in the namespace's folder, or under /dev/shm); not created here.
std::string IpcObjectPath(std::string_view kind, std::string_view name);
// Removes every object, lock file and folder of namespace `ns` (as IpcNamespace() gives it), wherever
// they live; true when nothing of it remains. Safe when nothing exists; never follows a symbolic link
// nor removes another user's file. Processes still attached keep their memory.
bool RemoveIpcNamespace(std::string_view ns);

}  // namespace qx::plat
