// The library's settings file "debug.ini" as a user may leave it: the debug-output and log sections.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "link/log_settings.h"
#include "platform/profile.h"
#include "platform/testing/fuzz/fuzz_input.h"

namespace {

// Reading the log settings makes the log file's folder: only where it stays inside the private
// folder the harness works in.
bool StaysInside(const char* name) {
  return name[0] != '/' && name[0] != '\\' && name[0] != '~' && std::strstr(name, "..") == nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qx::fuzzing::UsePrivateEnvironment();
  if (chdir(qx::fuzzing::PrivateFolder().c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = qx::fuzzing::PrivateFolder() + "debug.ini";
  qx::fuzzing::WriteWholeFile(path, {data, size});
  using qx::printctl::g_debugOutputSettings;
  using qx::printctl::g_logSettings;

  qx::printctl::ReadDebugSettings(path);
  if (strnlen(g_debugOutputSettings.imageOutputFileName, sizeof g_debugOutputSettings.imageOutputFileName) ==
          sizeof g_debugOutputSettings.imageOutputFileName ||
      strnlen(g_debugOutputSettings.reverseAndSkipFileName, sizeof g_debugOutputSettings.reverseAndSkipFileName) ==
          sizeof g_debugOutputSettings.reverseAndSkipFileName) {
    std::abort();
  }

  char fileName[qx::printctl::kSettingPathLength + 1];
  qx::plat::GetPrivateProfileString("Log", "FileName", "", fileName, sizeof fileName, path);
  if (!StaysInside(fileName)) return 0;
  qx::printctl::ReadLogSettings(path);
  if (strnlen(g_logSettings.fileName, sizeof g_logSettings.fileName) == sizeof g_logSettings.fileName) std::abort();
  if (g_logSettings.level < 0 || g_logSettings.level > 2) std::abort();
  return 0;
}
