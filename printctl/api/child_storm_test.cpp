// An application that starts child processes all the while (a kiosk or print server that shells out, or
// forks workers) while its threads search, query and print: none of its calls fails for it. A child,
// made with or without the fork handlers, holds copies of the process's descriptors until it execs or
// ends; a holding the process lets go of meanwhile must end all the same. One forked child at a time
// searches and prints itself meanwhile, as a worker forked for a job does, whatever the process's
// threads held at its fork.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/forked_child_test_support.h"
#include "api/printer_search_test_fixture.h"
#include "profile/build_exports.h"
#include "profile/build_profile.h"
#include "engines/engine_test_support.h"
#include "engines/job_completion_test_support.h"
#include "platform/clock.h"
#include "platform/testing/child_process.h"

extern char** environ;

namespace qx::testing {
namespace {

// How the storming process makes its children.
enum class ChildMaker { Fork, Spawn };

// What went wrong in the storming process, as bits of its exit code (0: every call succeeded).
enum StormFault : int {
  kStormSearchFailed = 1,
  kStormStatusFailed = 2,
  kStormSubmissionFailed = 4,
  kStormJobFailed = 8,
  kStormNoPrintEnded = 16,  // no print ended within the storm: it proved nothing
  kStormNoChildMade = 32,   // or, of the forking storm, no child that prints
  kStormChildPrintFailed = 64,  // a forked child's search or print failed
  kStormChildHung = 128,        // a forked child that prints did not end
};

// A printer that another call of the process holds at the moment: the caller tries again.
constexpr int32_t kHeldElsewhere = 104;
// Between two calls of a thread that polls, so that a job is not starved of its printer by the polls.
constexpr std::chrono::milliseconds kStormCallPause{5};
// Between two children, still far denser than a server that shells out: a fork stops the process's
// threads a while, and forks back to back would test the machine's speed rather than the library.
constexpr std::chrono::milliseconds kStormChildPause{2};
constexpr const char* kStormTimeScale = "25";
// Real milliseconds the children keep coming.
constexpr int kStormMs = 1000;
// Real milliseconds a print may take to end once the storm is over.
constexpr int kStormPrintEndMs = 30000;

// The completion of the one job the print thread has out at a time.
class StormCompletion {
 public:
  static void QX_CALL Completed(int32_t errCode, int16_t, int16_t, int32_t, int32_t) {
    std::lock_guard<std::mutex> hold(lock_);
    result_ = errCode;
    ended_ = true;
    changed_.notify_all();
  }
  static void Expect() {
    std::lock_guard<std::mutex> hold(lock_);
    ended_ = false;
  }
  // The job's result, or -1 when it did not end in time.
  static int32_t WaitFor(int ms) {
    std::unique_lock<std::mutex> hold(lock_);
    if (!changed_.wait_for(hold, std::chrono::milliseconds(ms), [] { return ended_; })) return -1;
    return result_;
  }

 private:
  static inline std::mutex lock_;
  static inline std::condition_variable changed_;
  static inline bool ended_ = false;
  static inline int32_t result_ = 0;
};

// The result of a forked child's job; no lock, so that the child never meets one its parent's threads held.
std::atomic<int32_t> g_stormChildJobResult{-1};

void QX_CALL StormChildCompleted(int32_t errCode, int16_t, int16_t, int32_t, int32_t) {
  g_stormChildJobResult = errCode;
}

// In a forked child: its search answers 0, and its print on `printer` ends with 0.
bool SearchesAndPrintsAsAFreshProcess(const QXDIDinfo& printer) {
  QXDIDinfo records[32];
  uint32_t needed = 0, count = 0;
  if (QXUXSearchPrinters(records, sizeof records, &needed, &count) != Error_NoError) return false;
  QXAImageEffectParams effect = DefaultEffect(103);
  effect.overcoatMode = -1;
  const QXAPrinterParams params = PrinterParams(103, 240, 160);
  CallerBand image(240, 160, 240 * 3);
  g_stormChildJobResult = -1;
  return QXUASendImagePrint(&params, &image.band, &effect, 0, &StormChildCompleted, 1, &printer) == Error_NoError &&
         JobThreadsEnd() && g_stormChildJobResult == Error_NoError;
}

// A forked child that searches and prints beside the storm.
class PrintingChild {
 public:
  ~PrintingChild() {
    if (pid_ > 0) kill(pid_, SIGKILL);
  }
  bool running() const { return pid_ > 0; }

