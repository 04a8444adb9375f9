// Marks of a living holder of an entry of a shared section: a lock on one byte of the section's own
// file, which the kernel lets go when the holder's process ends however it ends. A flag or entry of the
// section whose holder lock nobody has was left by a process that ended without clearing it.
//
// The locks belong to one open of the file each (not to the process), so two holders in one process
// keep each other out as two processes do, and a holding may be released by another thread than the one
// that took it. A child forked without exec shares those opens, so it lets go of its copies at the fork,
// and a release lets go on the open itself, whatever copies a child made without the fork handlers still
// has: a holding ends when it is released or its process ends. They are kept beside the section's bytes,
// which they never change.
#pragma once

#include <cstdint>
#include <string>

namespace qx::plat {

class SharedSection;

// One holding of one key; released when destroyed.
class HolderLock {
 public:
  HolderLock() = default;
  ~HolderLock() { Release(); }
  HolderLock(HolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  HolderLock& operator=(HolderLock&& other) noexcept;
  HolderLock(const HolderLock&) = delete;
  HolderLock& operator=(const HolderLock&) = delete;

  explicit operator bool() const { return fd_ >= 0; }
  void Release();

 private:
  friend class HolderLocks;
  explicit HolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The holder locks of one shared section, found by its name; the section keeps one for its life. Once
// the section is gone its locks fail safe: nothing can be taken, and every key reads as held.
class HolderLocks {
 public:
  explicit HolderLocks(const SharedSection& section);
  ~HolderLocks();
  HolderLocks(const HolderLocks&) = delete;
  HolderLocks& operator=(const HolderLocks&) = delete;

  // Takes `key` (below 2^62) for a new holder: an empty lock when a living holder has it or the lock
  // cannot be made.
  HolderLock Take(uint64_t key) const;
  // Whether a living holder of any process, this one included, has `key`; true when it cannot be told.
  bool IsHeld(uint64_t key) const;

 private:
  int OpenFile() const;

  std::string objectName_, filePath_;
  // An open that never holds a lock, so every holder's lock shows through it: the tables ask at every
  // access, and an open of the file each time would cost more than the answer.
  int probeFd_ = -1;
};

}  // namespace qx::plat
