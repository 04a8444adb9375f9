#include "platform/holder_lock.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/fork_hooks.h"
#include "platform/named_memory.h"
#include "platform/shared_section.h"

namespace qx::plat {

namespace {

constexpr uint64_t kKeyLimit = uint64_t{1} << 62;

struct flock ByteOf(uint64_t key, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(key);
  lock.l_len = 1;
  return lock;
}

// Every byte of the file, as one open holds one key.
struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

// Open-file-description locks: they belong to one open of the file, not to the process, and end with
// its last descriptor, which the kernel closes when the process ends.
bool Fcntl(int fd, int command, struct flock* lock) {
  while (fcntl(fd, command, lock) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

HolderLock& HolderLock::operator=(HolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void HolderLock::Release() {
  if (fd_ < 0) return;
  // A child made without the fork handlers (posix_spawn or vfork before the exec, a raw clone) holds a
  // copy of the open until it execs or ends, and the close would leave the lock to that copy: this
  // process's next holder of the key would be refused, and take the flag without its lock.
  struct flock lock = WholeFile(F_UNLCK);
  Fcntl(fd_, F_OFD_SETLK, &lock);
  ForgetKeptFromForkedChildren(fd_);
  close(fd_);
  fd_ = -1;
}

HolderLocks::HolderLocks(const SharedSection& section)
    : objectName_(section.memory().objectName()), filePath_(section.memory().filePath()) {
  probeFd_ = OpenFile();  // by its name, while there is no probe yet
}

HolderLocks::~HolderLocks() {
  if (probeFd_ >= 0) close(probeFd_);
}

int HolderLocks::OpenFile() const {
  // The lock of a byte wants write access; the section is this user's alone, as its attach checked.
  if (probeFd_ >= 0) {
    // The probe's own file: the name may have passed to a newer section since, when the lock file of
    // this one was taken away.
    int fd = open(("/proc/self/fd/" + std::to_string(probeFd_)).c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) return fd;
  }
  if (filePath_.empty()) return shm_open(objectName_.c_str(), O_RDWR | O_CLOEXEC, 0600);
  return open(filePath_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
}

HolderLock HolderLocks::Take(uint64_t key) const {
  if (key >= kKeyLimit) return {};
  // The holding is this process's alone: a child forked without exec must not keep it alive.
  const int fd = OpenKeptFromForkedChildren([this] { return OpenFile(); });
  if (fd < 0) return {};
  struct flock lock = ByteOf(key, F_WRLCK);
  if (!Fcntl(fd, F_OFD_SETLK, &lock)) {
    ForgetKeptFromForkedChildren(fd);
    close(fd);
    return {};
  }
  return HolderLock(fd);
}

bool HolderLocks::IsHeld(uint64_t key) const {
  if (key >= kKeyLimit) return true;
  if (probeFd_ < 0) return true;
  struct flock lock = ByteOf(key, F_WRLCK);
  const bool told = Fcntl(probeFd_, F_OFD_GETLK, &lock);
  return !told || lock.l_type != F_UNLCK;
}

}  // namespace qx::plat
