// Data compiled into a library, looked up by type and id within that library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>

#include "platform/module.h"

namespace qx::plat {

// Registers `data` as resource (type, id) of the module containing `data`'s registrar. Use through
// QX_RESOURCE below; registration lasts until the module is unloaded.
class ResourceRegistrar {
 public:
  ResourceRegistrar(const void* anchor, const char* type, int id, const uint8_t* data, size_t size);
  ~ResourceRegistrar();
  ResourceRegistrar(const ResourceRegistrar&) = delete;
  ResourceRegistrar& operator=(const ResourceRegistrar&) = delete;

 private:
  ModuleHandle module_;
  const char* type_;
  int id_;
};

// The resource's bytes, or an empty span when the module has no such resource.
std::span<const uint8_t> FindResource(ModuleHandle module, std::string_view type, int id);
// For tests: the lock of the registry, to hold it.
std::mutex& ResourceLockForTesting();

}  // namespace qx::plat

// Declares, in one source file of a library, that `bytes` (an array of uint8_t) is resource (type, id).
#define QX_RESOURCE(type, id, bytes)                                                        \
  static const ::qx::plat::ResourceRegistrar qx_resource_##id##_registrar_(               \
      &qx_resource_##id##_registrar_, type, id, bytes, sizeof(bytes))
