#include "ipc_namespace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "lock_folder.h"

namespace qx::plat {

namespace {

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

std::mutex g_mutex;
std::string g_namespace;
bool g_loaded = false;

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = (tmp && tmp[0] == '/') ? tmp : "/tmp";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

bool MakeLockFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0) {
    chmod(path.c_str(), 0700);  // a restrictive umask must not lock ourselves out
  } else if (errno != EEXIST) {
    return false;
  }
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

std::string IpcNamespace() {
  std::lock_guard lock(g_mutex);
  if (!g_loaded) {
    g_namespace = ReadNamespace();
    g_loaded = true;
  }
  return g_namespace;
}

void ReloadIpcNamespace() {
  std::lock_guard lock(g_mutex);
  g_namespace = ReadNamespace();
  g_loaded = true;
}

std::string IpcObjectName(std::string_view kind, std::string_view name) {
  // Neither kind nor name keeps a '.', so the last two dots always split off kind and name and no two
  // (namespace, kind, name) give the same object name.
  return "/qx." + IpcNamespace() + "." + Escape(kind, false) + "." + Escape(name, false);
}

std::string IpcLockDirectory() {
  std::string path = TempFolder() + "/qx-" + IpcNamespace();
  return MakeLockFolder(path) ? path : std::string();
}

}  // namespace qx::plat