  // False when the fork fails.
  bool Start(const QXDIDinfo& printer) {
    pid_ = fork();
    if (pid_ == 0) _exit(SearchesAndPrintsAsAFreshProcess(printer) ? 0 : kStormChildPrintFailed);
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStormPrintEndMs);
    return pid_ > 0;
  }
  // Its faults once it has ended, or once it outlived its bound (it is then killed); 0 while it runs
  // and `wait` is false.
  int Reap(bool wait) {
    int status = 0;
    for (;;) {
      if (const pid_t ended = waitpid(pid_, &status, WNOHANG); ended != 0) {
        pid_ = 0;
        return ended == -1 || !WIFEXITED(status) ? kStormChildPrintFailed : WEXITSTATUS(status);
      }
      if (std::chrono::steady_clock::now() >= deadline_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
        return kStormChildHung;
      }
      if (!wait) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

 private:
  pid_t pid_ = 0;
  std::chrono::steady_clock::time_point deadline_;
};

bool MakeAChild(ChildMaker maker) {
  pid_t pid = -1;
  if (maker == ChildMaker::Fork) {
    pid = fork();
    if (pid == 0) _exit(0);
  } else {
    char program[] = "/bin/true";
    char* argv[] = {program, nullptr};
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
  }
  return pid > 0 && waitpid(pid, nullptr, 0) == pid;
}

// Searches, queries the status of two printers and prints on the second, each on a thread of its own,
// while the main thread makes a child after another, the forked children that print on a third; args:
// the maker, then slot and printer id of each printer.
QX_CHILD_BODY(CallsThePrintersWhileMakingChildren) {
  // A fork stops the process's threads a while, the longer the busier the machine: at the tests' usual
  // scale a stall of a few tenths of a second would pass a job's time-out for its printer.
  setenv("QX_TIME_SCALE", kStormTimeScale, 1);
  plat::ReloadTimeScale();
  AttachLibrary();
  QXUXInit();
  const auto maker = static_cast<ChildMaker>(ArgNumber(args, 0));
  QXDIDinfo printers[3] = {};
  for (int i = 0; i < 3; ++i) {
    printers[i].usbNo = static_cast<int16_t>(ArgNumber(args, 1 + 2 * i));
    printers[i].printerID = static_cast<int16_t>(ArgNumber(args, 2 + 2 * i));
  }
  std::atomic<bool> stop{false};
  std::atomic<int> faults{0};
  std::atomic<int> printsEnded{0};
  std::vector<std::thread> threads;
  threads.emplace_back([&] {
    while (!stop) {
      QXDIDinfo records[32];
      uint32_t needed = 0, count = 0;
      if (QXUXSearchPrinters(records, sizeof records, &needed, &count) != Error_NoError) faults |= kStormSearchFailed;
      std::this_thread::sleep_for(kStormCallPause);
    }
  });
  for (const QXDIDinfo& printer : {printers[0], printers[1]}) {
    threads.emplace_back([&, printer] {
      while (!stop) {
        QXDStatusInfo status{};
        const int32_t result = QXU4CheckPrinter(&status, &printer);
        if (result != Error_NoError && result != kHeldElsewhere) faults |= kStormStatusFailed;
        std::this_thread::sleep_for(kStormCallPause);
      }
    });
  }
  threads.emplace_back([&] {
    QXAImageEffectParams effect = DefaultEffect(103);
    effect.overcoatMode = -1;
    const QXAPrinterParams params = PrinterParams(103, 240, 160);
    CallerBand image(240, 160, 240 * 3);
    for (int32_t jobNo = 1; !stop; ++jobNo) {
      StormCompletion::Expect();
      const int32_t submitted =
          QXUASendImagePrint(&params, &image.band, &effect, 0, &StormCompletion::Completed, jobNo, &printers[1]);
      if (submitted != Error_NoError) {
        if (submitted != kHeldElsewhere) faults |= kStormSubmissionFailed;
        continue;
      }
      if (StormCompletion::WaitFor(kStormPrintEndMs) != 0) faults |= kStormJobFailed;
      ++printsEnded;
    }
  });

  // The address checker cannot run a child forked mid-print.
  const bool childrenPrint = maker == ChildMaker::Fork && AddressCheckerSurvivesForkMidPrint();
  PrintingChild printing;
  int children = 0, printingChildren = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStormMs);
  while (std::chrono::steady_clock::now() < end) {
    if (printing.running()) faults |= printing.Reap(false);
    if (childrenPrint && !printing.running()) {
      printingChildren += printing.Start(printers[2]) ? 1 : 0;
    } else {
      children += MakeAChild(maker) ? 1 : 0;
    }
    std::this_thread::sleep_for(kStormChildPause);
  }
  if (printing.running()) faults |= printing.Reap(true);
  stop = true;
  for (std::thread& thread : threads) thread.join();
  if (printsEnded == 0) faults |= kStormNoPrintEnded;
  if (children == 0 || (childrenPrint && printingChildren == 0)) faults |= kStormNoChildMade;
  return faults;
}

std::string DescribeStorm(int faults) {
  static const std::pair<int, const char*> kFaults[] = {
      {kStormSearchFailed, "a search failed"},       {kStormStatusFailed, "a status query failed"},
      {kStormSubmissionFailed, "a print was refused"}, {kStormJobFailed, "a print's job failed"},
      {kStormNoPrintEnded, "no print ended"},          {kStormNoChildMade, "no child (that prints) was made"},
      {kStormChildPrintFailed, "a forked child's search or print failed"},
      {kStormChildHung, "a forked child that prints did not end"}};
  std::string text;
  for (const auto& [bit, what] : kFaults) {
    if ((faults & bit) != 0) text += std::string(text.empty() ? "" : "; ") + what;
  }
  return text.empty() ? "exit code " + std::to_string(faults) : text;
}

class ChildStormTest : public PrinterSearchTest, public ::testing::WithParamInterface<ChildMaker> {};

// A printer of the 23 family each build serves, and two of the R85 line.
constexpr int kStorm23PrinterId = printctl::BuildProfile::kIsSecond ? 31 : 2100;
constexpr int kStormR85PrinterId = 35;

TEST_P(ChildStormTest, NoCallFailsWhileTheProcessMakesChildren) {
  ASSERT_TRUE(Add23("S23001", kStorm23PrinterId));
  ASSERT_TRUE(Add23("R85001", kStormR85PrinterId));
  ASSERT_TRUE(Add23("R85002", kStormR85PrinterId));
  // Registered as a search registers them: the second build's search lists the R85 line alone.
  const int16_t unit23 = RegisteredSlot("S23001");
  const int16_t r85 = RegisteredSlot("R85001");
  const int16_t childrensR85 = RegisteredSlot("R85002");
  ASSERT_GE(unit23, 0);
  ASSERT_GE(r85, 0);
  ASSERT_GE(childrensR85, 0);
  const int faults = RunInChild("CallsThePrintersWhileMakingChildren",
                                {static_cast<int>(GetParam()), unit23, kStorm23PrinterId, r85, kStormR85PrinterId,
                                 childrensR85, kStormR85PrinterId});
  EXPECT_EQ(0, faults) << DescribeStorm(faults);
}

INSTANTIATE_TEST_SUITE_P(Makers, ChildStormTest, ::testing::Values(ChildMaker::Fork, ChildMaker::Spawn),
                         [](const ::testing::TestParamInfo<ChildMaker>& info) {
                           return std::string(info.param == ChildMaker::Fork ? "Fork" : "PosixSpawn");
                         });

}  // namespace
}  // namespace qx::testing
