// Libraries are only ever loaded by a path with a folder in it: a bare name would make the loader walk
// its search path, where any folder could supply a library of that name.
#include "platform/library.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>

#include "platform/files.h"
#include "platform/module.h"

namespace qx::plat {

std::string PlatformLibraryFileName(const std::string& systemName) {
  // Only the name counts; a folder given with it cannot send the load elsewhere.
  std::string base = systemName.substr(systemName.find_last_of("/\\") + 1);
  std::string lower = base;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".dll") == 0) lower.resize(lower.size() - 4);
  if (lower.empty()) return {};
  return "lib" + lower + ".so." QX_LIBRARY_SOVERSION;
}

LibraryHandle LoadLibrary(const std::string& systemName) {
  std::string file = PlatformLibraryFileName(systemName);
  std::string folder = DirectoryOf(GetProgramPath());
  if (file.empty() || folder.empty()) return nullptr;
  return LoadLibraryPath(folder + file);
}

LibraryHandle LoadLibraryPath(const std::string& fullPath) {
  std::string path = NativePath(fullPath);
  if (path.find('/') == std::string::npos) return nullptr;
  return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* GetProcAddress(LibraryHandle library, const char* name) {
  if (library == nullptr || name == nullptr) return nullptr;
  return ::dlsym(library, name);
}

bool FreeLibrary(LibraryHandle library) { return library != nullptr && ::dlclose(library) == 0; }

}  // namespace qx::plat
