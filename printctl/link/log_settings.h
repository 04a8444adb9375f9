// The per-process log and debug-output settings, read at attach from the settings file "debug.ini"
// in the library's own folder.
#pragma once

#include <cstdint>
#include <string>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// Longest file name a setting holds (the rest of a longer value is cut).
inline constexpr uint32_t kSettingPathLength = 259;

// Plain data, constant-initialised: the library entry reads the settings before the library's other
// globals are built, and writes its last line after they are gone.
struct LogSettings {
  bool output = false;
  char fileName[kSettingPathLength + 1] = {};  // as written in the settings file; "\" reads as a separator
  int16_t level = 0;
  int32_t maxSize = 10 * 1048576;  // bytes
};

struct DebugOutputSettings {
  bool imageOutput = false;
  char imageOutputFileName[kSettingPathLength + 1] = {};
  bool reverseAndSkipOutput = false;
  char reverseAndSkipFileName[kSettingPathLength + 1] = {};
};

extern LogSettings g_logSettings;
extern DebugOutputSettings g_debugOutputSettings;

// "output.log" in the platform's temporary folder: the log file when the settings name none.
std::string DefaultLogFileName();
// "debug.ini" beside the library's own file; empty when that file cannot be found.
std::string SettingsFilePath();

// Reads the sections "ImageOutput" and "ReverseandSkip" of the library's settings file.
void LoadDebugSettings();
// Reads the section "Log" of the library's settings file and creates the log file's folder.
// Without the library's own path, logging stays off and the settings keep their values.
void InitLog();

// The steps of the two above for a given settings file.
void ReadDebugSettings(const std::string& settingsFile);
void ReadLogSettings(const std::string& settingsFile);

QX_PRINTCTL_END
