#include "link/library_module.h"

#include <cstring>
#include <string>

QX_PRINTCTL_BEGIN

std::atomic<plat::ModuleHandle> g_moduleHandle{nullptr};

bool GetModuleFilePath(char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return false;
  buffer[0] = '\0';
  plat::ModuleHandle module = g_moduleHandle.load();
  // A null module would name the program; the library must never read the program's folder as its own.
  if (module == nullptr) return false;
  std::string path = plat::GetModuleFileName(module);
  // A cut path would name another file.
  if (path.empty() || path.size() >= size) return false;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}

QX_PRINTCTL_END
