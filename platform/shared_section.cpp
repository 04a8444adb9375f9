#include "shared_section.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ipc_namespace.h"
#include "lock_folder.h"
#include "named_memory.h"

namespace qx::plat {

namespace {

bool Flock(int fd, int operation) {
  while (flock(fd, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

int OpenLockFile(const std::string& folder, const std::string& path) {
  // Locks need no write access, so a read-only descriptor survives a restrictive umask.
  int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 && errno == ENOENT && MakeLockFolder(folder)) {
    // The last process of another object removed the empty folder in the meantime.
    fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  }
  return fd;
}

// Opens `path` and locks it exclusively. The last process to detach unlinks the file while holding this
// lock, so a waiter that got the lock on an unlinked file tries again with the file now at `path`.
int LockAttachFile(const std::string& folder, const std::string& path) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    int fd = OpenLockFile(folder, path);
    if (fd < 0) {
      if (errno == ENOENT) continue;
      return -1;
    }
    if (!Flock(fd, LOCK_EX)) {
      close(fd);
      return -1;
    }
    struct stat held {}, current {};
    if (fstat(fd, &held) == 0 && lstat(path.c_str(), &current) == 0 && held.st_dev == current.st_dev &&
        held.st_ino == current.st_ino) {
      return fd;
    }
    close(fd);
  }
  return -1;
}

}  // namespace

std::unique_ptr<NamedMemory> NamedMemory::Attach(std::string_view kind, std::string_view name, size_t size,
                                                 const std::function<bool(void*)>& initFirst) {
  if (size == 0) return nullptr;
  std::unique_ptr<NamedMemory> memory(new NamedMemory);
  memory->objectName_ = IpcObjectName(kind, name);
  memory->folder_ = IpcLockDirectory();
  if (memory->folder_.empty()) return nullptr;
  std::string base = memory->folder_ + "/" + memory->objectName_.substr(1);
  memory->lifePath_ = base + ".life";
  memory->attachPath_ = base + ".attach";

  int attachFd = LockAttachFile(memory->folder_, memory->attachPath_);
  if (attachFd < 0) return nullptr;
  bool attached = memory->AttachLocked(size, initFirst);
  close(attachFd);
  return attached ? std::move(memory) : nullptr;
}

bool NamedMemory::AttachLocked(size_t size, const std::function<bool(void*)>& initFirst) {
  int lifeFd = OpenLockFile(folder_, lifePath_);
  if (lifeFd < 0) return false;
  // No other process holds the life lock: nobody has the memory attached, whatever a killed process left.
  bool first = flock(lifeFd, LOCK_EX | LOCK_NB) == 0;

  int fd = shm_open(objectName_.c_str(), O_RDWR | (first ? O_CREAT : 0), 0600);
  struct stat st {};
  bool ok = fd >= 0 && fstat(fd, &st) == 0 && st.st_uid == geteuid();
  if (ok && first) {
    // Truncating to zero first drops whatever an earlier generation left behind.
    ok = fchmod(fd, 0600) == 0 && ftruncate(fd, 0) == 0 && ftruncate(fd, static_cast<off_t>(size)) == 0;
  } else if (ok) {
    ok = static_cast<uint64_t>(st.st_size) >= size;
  }
  void* data = ok ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
  if (fd >= 0) close(fd);
  ok = data != MAP_FAILED;
  if (ok && first && initFirst) ok = initFirst(data);
  if (ok) ok = Flock(lifeFd, LOCK_SH);
  if (!ok) {
    if (data != MAP_FAILED) munmap(data, size);
    if (first) shm_unlink(objectName_.c_str());
    close(lifeFd);
    return false;
  }
  data_ = data;
  size_ = size;
  first_ = first;
  lifeFd_ = lifeFd;
  pid_ = getpid();
  return true;
}

NamedMemory::~NamedMemory() {
  if (lifeFd_ < 0) return;
  munmap(data_, size_);
  if (pid_ != getpid()) {
    // An inherited copy: the lock is the parent's too, so taking it exclusively would not mean "last".
    close(lifeFd_);
    return;
  }
  int attachFd = LockAttachFile(folder_, attachPath_);
  // Without the attach lock another process may be attaching right now; leave everything in place.
  bool last = attachFd >= 0 && flock(lifeFd_, LOCK_EX | LOCK_NB) == 0;
  if (last) {
    shm_unlink(objectName_.c_str());
    unlink(lifePath_.c_str());
    unlink(attachPath_.c_str());
  }
  close(lifeFd_);
  if (attachFd >= 0) close(attachFd);
  if (last) rmdir(folder_.c_str());  // fails while other objects of the namespace remain
}

std::unique_ptr<SharedSection> SharedSection::Attach(std::string_view name, size_t size) {
  auto memory = NamedMemory::Attach("section", name, size);
  if (!memory) return nullptr;
  return std::unique_ptr<SharedSection>(new SharedSection(std::move(memory)));
}

SharedSection::SharedSection(std::unique_ptr<NamedMemory> memory)
    : memory_(std::move(memory)), data_(memory_->data()), size_(memory_->size()), first_(memory_->first()) {}

SharedSection::~SharedSection() = default;

}  // namespace qx::plat
