// Loading a library by its system name ("Fendral.dll") from the program's own folder, never through
// the search path.
#pragma once

#include <string>

namespace qx::plat {

using LibraryHandle = void*;

// "Fendral.dll" -> "libfendral.so.1": "lib", the lower-case base name, the platform's suffix and the
// SDK's major version, the runtime name of a library (an installed SDK has no development links).
std::string PlatformLibraryFileName(const std::string& systemName);
// Loads the library beside the program; null on failure.
LibraryHandle LoadLibrary(const std::string& systemName);
// Loads a library by full path; null on failure.
LibraryHandle LoadLibraryPath(const std::string& fullPath);
void* GetProcAddress(LibraryHandle library, const char* name);
bool FreeLibrary(LibraryHandle library);

}  // namespace qx::plat
