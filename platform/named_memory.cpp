#include "platform/named_memory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/ipc_namespace.h"
#include "platform/lock_folder.h"

namespace qx::plat {

namespace {

bool Flock(int fd, int operation) {
  while (flock(fd, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Lets go of an attach lock on the open itself before closing it: a child made meanwhile (a fork, or a
// posix_spawn before its exec) has a copy of the open, and the lock left to that copy would keep every
// other process out of its attach for as long as the child lives.
void UnlockAndClose(int fd) {
  flock(fd, LOCK_UN);
  close(fd);
}

// Why an open file may not be used, or why the open failed; no reason when it may be used.
struct OpenProblem {
  std::string why;
  // A name there that is not this user's own (a link, another user's file, one others may open) is
  // refused; any other failure (too many open files, no memory) only kept it from being opened.
  bool refused = false;
  bool empty() const { return why.empty(); }
};

OpenProblem ProblemOfOpen(int fd, int openErrno) {
  if (fd < 0) {
    if (openErrno == ELOOP) return {"it is a symbolic link", true};
    const bool notOurs = openErrno == EACCES || openErrno == EPERM || openErrno == EEXIST;
    return {std::strerror(openErrno), notOurs};
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) return {std::strerror(errno), false};
  return {WhyRefusedFile(st), true};
}

void ReportProblem(const char* what, const std::string& path, const OpenProblem& problem) {
  if (problem.refused) {
    ReportRefused(what, path, problem.why);
  } else {
    ReportUnopened(what, path, problem.why);
  }
}

// Opens a lock file of the namespace folder, creating it (and the folder) when `create` is set. A file
// that is not this user's alone is refused; -1 with errno ENOENT means it does not exist.
int OpenLockFile(const std::string& folder, const std::string& path, bool create) {
  // Locks need no write access, so a read-only descriptor survives a restrictive umask.
  const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
  int fd = open(path.c_str(), flags, 0600);
  if (fd < 0 && errno == ENOENT && create && MakeLockFolder(folder)) {
    // The last process of another object removed the empty folder in the meantime.
    fd = open(path.c_str(), flags, 0600);
  }
  if (fd < 0 && errno == ENOENT) return -1;
  const OpenProblem problem = ProblemOfOpen(fd, errno);
  if (problem.empty()) return fd;
  ReportProblem("the lock file", path, problem);
  if (fd >= 0) close(fd);
  errno = EACCES;
  return -1;
}

// Opens `path` and locks it exclusively. The last process to detach unlinks the file while holding this
// lock, so a waiter that got the lock on an unlinked file tries again with the file now at `path`.
int LockAttachFile(const std::string& folder, const std::string& path, bool create) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    int fd = OpenLockFile(folder, path, create);
    if (fd < 0) {
      if (errno == ENOENT && create) continue;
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

// Whether `path` is still the life lock file `fd` holds, or none is there. Another one there belongs
// to processes that attached after this one's file was taken away: their object is in use.
bool LifeFileIsStill(const std::string& path, int fd) {
  struct stat held {}, current {};
  if (lstat(path.c_str(), &current) != 0) return errno == ENOENT;
  return fstat(fd, &held) == 0 && held.st_dev == current.st_dev && held.st_ino == current.st_ino;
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
  if (IpcObjectsInFolder()) memory->filePath_ = base;
  memory->lifePath_ = base + ".life";
  memory->attachPath_ = base + ".attach";

  int attachFd = LockAttachFile(memory->folder_, memory->attachPath_, true);
  if (attachFd < 0) return nullptr;
  bool attached = memory->AttachLocked(size, initFirst);
  UnlockAndClose(attachFd);
  return attached ? std::move(memory) : nullptr;
}

int NamedMemory::OpenObject(bool create, bool fresh) const {
  const int flags = O_RDWR | (create ? O_CREAT : 0) | (fresh ? O_EXCL : 0);
  // shm_open never follows a link either.
  if (filePath_.empty()) return shm_open(objectName_.c_str(), flags, 0600);
  return open(filePath_.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
}

void NamedMemory::RemoveObject() const {
  if (filePath_.empty()) {
    shm_unlink(objectName_.c_str());
  } else {
    unlink(filePath_.c_str());
  }
}

bool NamedMemory::AttachLocked(size_t size, const std::function<bool(void*)>& initFirst) {
  int lifeFd = OpenLockFile(folder_, lifePath_, true);
  if (lifeFd < 0) return false;
  // No other process holds the life lock: nobody has the memory attached, whatever a killed process left.
  bool first = flock(lifeFd, LOCK_EX | LOCK_NB) == 0;

  int fd = OpenObject(first, false);
  // Another user's object, a link or one others may open must not hold what this user's processes share.
  OpenProblem problem = ProblemOfOpen(fd, errno);
  struct stat st {};
  if (problem.empty() && first && fstat(fd, &st) == 0 && st.st_size != 0) {
    // An earlier generation's object: a process whose life lock file was taken from under it may still
    // map it, so a new object takes its place; emptied in place, that mapping would lose its bytes and
    // meet the end of its file.
    close(fd);
    RemoveObject();
    fd = OpenObject(true, true);
    problem = ProblemOfOpen(fd, errno);
  }
  const std::string shownPath = filePath_.empty() ? "/dev/shm" + objectName_ : filePath_;
  if (!problem.empty()) ReportProblem("the named object", shownPath, problem);
  bool ours = problem.empty();
  bool ok = ours;
  if (ok && first) {
    ok = fchmod(fd, 0600) == 0 && ftruncate(fd, static_cast<off_t>(size)) == 0;
  } else if (ok) {
    ok = fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) >= size;
    // Mapped past its end the memory would fault at the first touch; a process of another build may be
    // the one that made it.
    if (!ok) {
      ReportRefused("the named object", shownPath,
                    "it holds " + std::to_string(st.st_size) + " bytes, fewer than the " + std::to_string(size) +
                        " wanted");
    }
  }
  void* data = ok ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
  if (fd >= 0) close(fd);
  ok = data != MAP_FAILED;
  if (ok && first && initFirst) ok = initFirst(data);
  if (ok) ok = Flock(lifeFd, LOCK_SH);
  if (!ok) {
    if (data != MAP_FAILED) munmap(data, size);
    if (first && ours) RemoveObject();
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
  // While any process is attached the attach file stays; when it is gone the namespace was removed under
  // us, and creating it again would only leave a folder behind.
  int attachFd = LockAttachFile(folder_, attachPath_, false);
  // Without the attach lock another process may be attaching right now; leave everything in place.
  bool last = attachFd >= 0 && flock(lifeFd_, LOCK_EX | LOCK_NB) == 0 && LifeFileIsStill(lifePath_, lifeFd_);
  if (last) {
    RemoveObject();
    unlink(lifePath_.c_str());
    unlink(attachPath_.c_str());
  }
  close(lifeFd_);
  if (attachFd >= 0) UnlockAndClose(attachFd);
  if (last) rmdir(folder_.c_str());  // fails while other objects of the namespace remain
}

}  // namespace qx::plat
