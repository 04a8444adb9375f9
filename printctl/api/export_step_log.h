// The log lines of an export that reports its steps: each failed step at TRACE as the export's name,
// " Error : " and the step, and the END line at ERROR with the result, by name where the code has one.
#pragma once

#include <cstdint>
#include <cstdio>

#include "profile/build_profile.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

class ExportStepLog {
 public:
  // `namesResults` false: every END line gives its result as a number.
  ExportStepLog(const char* name, bool enabled, bool namesResults = true, bool successNamed = true)
      : name_(name), enabled_(enabled), namesResults_(namesResults), successNamed_(successNamed) {}

  // A step the library refused: its TRACE line (`what` follows "Error : ") and the END line.
  template <class... Args>
  int32_t Refuse(int32_t result, const char* what, Args... args) const {
    Trace(what, args...);
    return End(result);
  }
  // A step the printer or the link failed: the same, with the result as a number.
  template <class... Args>
  int32_t Fail(int32_t result, const char* what, Args... args) const {
    Trace(what, args...);
    return End(result, false);
  }
  int32_t End(int32_t result, bool named = true) const;
  int32_t Succeeded() const { return End(0, successNamed_); }

  template <class... Args>
  void Trace(const char* what, Args... args) const {
    if (!enabled_) return;
    char text[256];
    if constexpr (sizeof...(Args) == 0) {
      std::snprintf(text, sizeof text, "%s", what);
    } else {
      std::snprintf(text, sizeof text, what, args...);
    }
    WriteLog(kLogTrace, "%s Error : %s\r\n", name_, text);
  }

  const char* name() const { return name_; }

  // The name of a result code the END lines give by name; null for the others.
  static const char* ResultName(int32_t result);

 private:
  const char* name_;
  bool enabled_;
  bool namesResults_;
  bool successNamed_;
};

QX_PRINTCTL_END
