// A tiny library for the platform tests: it reports its own file and carries compiled-in resources.
// Built twice (QX_PROBE_VARIANT 1 and 2) so that tests can tell two modules apart.
#include <cstring>
#include <string>

#include "platform/module.h"
#include "platform/resources.h"

namespace {

#if QX_PROBE_VARIANT == 1
const uint8_t kGreeting[] = {'a', 'l', 'p', 'h', 'a'};
const uint8_t kOnlyHere[] = {1, 2, 3};
QX_RESOURCE("TEXT", 1, kGreeting);
QX_RESOURCE("TEXT", 2, kOnlyHere);
#else
const uint8_t kGreeting[] = {'b', 'r', 'a', 'v', 'o', '!'};
QX_RESOURCE("TEXT", 1, kGreeting);
#endif

// An anchor of this library's own: the address of an exported function could resolve to the
// same-named function of the other probe, loaded first.
const int kAnchor = 0;

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* QxProbeModule() {
  return qx::plat::ModuleFromAddress(&kAnchor);
}

// Copies this library's own path, as the library itself finds it; false when it does not fit.
extern "C" __attribute__((visibility("default"))) bool QxProbePath(char* buffer, size_t size) {
  std::string path = qx::plat::GetModuleFileName(QxProbeModule());
  if (path.size() >= size) return false;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}
