#include "platform/ipc_namespace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/diagnostic.h"
#include "platform/fork_hooks.h"
#include "platform/lock_folder.h"

namespace qx::plat {

namespace {

constexpr const char* kShmFolder = "/dev/shm";

// Escapes every character outside [A-Za-z0-9_-] (and '.', when kept) as "%XX", so that the result is one
// path component and the mapping stays one-to-one ('%' itself is always escaped).
std::string Escape(std::string_view text, bool keepDot) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                 c == '-' || (keepDot && c == '.');
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string ReadNamespace() {
  const char* value = std::getenv("QX_IPC_NAMESPACE");
  if (!value || !*value) return "u" + std::to_string(geteuid());
  // A namespace of dots alone would name the folder itself or its parent in a path.
  std::string escaped = Escape(value, true);
  if (escaped.find_first_not_of('.') == std::string::npos) escaped = Escape(value, false);
  return escaped;
}

std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "0%03o", static_cast<unsigned>(mode & 0777));
  return text;
}

// Why a folder found by lstat may not hold this user's objects, "" when it may.
std::string WhyRefusedFolder(const struct stat& st, bool exactly0700) {
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return "it is not a folder";
  if (st.st_uid != geteuid()) return "it belongs to user " + std::to_string(st.st_uid);
  if (exactly0700 ? (st.st_mode & 0777) != 0700 : (st.st_mode & 077) != 0) {
    return "its mode is " + Octal(st.st_mode) + ", not 0700";
  }
  return "";
}

std::mutex g_rootMutex;  // apart from the place's, which is held while the place is read
const ForkHeldLock g_rootForkLock(g_rootMutex);
std::string g_userRuntimeRoot = "/run/user";

// Why `dir` may not hold this user's objects, "" when it may; a folder that is not there sets `*absent`.
std::string WhyRefusedRuntimeFolder(const std::string& dir, bool* absent) {
  if (dir[0] != '/') return "it is not an absolute path";
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) {
    *absent = errno == ENOENT || errno == ENOTDIR;
    return std::strerror(errno);
  }
  return WhyRefusedFolder(st, true);
}

// The user's private runtime folder, "" when there is none to trust (logged when one is named or there
// but refused): XDG_RUNTIME_DIR, else the session's folder under /run/user, which a service, a cron job
// or a shell over su has without the variable. Without either the names are in the shared temporary
// folder and /dev/shm, where another user can take them first.
std::string ReadRuntimeFolder() {
  constexpr const char* kFallBack = "; named objects fall back to shared memory and the temporary folder";
  std::string refusedVariable;
  if (const char* value = std::getenv("XDG_RUNTIME_DIR"); value && *value) {
    std::string dir = value;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    bool absent = false;
    std::string why = WhyRefusedRuntimeFolder(dir, &absent);
    if (why.empty()) return dir;
    refusedVariable = "refused the runtime folder \"" + dir + "\" (XDG_RUNTIME_DIR): " + why;
  }
  std::string root;
  {
    std::lock_guard lock(g_rootMutex);
    root = g_userRuntimeRoot;
  }
  const std::string session = root + "/" + std::to_string(geteuid());
  bool absent = false;
  std::string why = WhyRefusedRuntimeFolder(session, &absent);
  if (why.empty()) {
    if (!refusedVariable.empty()) Diagnose(refusedVariable + "; named objects live in \"" + session + "\"");
    return session;
  }
  if (!refusedVariable.empty()) Diagnose(refusedVariable + kFallBack);
  if (!absent) Diagnose("refused the runtime folder \"" + session + "\": " + why + kFallBack);
  return "";
}

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = (tmp && tmp[0] == '/') ? tmp : "/tmp";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

struct Place {
  std::string ns;
  std::string runtimeFolder;  // "" when the objects are shared-memory names
};

std::mutex g_placeMutex;
// Every name of a shared object reads the place: a child forked meanwhile must not find it held.
const ForkHeldLock g_placeForkLock(g_placeMutex);
Place g_place;
bool g_loaded = false;

Place CurrentPlace() {
  std::lock_guard lock(g_placeMutex);
  if (!g_loaded) {
    g_place = {ReadNamespace(), ReadRuntimeFolder()};
    g_loaded = true;
  }
  return g_place;
}

std::string ObjectName(const Place& place, std::string_view kind, std::string_view name) {
  // Neither kind nor name keeps a '.', so the last two dots always split off kind and name and no two
  // (namespace, kind, name) give the same object name.
  return "/qx." + place.ns + "." + Escape(kind, false) + "." + Escape(name, false);
}

std::string NamespaceFolder(const Place& place) {
  return (place.runtimeFolder.empty() ? TempFolder() : place.runtimeFolder) + "/qx-" + place.ns;
}

