// Modules are identified by their load address. Their file's full path comes from the kernel's map of
// this process rather than from the loader, which keeps names as they were given (relative, or the
// program's argv[0]).
#include "platform/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <fstream>

namespace qx::plat {

ModuleHandle ModuleFromAddress(const void* address) {
  Dl_info info{};
  if (address == nullptr || ::dladdr(address, &info) == 0) return nullptr;
  return info.dli_fbase;
}

std::string GetModuleFileName(ModuleHandle module) {
  if (module == nullptr) return GetProgramPath();
  const auto target = reinterpret_cast<uintptr_t>(module);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    uintptr_t begin = 0, end = 0;
    int pathStart = 0;
    // "begin-end perms offset dev inode   path"
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %*s %*s %*s %*s %n", &begin, &end, &pathStart) < 2)
      continue;
    if (target < begin || target >= end || pathStart <= 0) continue;
    std::string path = line.substr(static_cast<size_t>(pathStart));
    if (path.empty() || path.front() != '/') return {};  // anonymous memory is no module
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
      path.resize(path.size() - deleted.size());
    return path;
  }
  return {};
}

std::string GetProgramPath() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace qx::plat
