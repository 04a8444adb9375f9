// A named block of memory shared between processes (a file in the namespace folder in the runtime folder,
// else a POSIX shared-memory object) that lives exactly as long as some process has it attached.
//
// Every attached process holds a shared flock on the object's life lock file; a process that can take it
// exclusively when it attaches is the only one, and starts from zeros. A second lock file, held
// exclusively around each attach and detach, orders them, so two processes never both believe they are
// first, and the last to detach removes the object and its lock files. A child forked after the attach
// shares the parent's lock (flock locks belong to the open file, which fork shares), so the attachment
// counts as one for both.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qx::plat {

class NamedMemory {
 public:
  // `kind` keeps objects of different kinds with one name apart. `initFirst` runs on the zero-filled
  // memory of the first process before any other process can attach; returning false fails the attach.
  static std::unique_ptr<NamedMemory> Attach(std::string_view kind, std::string_view name, size_t size,
                                             const std::function<bool(void*)>& initFirst = {});
  ~NamedMemory();
  NamedMemory(const NamedMemory&) = delete;
  NamedMemory& operator=(const NamedMemory&) = delete;

  void* data() const { return data_; }
  size_t size() const { return size_; }
  bool first() const { return first_; }
  const std::string& objectName() const { return objectName_; }
  // The object's file in the namespace folder; "" for a shared-memory object (opened by objectName()).
  const std::string& filePath() const { return filePath_; }

 private:
  NamedMemory() = default;
  bool AttachLocked(size_t size, const std::function<bool(void*)>& initFirst);
  // `fresh`: only a new object, never one that is there.
  int OpenObject(bool create, bool fresh) const;
  void RemoveObject() const;

  std::string objectName_, folder_, lifePath_, attachPath_;
  std::string filePath_;  // the object's file in the namespace folder; "" for a shared-memory object
  void* data_ = nullptr;
  size_t size_ = 0;
  bool first_ = false;
  int lifeFd_ = -1;
  int pid_ = 0;  // the attaching process; a child forked since shares its attachment and only lets go
};

}  // namespace qx::plat