// Removes the files of a namespace folder and the folder; true when it is gone or never was.
bool RemoveNamespaceFolder(const std::string& path) {
  // Through a descriptor of the folder itself, so that no link met on the way is followed.
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    std::string why = std::strerror(errno);
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) why = WhyRefusedFolder(st, false);
    ReportRefused("the namespace folder", path, why);
    return false;
  }
  struct stat st {};
  std::string why = fstat(fd, &st) == 0 ? WhyRefusedFolder(st, false) : std::strerror(errno);
  DIR* dir = why.empty() ? fdopendir(fd) : nullptr;
  if (!dir) {
    if (why.empty()) why = std::strerror(errno);
    close(fd);
    ReportRefused("the namespace folder", path, why);
    return false;
  }
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") unlinkat(fd, entry->d_name, 0);  // a link goes, not what it names
  }
  closedir(dir);
  return rmdir(path.c_str()) == 0 || errno == ENOENT;
}

// Whether a /dev/shm entry is an object of namespace `ns`: neither kind nor name keeps a '.', so the
// last two dots split them off.
bool IsObjectOf(std::string_view entry, std::string_view ns) {
  if (entry.substr(0, 3) != "qx.") return false;
  size_t nameDot = entry.rfind('.');
  if (nameDot == std::string_view::npos || nameDot < 3) return false;
  size_t kindDot = entry.rfind('.', nameDot - 1);
  return kindDot != std::string_view::npos && kindDot >= 3 && entry.substr(3, kindDot - 3) == ns;
}

bool RemoveSharedMemoryObjects(std::string_view ns) {
  DIR* dir = opendir(kShmFolder);
  if (!dir) return true;
  bool removed = true;
  while (dirent* entry = readdir(dir)) {
    if (!IsObjectOf(entry->d_name, ns)) continue;
    struct stat st {};
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != geteuid()) {
      removed = false;  // another user's object of that name is not ours to remove
      continue;
    }
    if (shm_unlink(("/" + std::string(entry->d_name)).c_str()) != 0 && errno != ENOENT) removed = false;
  }
  closedir(dir);
  return removed;
}

}  // namespace

std::string WhyRefusedFile(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (st.st_uid != geteuid()) return "it belongs to user " + std::to_string(st.st_uid);
  if ((st.st_mode & 077) != 0) return "its mode is " + Octal(st.st_mode) + ", not owner-only";
  return "";
}

void ReportRefused(const char* what, const std::string& path, const std::string& why) {
  Diagnose(std::string("refused ") + what + " \"" + path + "\": " + why);
}

void ReportUnopened(const char* what, const std::string& path, const std::string& why) {
  Diagnose(std::string("could not open ") + what + " \"" + path + "\": " + why);
}

bool MakeLockFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0) {
    chmod(path.c_str(), 0700);  // a restrictive umask must not lock ourselves out
  } else if (errno != EEXIST) {
    ReportRefused("the namespace folder", path, std::strerror(errno));
    return false;
  }
  struct stat st {};
  std::string why = lstat(path.c_str(), &st) == 0 ? WhyRefusedFolder(st, false) : std::strerror(errno);
  if (why.empty()) return true;
  ReportRefused("the namespace folder", path, why);
  return false;
}

std::string IpcNamespace() { return CurrentPlace().ns; }

std::mutex& IpcPlaceLockForTesting() { return g_placeMutex; }

std::string SetUserRuntimeRootForTesting(std::string root) {
  std::lock_guard lock(g_rootMutex);
  std::swap(g_userRuntimeRoot, root);
  return root;
}

void ReloadIpcNamespace() {
  Place place{ReadNamespace(), ReadRuntimeFolder()};
  std::lock_guard lock(g_placeMutex);
  g_place = std::move(place);
  g_loaded = true;
}

std::string IpcObjectName(std::string_view kind, std::string_view name) {
  return ObjectName(CurrentPlace(), kind, name);
}

std::string IpcLockDirectory() {
  std::string path = NamespaceFolder(CurrentPlace());
  return MakeLockFolder(path) ? path : std::string();
}

bool IpcObjectsInFolder() { return !CurrentPlace().runtimeFolder.empty(); }

std::string IpcObjectPath(std::string_view kind, std::string_view name) {
  Place place = CurrentPlace();
  std::string object = ObjectName(place, kind, name);
  return (place.runtimeFolder.empty() ? kShmFolder : NamespaceFolder(place)) + object;
}

bool RemoveIpcNamespace(std::string_view ns) {
  // A namespace as IpcNamespace() gives it is one path component that is neither "." nor "..".
  if (ns.empty() || ns.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos ||
      ns.find_first_not_of('.') == std::string_view::npos) {
    return false;
  }
  Place place = CurrentPlace();
  place.ns = ns;
  bool removed = RemoveNamespaceFolder(TempFolder() + "/qx-" + place.ns);
  if (!place.runtimeFolder.empty()) removed = RemoveNamespaceFolder(NamespaceFolder(place)) && removed;
  return RemoveSharedMemoryObjects(ns) && removed;
}

}  // namespace qx::plat
