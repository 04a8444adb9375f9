// An application that ends while its own print job still runs: a child that loads a printer-control
// library, sends one print without a callback and leaves through exit, as a return from main does, or
// through an exit from another thread while its main thread searches the printers. Included by one test
// file of each test program, which registers the bodies once.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "profile/build_exports.h"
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

// Runs the child `body` and gives its exit code, or -2 when a sanitizer reported from it: a report from a
// job's thread can come while the main thread's exit already ends the process with the child's own code,
// so reports go to files of `reports` and count on their own. The leak checker stays off in the child:
// its scan at exit stops the threads of a job still running and can fault on them. `meanwhile` runs
// while the child does.
inline int RunEndingMidJob(const std::vector<ChildArg>& args, const char* body = "EndsTheProcessMidJob",
                           const std::function<void()>& meanwhile = {}) {
  TempFolder reports;
  const char* old = std::getenv("ASAN_OPTIONS");
  const std::string saved = old != nullptr ? old : "";
  const std::string options =
      (saved.empty() ? std::string() : saved + ":") + "detect_leaks=0:log_path=" + reports.path() + "report";
  setenv("ASAN_OPTIONS", options.c_str(), 1);
  ChildProcess child(body, args);
  if (meanwhile) meanwhile();
  const int code = child.Wait();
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

// Loads the library of MidJobArgs and starts their print: 0, or the step that failed, an exit code below
// kOwnExitCode.
inline int StartMidJob(const std::vector<std::string>& args, plat::LibraryHandle* loaded = nullptr) {
  plat::LibraryHandle library = plat::LoadLibraryPath(args.at(0));
  if (library == nullptr) return 1;
  if (loaded != nullptr) *loaded = library;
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
  return sent == 0 ? 0 : 10 + (sent & 0x1F);
}

QX_CHILD_BODY(EndsTheProcessMidJob) {
  if (const int failed = StartMidJob(args); failed != 0) return failed;
  // As a return from main: the library is unloaded by the process's exit while the job runs.
  std::exit(kOwnExitCode);
}

// Real milliseconds a step of the child and its parent may take.
inline constexpr int kExitBesideSearchStepMs = 20000;
// Exit codes of the child that ends from another thread, besides those of StartMidJob.
enum ExitBesideSearchFault : int {
  kExitNeverTold = 3,        // the exiting thread was never told that the search is held
  kSearchNeverBack = 4,      // the search did not come back once let go
  kSearchListsWrongly = 5,   // it came back, but without the slot of the job's printer listed
};

// What the main thread's search gave, for the check at the exit.
struct SearchBesideExit {
  SearchBesideExit(Signal detachedSignal, int16_t usbNo) : detached(std::move(detachedSignal)), jobUsbNo(usbNo) {}

  Signal detached;
  int16_t jobUsbNo;
  std::atomic<bool> back{false};
  int32_t result = -1;
  uint32_t listed = 0;
  QXDIDinfo records[8] = {};
};
inline std::optional<SearchBesideExit> g_searchBesideExit;

// Registered before the library is loaded, so that the exit runs it after the library's detach: tells the
// parent, which then lets the held search go on, and ends the process otherwise than with its own code
// unless the search ends as it would have, listing the slot of the job's printer (whose identification
// fails while the job still holds it).
inline void CheckTheSearchAfterTheDetach() {
  SearchBesideExit& s = *g_searchBesideExit;
  s.detached.Notify();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kExitBesideSearchStepMs);
  while (!s.back.load() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!s.back.load()) std::_Exit(kSearchNeverBack);
  const auto end = s.records + std::min<uint32_t>(s.listed, std::size(s.records));
  const bool found = std::any_of(s.records, end, [&](const QXDIDinfo& r) { return r.usbNo == s.jobUsbNo; });
  if (s.result != 0 || !found) std::_Exit(kSearchListsWrongly);
}

// MidJobArgs, then two Signals: `held` (from the parent: the search waits on a printer that withholds its
// answer) and `detached` (to the parent: the exit has detached the library; the parent then lets the answer
// come).
inline std::vector<ChildArg> ExitBesideSearchArgs(const std::string& library, const MidJobPrint& p, const Signal& held,
                                                  const Signal& detached) {
  std::vector<ChildArg> args = MidJobArgs(library, p);
  args.insert(args.end(), {held, detached});
  return args;
}

// Prints, then searches the printers on the main thread while another thread ends the process with exit.
QX_CHILD_BODY(EndsTheProcessFromAnotherThreadMidSearch) {
  SearchBesideExit& s =
      g_searchBesideExit.emplace(Signal::FromArg(args.at(8)), static_cast<int16_t>(ArgNumber(args, 1)));
  std::atexit(&CheckTheSearchAfterTheDetach);
  plat::LibraryHandle library = nullptr;
  if (const int failed = StartMidJob(args, &library); failed != 0) return failed;
  auto search = reinterpret_cast<int32_t(QX_CALL*)(QXDIDinfo*, uint32_t, uint32_t*, uint32_t*)>(
      plat::GetProcAddress(library, "QXUXSearchPrinters"));
  if (search == nullptr) return 2;

  std::thread([held = Signal::FromArg(args.at(7))]() mutable {
    if (!held.WaitFor(kExitBesideSearchStepMs)) std::_Exit(kExitNeverTold);
    std::exit(kOwnExitCode);
  }).detach();
  uint32_t needed = 0;
  s.result = search(s.records, sizeof s.records, &needed, &s.listed);
  s.back.store(true);
  // The process ends with the other thread's exit.
  for (;;) pause();
}

}  // namespace qx::testing
