// The library log: one text file for every thread of the process, lines filtered by level and
// rotated past a size limit. Every caller ends its message with "\r\n".
#pragma once

#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// Levels: results, banners and thread lines; failed steps and lock traces; input records and
// command traces.
inline constexpr int16_t kLogError = 0;
inline constexpr int16_t kLogTrace = 1;
inline constexpr int16_t kLogInfo = 2;

// Create and delete the log lock; nothing is written while it does not exist.
void InitLogLock();
void DeleteLogLock();
// Held across a fork, so that no line is being written in the child's copy.
void LockLogForFork();
void UnlockLogInParent();
void RenewLogLockInForkedChild();

// "[E]", "[T]", "[I]", or "[-]" for any other level, into a buffer of at least 4 bytes.
void GetLogLevelTag(int level, char* buffer);

// Appends the time, the level's tag and the message when logging is on and `level` is not above
// the configured level.
void WriteLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

QX_PRINTCTL_END
