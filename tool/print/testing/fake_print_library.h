// A stand-in printer-control library for the tool's tests ("SarnetFakePrint.dll"): it exports the three
// functions the tool binds and answers them as the test scripts, through the record it hands out.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/handle.h"
#include "qx_records.h"

namespace qx::testing {

enum class FakeCompletion {
  kOnJobThread,   // the job's thread calls back after jobMs and ends
  kBeforeReturn,  // the job's thread calls back before the send returns
  kNever,         // the job's thread calls back only once the test sets `releaseHeldJobs`
};

// What a send got: the band, the printer, and the print parameters' first bytes (ver, flags1,
// reserved1, printPixel, sidePrint, printCount, overCoat lie at the same places in both libraries).
struct FakeSend {
  uint32_t tick = 0;
  QXDBandImageParams band{};
  QXDIDinfo printer{};
  std::array<uint8_t, 22> params{};
  int32_t memClear = 0;
  int32_t jobId = 0;
  bool callback = false;
};

struct FakePrintLibrary {
  std::mutex lock;
  // The script.
  std::vector<QXDIDinfo> printers;
  std::vector<int32_t> sendAnswers;  // one a call, the last repeated; none: 0
  FakeCompletion completion = FakeCompletion::kOnJobThread;
  uint32_t jobMs = 0;
  uint32_t lingerMs = 0;  // the job's thread stays in the library this long after calling back
  plat::Handle releaseHeldJobs = plat::kInvalidHandle;  // a manual-reset event
  // What happened.
  uint32_t initCalls = 0;
  uint32_t searchCalls = 0;
  std::vector<FakeSend> sends;
  std::vector<plat::Handle> jobThreads;  // the test closes them
  uint32_t callbacks = 0;

  // Back to no printers, answer 0, no calls (the job threads' handles are closed).
  void Reset() {
    std::lock_guard<std::mutex> hold(lock);
    for (plat::Handle thread : jobThreads) plat::CloseHandle(thread);
    printers.clear();
    sendAnswers.clear();
    completion = FakeCompletion::kOnJobThread;
    jobMs = 0;
    lingerMs = 0;
    releaseHeldJobs = plat::kInvalidHandle;
    initCalls = 0;
    searchCalls = 0;
    sends.clear();
    jobThreads.clear();
    callbacks = 0;
  }
};

}  // namespace qx::testing

// The library's record; the test reaches it by name.
extern "C" qx::testing::FakePrintLibrary* SarnetFakePrintLibrary();
