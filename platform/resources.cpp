// One registry for the whole process, shared by every library through this layer. Registrars run in
// their libraries' static initialisers and destructors, so the registry is created on first use and
// never destroyed: it must outlive whichever library unloads last.
#include "platform/resources.h"

#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/fork_hooks.h"

namespace qx::plat {
namespace {

using ResourceKey = std::tuple<ModuleHandle, std::string, int>;

struct ResourceTable {
  std::mutex mutex;
  std::map<ResourceKey, std::span<const uint8_t>, std::less<>> entries;
};

ResourceTable& TheRegistry() {
  static ResourceTable* registry = new ResourceTable;
  return *registry;
}

// Job threads look up their colour tables under it: a child forked meanwhile must not find it held.
const ForkHeldLock g_registryForkLock(TheRegistry().mutex);

}  // namespace

ResourceRegistrar::ResourceRegistrar(const void* anchor, const char* type, int id, const uint8_t* data,
                                     size_t size)
    : module_(ModuleFromAddress(anchor)), type_(type), id_(id) {
  if (module_ == nullptr || type_ == nullptr) return;
  ResourceTable& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.entries.insert_or_assign(ResourceKey{module_, type_, id_}, std::span<const uint8_t>(data, size));
}

ResourceRegistrar::~ResourceRegistrar() {
  if (module_ == nullptr || type_ == nullptr) return;
  ResourceTable& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.entries.erase(ResourceKey{module_, type_, id_});
}

std::span<const uint8_t> FindResource(ModuleHandle module, std::string_view type, int id) {
  ResourceTable& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.entries.find(ResourceKey{module, std::string(type), id});
  return it == r.entries.end() ? std::span<const uint8_t>() : it->second;
}

std::mutex& ResourceLockForTesting() { return TheRegistry().mutex; }

}  // namespace qx::plat
