// The owner-only folder that holds a namespace's lock files.
#pragma once

#include <string>

namespace qx::plat {

// Creates `path` owner-only if it is missing; false when it cannot be made or is not a folder of this user
// alone (another user's folder could hold lock files that user controls).
bool MakeLockFolder(const std::string& path);

}  // namespace qx::plat
