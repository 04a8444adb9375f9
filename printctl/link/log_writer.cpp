#include "link/log_writer.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "link/format_text.h"
#include "link/log_settings.h"
#include "link/private_file.h"
#include "platform/clock.h"
#include "platform/critical_section.h"
#include "platform/files.h"
#include "platform/handle.h"
#include "platform/never_destroyed.h"

QX_PRINTCTL_BEGIN

namespace {

// The lock itself outlives the library's detach, so that a print thread still writing when the
// lock is deleted finds it marked deleted rather than gone.
plat::CriticalSection& LogLock() {
  static plat::NeverDestroyed<plat::CriticalSection> lock;
  return lock.get();
}
std::atomic<bool> g_logLockCreated{false};

plat::Handle OpenLog(const std::string& logFile) {
  // The default log lives in the shared temporary folder, where another user could plant a link or a
  // file of theirs at its name to have our lines written where they can read them.
  return OpenPrivateFile(logFile, plat::FileAccess::Append, plat::FileCreation::OpenAlways);
}

// Past the size limit the log moves aside to "<name>.bak"; when that cannot be done the log is
// deleted, so that it never grows without bound. Another process writing the same log may be moving
// it aside at the same moment: the lock on the file orders the two, and a log no longer at its name
// was moved already, so that the backup just made is not deleted in its place. Answers the log to
// write to.
plat::Handle RotateIfTooLarge(plat::Handle file, const std::string& logFile) {
  int64_t size = plat::GetOpenFileSize(file);
  if (size <= 0 || size <= g_logSettings.maxSize) return file;  // a log just created is empty
  if (!plat::LockOpenFile(file)) return file;
  if (plat::IsOpenFileAt(file, logFile)) {
    const std::string backup = logFile + ".bak";
    bool backupGone = plat::DeleteFile(backup) || !plat::FileExists(backup);
    if (!backupGone || !plat::MoveFile(logFile, backup)) plat::DeleteFile(logFile);
  }
  plat::CloseHandle(file);
  return OpenLog(logFile);
}

}  // namespace

void InitLogLock() { g_logLockCreated = true; }

void DeleteLogLock() {
  std::lock_guard<plat::CriticalSection> hold(LogLock());
  g_logLockCreated = false;
}

void LockLogForFork() { LogLock().Enter(); }

void UnlockLogInParent() { LogLock().Leave(); }

void RenewLogLockInForkedChild() { LogLock().RenewInForkedChild(); }

void GetLogLevelTag(int level, char* buffer) {
  if (buffer == nullptr) return;
  const char* tag = level == kLogError ? "[E]" : level == kLogTrace ? "[T]" : level == kLogInfo ? "[I]" : "[-]";
  std::memcpy(buffer, tag, 4);
}

void WriteLog(int level, const char* format, ...) {
  if (!g_logSettings.output || level > g_logSettings.level || format == nullptr) return;
  std::lock_guard<plat::CriticalSection> hold(LogLock());
  if (!g_logLockCreated) return;

  const std::string logFile = g_logSettings.fileName;
  plat::Handle file = OpenLog(logFile);
  if (file == plat::kInvalidHandle) return;
  file = RotateIfTooLarge(file, logFile);
  if (file == plat::kInvalidHandle) return;

  char tag[4];
  GetLogLevelTag(level, tag);
  plat::SystemTime t = plat::GetLocalTime();
  char prefix[64];
  std::snprintf(prefix, sizeof prefix, "%04d/%02d/%02d %02d:%02d:%02d.%03hu  %s", t.year, t.month, t.day, t.hour,
                t.minute, t.second, t.milliseconds, tag);
  va_list args;
  va_start(args, format);
  std::string line = prefix + FormatTextV(format, args);
  va_end(args);

  // One appending write per line, so that lines of several processes sharing the file stay whole.
  uint32_t written = 0;
  plat::WriteFile(file, line.data(), static_cast<uint32_t>(line.size()), &written);
  plat::CloseHandle(file);
}

QX_PRINTCTL_END
