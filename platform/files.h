// Files and folders. Paths the system writes with "\" separators are read with "\" as a separator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/handle.h"

namespace qx::plat {

// "a\b\c.txt" -> "a/b/c.txt"; a Windows drive prefix is kept as a plain folder name.
std::string NativePath(const std::string& path);
// The folder part of a path, with its trailing separator ("" when none).
std::string DirectoryOf(const std::string& path);
// The platform's temporary folder (TMPDIR, else /tmp), with a trailing separator.
std::string TempDirectory();

// Creates every folder of the path up to its last separator (the file name part is not created).
bool MakeSureDirectoryPathExists(const std::string& path);

bool FileExists(const std::string& path);
bool DeleteFile(const std::string& path);
bool MoveFile(const std::string& from, const std::string& to);
// -1 when the file cannot be read.
int64_t GetFileSize(const std::string& path);

enum class FileAccess { Read, Write, ReadWrite, Append };
enum class FileCreation { OpenExisting, CreateAlways, OpenAlways, CreateNew };  // CreateNew: only where nothing stands
struct FileOptions {
  bool ownerOnly = false;     // create with mode 0600
  bool noFollowLink = false;  // refuse a path whose last element is a symbolic link
  bool ownFileOnly = false;   // refuse a file that another user owns (before anything of it is emptied)
};
// A file as a handle for ReadFile / WriteFile / CloseHandle. kInvalidHandle on failure.
Handle CreateFile(const std::string& path, FileAccess access, FileCreation creation, FileOptions options = {});
// The size of the file open behind a handle; -1 when the handle is not an open file.
int64_t GetOpenFileSize(Handle file);
// Waits for an exclusive lock on the file behind the handle, which every process that locks the same file
// honours; held until the handle is closed. false when the handle is not an open file.
bool LockOpenFile(Handle file);
// Whether `path` (not followed when a link) still names the file open behind the handle.
bool IsOpenFileAt(Handle file, const std::string& path);

// Whole-file helpers; false on any failure. A read stops past `maxBytes` with false and errno EFBIG, so
// that a device or an endless pipe named in a file's place does not fill the memory.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* data, size_t maxBytes = SIZE_MAX);
bool WriteWholeFile(const std::string& path, const void* data, size_t size, FileOptions options = {});
// Writes a file only where nothing stands at the path yet (not even a symbolic link); a partly written
// file is removed again.
enum class NewFileWrite { kWritten, kTaken, kFailed };
NewFileWrite WriteNewFile(const std::string& path, const void* data, size_t size, FileOptions options = {});
// Text-mode reading: lines without their "\r\n" or "\n".
bool ReadTextLines(const std::string& path, std::vector<std::string>* lines, size_t maxBytes = SIZE_MAX);
// Names (not paths) of the files in a folder matching a shell pattern such as "qxs*.tmp".
std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern);

}  // namespace qx::plat
