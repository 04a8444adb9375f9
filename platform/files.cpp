// Files and folders over POSIX. Every path goes through NativePath first, so that the system's
// "\"-separated paths name the same files here.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace qx::plat {
namespace {

// Writes every byte, resuming after partial writes and interruptions.
bool WriteAll(int fd, const void* data, size_t size) {
  // A write may take fewer bytes than asked, as on a pipe or a full disk, so the loop moves past
  // what was taken and asks again until size reaches 0. A size of 0 writes nothing and returns
  // true.
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The destructor closes the descriptor, so the descriptor lives as long as the last shared_ptr to
// this object.
class FileObject : public HandleObject {
 public:
  explicit FileObject(int fd) : fd_(fd) {}
  ~FileObject() override { ::close(fd_); }

  // As on Windows, reading at the end of the file succeeds with 0 bytes.
  bool Read(void* buffer, uint32_t size, uint32_t* got) override {
    if (got) *got = 0;
    if (size > 0 && buffer == nullptr) return false;
    ssize_t n;
    // Interrupted reads are retried; any other failure, such as reading a descriptor opened
    // write-only, returns false.
    do {
      n = ::read(fd_, buffer, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return false;
    if (got) *got = static_cast<uint32_t>(n);
    return true;
  }

  bool Write(const void* data, uint32_t size, uint32_t* written) override {
    if (written) *written = 0;
    if (size > 0 && data == nullptr) return false;
    // WriteAll either writes every byte or fails, so written is either the full size or stays 0;
    // bytes already written before a failure are not reported.
    if (!WriteAll(fd_, data, size)) return false;
    if (written) *written = size;
    return true;
  }

  int fd() const { return fd_; }

 private:
  int fd_;
};

// The file behind a handle, null when it is not one; held, it stays open while it is used.
std::shared_ptr<FileObject> OpenFileOf(Handle h) {
  return std::dynamic_pointer_cast<FileObject>(LookupHandle(h));
}

int OpenFlags(FileAccess access, FileCreation creation, FileOptions options) {
  int flags = O_CLOEXEC;
  switch (access) {
    case FileAccess::Read: flags |= O_RDONLY; break;
    case FileAccess::Write: flags |= O_WRONLY; break;
    case FileAccess::ReadWrite: flags |= O_RDWR; break;
    case FileAccess::Append: flags |= O_WRONLY | O_APPEND; break;
  }
  switch (creation) {
    case FileCreation::OpenExisting: break;
    case FileCreation::CreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case FileCreation::OpenAlways: flags |= O_CREAT; break;
    // O_CREAT with O_EXCL fails with EEXIST wherever anything stands at the name, a symbolic link
    // included, and WriteNewFile relies on that errno.
    case FileCreation::CreateNew: flags |= O_CREAT | O_EXCL; break;
  }
  if (options.noFollowLink) flags |= O_NOFOLLOW;
  return flags;
}

int OpenNative(const std::string& path, FileAccess access, FileCreation creation, FileOptions options) {
  // The mode only matters when open creates the file, and the process umask is taken from it: 0666
  // under umask 022 gives 0644.
  mode_t mode = options.ownerOnly ? 0600 : 0666;
  int flags = OpenFlags(access, creation, options);
  // Another user's file must not be emptied before it is refused: it is emptied after the check.
  const bool truncateLater = options.ownFileOnly && (flags & O_TRUNC) != 0;
  if (truncateLater) flags &= ~O_TRUNC;
  // A FIFO another user planted at the name would hold the open until a reader came: not waited for.
  if (options.ownFileOnly) flags |= O_NONBLOCK;
  int fd;
  // Only a signal's interruption is retried. With O_NONBLOCK, a write-only open of a FIFO that has
  // no reader fails at once with ENXIO and comes back as -1.
  do {
    fd = ::open(NativePath(path).c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  // With ownFileOnly, the owner check below runs on the opened descriptor itself, so the file
  // checked is the file opened even if the name changes meanwhile.
  if (fd < 0 || !options.ownFileOnly) return fd;
  struct stat st;
  // The owner must be the effective user. Then O_NONBLOCK is cleared so that later reads and
  // writes block normally, and only then is the deferred truncation done. Any failure closes the
  // file and reports EACCES.
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      (truncateLater && ::ftruncate(fd, 0) != 0)) {
    ::close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// A drive prefix such as "c:" has no meaning here; it stays in the path as a folder of that name,
// so "c:\temp\x.log" becomes the relative "c:/temp/x.log" rather than silently losing the drive.
std::string NativePath(const std::string& path) {
  std::string out = path;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string DirectoryOf(const std::string& path) {
  // Either separator ends the folder part, and the part keeps its separators as written, since
  // NativePath is not applied here.
  size_t pos = path.find_last_of("/\\");
  return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

std::string TempDirectory() {
  const char* dir = std::getenv("TMPDIR");
  std::string out = (dir && *dir) ? dir : "/tmp";
  if (out.back() != '/') out += '/';
  return out;
}

bool MakeSureDirectoryPathExists(const std::string& path) {
  std::string native = NativePath(path);
  // Example: for "a/b/c.txt", last is 3, and the loop visits pos 1 ("a") and pos 3 ("a/b") before
  // find returns npos. A trailing slash, as in "a/b/", makes "a/b" too.
  size_t last = native.rfind('/');
  if (last == std::string::npos) return true;  // no folder part: nothing to create
  // Searching from 1 skips the leading slash of an absolute path, so "/" itself is never passed to
  // mkdir.
  for (size_t pos = native.find('/', 1); pos != std::string::npos && pos <= last;
       pos = native.find('/', pos + 1)) {
    std::string folder = native.substr(0, pos);
    if (folder.empty() || folder.back() == '/') continue;  // "//" in the path
    // An existing folder is accepted, but EEXIST from a file stops the chain with false; folders
    // made before the failure stay.
    if (::mkdir(folder.c_str(), 0777) != 0 && !(errno == EEXIST && IsDirectory(folder))) return false;
  }
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(NativePath(path).c_str(), &st) == 0;
}

bool DeleteFile(const std::string& path) { return ::unlink(NativePath(path).c_str()) == 0; }

bool MoveFile(const std::string& from, const std::string& to) {
  // Windows refuses to move onto an existing file, where rename() would replace it.
  return ::renameat2(AT_FDCWD, NativePath(from).c_str(), AT_FDCWD, NativePath(to).c_str(),
                     RENAME_NOREPLACE) == 0;
}

int64_t GetFileSize(const std::string& path) {
  struct stat st;
  // Folders, devices and pipes give -1 just like a missing path; stat follows links, so a link to
  // a file reports the file's size.
  if (::stat(NativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

Handle CreateFile(const std::string& path, FileAccess access, FileCreation creation, FileOptions options) {
  int fd = OpenNative(path, access, creation, options);
  if (fd < 0) return kInvalidHandle;
  return RegisterHandle(std::make_shared<FileObject>(fd));
}

int64_t GetOpenFileSize(Handle file) {
  std::shared_ptr<FileObject> object = OpenFileOf(file);
  struct stat st;
  if (!object || ::fstat(object->fd(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool LockOpenFile(Handle file) {
  std::shared_ptr<FileObject> object = OpenFileOf(file);
  if (!object) return false;
  int result;
  do {
    // flock waits with no timeout and only EINTR is retried; the lock belongs to the open file
    // description, so it ends when that closes.
    result = ::flock(object->fd(), LOCK_EX);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool IsOpenFileAt(Handle file, const std::string& path) {
  std::shared_ptr<FileObject> object = OpenFileOf(file);
  struct stat opened, named;
  // lstat makes a link at path compare as the link itself, so a link to the open file is no match.
  // The same device and inode mean the same file, even after a rename to path.
  return object && ::fstat(object->fd(), &opened) == 0 && ::lstat(NativePath(path).c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* data, size_t maxBytes) {
  if (data == nullptr) return false;
  data->clear();
  int fd = OpenNative(path, FileAccess::Read, FileCreation::OpenExisting, {});
  if (fd < 0) return false;
  uint8_t chunk[65536];
  int error = 0;
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (n == 0) break;
    // data->size() never exceeds maxBytes, so this subtraction cannot wrap, and the chunk that
    // would pass the limit is dropped whole. Example: maxBytes 100, 80 held and 30 read stops with
    // EFBIG.
    if (static_cast<size_t>(n) > maxBytes - data->size()) {
      error = EFBIG;
      break;
    }
    data->insert(data->end(), chunk, chunk + n);
  }
  ::close(fd);
  // errno is saved before close so that close cannot replace the reason; on failure data is
  // emptied rather than left partial.
  if (error == 0) return true;
  data->clear();
  errno = error;
  return false;
}

bool WriteWholeFile(const std::string& path, const void* data, size_t size, FileOptions options) {
  if (size > 0 && data == nullptr) return false;
  // CreateAlways empties an existing file first, so a failed write leaves it short. The close
  // result counts because a delayed write error can show there.
  int fd = OpenNative(path, FileAccess::Write, FileCreation::CreateAlways, options);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data, size);
  if (::close(fd) != 0) ok = false;
  return ok;
}

NewFileWrite WriteNewFile(const std::string& path, const void* data, size_t size, FileOptions options) {
  if (size > 0 && data == nullptr) return NewFileWrite::kFailed;
  int fd = OpenNative(path, FileAccess::Write, FileCreation::CreateNew, options);
  // Only EEXIST from the exclusive open means something stands at the path; any other failure,
  // such as a missing folder, is kFailed.
  if (fd < 0) return errno == EEXIST ? NewFileWrite::kTaken : NewFileWrite::kFailed;
  bool ok = WriteAll(fd, data, size);
  if (::close(fd) != 0) ok = false;
  if (ok) return NewFileWrite::kWritten;
  ::unlink(NativePath(path).c_str());
  return NewFileWrite::kFailed;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>* lines, size_t maxBytes) {
  if (lines == nullptr) return false;
  lines->clear();
  std::vector<uint8_t> data;
  if (!ReadWholeFile(path, &data, maxBytes)) return false;
  size_t start = 0;
  while (start < data.size()) {
    size_t end = start;
    while (end < data.size() && data[end] != '\n') ++end;
    size_t stop = end;
    if (stop > start && data[stop - 1] == '\r') --stop;
    lines->emplace_back(reinterpret_cast<const char*>(data.data()) + start, stop - start);
    // Stepping past the \n means a final newline adds no empty line, and an empty file gives no
    // lines. Example: "only\r\n" gives just "only".
    start = end + 1;
  }
  return true;
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  std::string dir = folder.empty() ? std::string("./") : NativePath(folder);
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
  if (!d) return names;
  if (dir.back() != '/') dir += '/';
  while (struct dirent* e = ::readdir(d.get())) {
    // FNM_PERIOD keeps names starting with a dot from matching * or ?, so "*" skips ".", ".." and
    // hidden files.
    if (::fnmatch(pattern.c_str(), e->d_name, FNM_PERIOD) != 0) continue;
    struct stat st;
    // stat follows links, so a link to a regular file is listed, while a folder or a broken link
    // is not.
    if (::stat((dir + e->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    names.emplace_back(e->d_name);
  }
  // readdir returns names in no set order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qx::plat
