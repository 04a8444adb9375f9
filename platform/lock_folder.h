// The owner-only folder of a namespace (its lock files and, in the runtime folder, its objects), and the
// checks that keep another user's files and folders out of it.
#pragma once

#include <sys/stat.h>

#include <string>

namespace qx::plat {

// Creates `path` owner-only if it is missing; false (and a diagnostic) when it cannot be made or is not a
// folder of this user alone (another user's folder could hold lock files that user controls).
bool MakeLockFolder(const std::string& path);

// Why a file may not serve as a named object or lock file, "" when it may: it must be a regular file of
// this user alone, or another user could read or change what it holds.
std::string WhyRefusedFile(const struct stat& st);

// Reports `path` ("the named object", "the lock file", ...) as refused, with the reason.
void ReportRefused(const char* what, const std::string& path, const std::string& why);
// Reports that `path` could not be opened at all (not a refusal of what is there), with the reason.
void ReportUnopened(const char* what, const std::string& path, const std::string& why);

}  // namespace qx::plat
