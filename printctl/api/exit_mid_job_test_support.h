// An application that ends while its own print job still runs: a child that loads a printer-control
// library, sends one print without a callback and leaves through exit, as a return from main does.
// Included by one test file of each test program, which registers the body once.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "build_exports.h"
#include "platform/library.h"
#include "platform/testing/child_process.h"
#include "platform/testing/isolated_env.h"

namespace qx::testing {

// The exit code the child chooses; anything else means the library's unload ended it otherwise.
inline constexpr int kOwnExitCode = 42;

// What the child prints, and on which printer.
struct MidJobPrint {
  int16_t usbNo;
  int16_t printerID;
  uint32_t paramsVersion;
  int16_t width;
  int16_t height;
  uint32_t effectVersion;  // 0: no effect record
};

inline std::vector<ChildArg> MidJobArgs(const std::string& library, const MidJobPrint& p) {
  return {library, p.usbNo, p.printerID, p.paramsVersion, p.width, p.height, p.effectVersion};
}

// Runs the child and gives its exit code, or -2 when a sanitizer reported from it: a report from a job's
// thread can come while the main thread's exit already ends the process with the child's own code, so
// reports go to files of `reports` and count on their own. The leak checker stays off in the child:
// its scan at exit stops the threads of a job still running and can fault on them.
inline int RunEndingMidJob(const std::vector<ChildArg>& args) {
  TempFolder reports;
  const char* old = std::getenv("ASAN_OPTIONS");
  const std::string saved = old != nullptr ? old : "";
  const std::string options =
      (saved.empty() ? std::string() : saved + ":") + "detect_leaks=0:log_path=" + reports.path() + "report";
  setenv("ASAN_OPTIONS", options.c_str(), 1);
  const int code = RunInChild("EndsTheProcessMidJob", args);
  if (old != nullptr) {
    setenv("ASAN_OPTIONS", saved.c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
  for (const auto& entry : std::filesystem::directory_iterator(reports.path())) {
    std::ifstream in(entry.path());
    ADD_FAILURE() << std::string(std::istreambuf_iterator<char>(in), {});
    return -2;
  }
  return code;
}

using MidJobInit = int32_t(QX_CALL*)();
using MidJobSend = int32_t(QX_CALL*)(const QXAPrinterParams*, const QXDBandImageParams*, const QXAImageEffectParams*,
                                     int32_t, PrintCompletionCallback, int32_t, const QXDIDinfo*);

// Exit codes below kOwnExitCode name the step that failed before the job started.
QX_CHILD_BODY(EndsTheProcessMidJob) {
  plat::LibraryHandle library = plat::LoadLibraryPath(args.at(0));
  if (library == nullptr) return 1;
  auto init = reinterpret_cast<MidJobInit>(plat::GetProcAddress(library, "QXUXInit"));
  auto send = reinterpret_cast<MidJobSend>(plat::GetProcAddress(library, "QXUASendImagePrint"));
  if (init == nullptr || send == nullptr) return 2;
  init();

  QXDIDinfo printer{};
  printer.usbNo = static_cast<int16_t>(ArgNumber(args, 1));
  printer.printerID = static_cast<int16_t>(ArgNumber(args, 2));
  QXAPrinterParams params{};
  params.ver = static_cast<uint32_t>(ArgNumber(args, 3));
  params.printPixel[0] = static_cast<int16_t>(ArgNumber(args, 4));
  params.printPixel[1] = static_cast<int16_t>(ArgNumber(args, 5));
  QXAImageEffectParams effect{};
  effect.ver = static_cast<uint32_t>(ArgNumber(args, 6));
  effect.ColorTabel = effect.DLLColorTabel = effect.ContrastTabel = -1;
  effect.sharpness0 = effect.sharpness1 = effect.gamma = effect.printMode = effect.linesharpness = -1;
  effect.overcoatMode = -1;

  const int32_t width = params.printPixel[0], height = params.printPixel[1];
  // Never freed: the caller's image stays whatever the job reads of it until the process has ended.
  static auto& pixels = *new std::vector<uint8_t>(static_cast<size_t>(width) * 3 * static_cast<size_t>(height));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + 3);
  QXDBandImageParams band{};
  band.baseAddr = pixels.data();
  band.rowBytes = width * 3;
  band.bounds = QXRect{0, 0, width, height};

  const int32_t sent = send(&params, &band, effect.ver != 0 ? &effect : nullptr, 0, nullptr, 1, &printer);
  if (sent != 0) return 10 + (sent & 0x1F);
  // As a return from main: the library is unloaded by the process's exit while the job runs.
  std::exit(kOwnExitCode);
}

}  // namespace qx::testing
