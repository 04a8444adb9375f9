/*
 * Reads the log and debug-output settings from "debug.ini" beside the library's own file into two
 * constant-initialised globals. LoadDebugSettings and InitLog each find the file through
 * SettingsFilePath and, only when one is found, hand it to ReadDebugSettings or ReadLogSettings,
 * which can also be called directly with any settings file.
 */
#include "link/log_settings.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "link/library_module.h"
#include "platform/files.h"
#include "platform/profile.h"

QX_PRINTCTL_BEGIN

constinit LogSettings g_logSettings;
constinit DebugOutputSettings g_debugOutputSettings;

namespace {

void ReadPathSetting(const char* section, const char* key, const char* defaultValue, const std::string& file,
                     char (&value)[kSettingPathLength + 1]) {
  plat::GetPrivateProfileString(section, key, defaultValue, value, sizeof value, file);
}

bool ReadSwitch(const char* section, const std::string& file) {
  // Only the integer 1 turns a section on; 2, 0, -1, text or a missing key leave it off.
  return plat::GetPrivateProfileInt(section, "Output", 0, file) == 1;
}

// Any other text, including the default "ERROR", gives level 0, which lets only error lines
// through.
int16_t LevelFromText(const char* text) {
  // Compared with case: "info" is not "INFO".
  if (std::strcmp(text, "INFO") == 0) return 2;
  if (std::strcmp(text, "TRACE") == 0) return 1;
  return 0;
}

}  // namespace

std::string DefaultLogFileName() { return plat::TempDirectory() + "output.log"; }

std::string SettingsFilePath() {
  char path[260];
  if (!GetModuleFilePath(path, sizeof path)) return {};
  return plat::DirectoryOf(path) + "debug.ini";
}

void ReadDebugSettings(const std::string& settingsFile) {
  g_debugOutputSettings.imageOutput = ReadSwitch("ImageOutput", settingsFile);
  ReadPathSetting("ImageOutput", "FileName", "", settingsFile, g_debugOutputSettings.imageOutputFileName);
  g_debugOutputSettings.reverseAndSkipOutput = ReadSwitch("ReverseandSkip", settingsFile);
  ReadPathSetting("ReverseandSkip", "FileName", "", settingsFile, g_debugOutputSettings.reverseAndSkipFileName);
}

void ReadLogSettings(const std::string& settingsFile) {
  g_logSettings.output = ReadSwitch("Log", settingsFile);
  ReadPathSetting("Log", "FileName", DefaultLogFileName().c_str(), settingsFile, g_logSettings.fileName);
  char level[16];
  plat::GetPrivateProfileString("Log", "LogLevel", "ERROR", level, sizeof level, settingsFile);
  g_logSettings.level = LevelFromText(level);
  // Megabytes as bytes, held at the largest limit rather than wrapping to a negative one.
  int64_t bytes = int64_t{plat::GetPrivateProfileInt("Log", "MaxSize", 10, settingsFile)} * 1048576;
  // For example MaxSize=3 gives 3145728 bytes, while MaxSize=5000 gives 5242880000, which the
  // product computed in 64 bits holds and the clamp cuts to 2147483647.
  g_logSettings.maxSize = static_cast<int32_t>(
      std::clamp<int64_t>(bytes, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  // A folder that cannot be made only means the lines are lost.
  plat::MakeSureDirectoryPathExists(plat::DirectoryOf(plat::NativePath(g_logSettings.fileName)));
}

void LoadDebugSettings() {
  // The image values are reset before the file is looked for, so without a settings file image
  // output is off, while the reverse-and-skip values keep whatever they held.
  g_debugOutputSettings.imageOutput = false;
  g_debugOutputSettings.imageOutputFileName[0] = '\0';
  std::string file = SettingsFilePath();
  if (!file.empty()) ReadDebugSettings(file);
}

void InitLog() {
  std::string file = SettingsFilePath();
  if (!file.empty()) ReadLogSettings(file);
}

QX_PRINTCTL_END
