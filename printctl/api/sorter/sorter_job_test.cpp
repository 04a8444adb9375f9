// The sorter steps of a print job, against the linked sorter of the simulator: the job's sorter job
// is made, checked, followed until sorted, and removed.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "api/sorter/linked_sorter_status.h"
#include "api/sorter/sorter_job.h"
#include "api/sorter/sorter_test_fixture.h"
#include "api/sorter/wait_sorter_job.h"
#include "api/wait_before_job.h"
#include "engines/print_data.h"
#include "link/job_info_table.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "platform/clock.h"

namespace qx::testing {
namespace {

using printctl::CPrintData;

// Each test gets a job on the fixture's printer, with its sorter link made, its JobInfo registered
// and two text lines in its print parameters.
class SorterJobTest : public SorterTest {
 protected:
  // 258 in decimal, as the stall log shows.
  static constexpr int32_t kJobNo = 0x0102;

  void SetUp() override {
    SorterTest::SetUp();
    job = std::make_unique<CPrintData>();
    job->idInfo = printerInfo;
    job->SetSorterIDInfo(&sorterInfo);
    job->jobNo = kJobNo;
    // The 4k printer control is what gives the wait the printer's counter and status.
    auto ctrl = std::make_unique<printctl::CUSBPrinterCtrl4k>(printerInfo.usbNo);
    ctrl->printerID = printerInfo.printerID;
    job->ctrl4k = std::move(ctrl);
    SetTexts("ORDER 17", "JANE");
    // The job must be registered for the wait to mark its JobInfo.
    ASSERT_TRUE(printctl::RegistJobInfo(printerInfo, job->jobSeqId, 1));
    ASSERT_EQ(0, printctl::CreateLinkedSorterCtrl(*job));
  }
  void TearDown() override {
    // The job goes first, so its sorter link is gone before the fixture's sorter is torn down.
    job.reset();
    SorterTest::TearDown();
  }

  void SetTexts(const char* text1, const char* text2, uint32_t ver = 200) {
    QXAPrinterParams params{};
    // Version 200 with two texts makes a valid sorter job; version 199 is refused.
    params.ver = ver;
    params.reserved2 = 1;
    params.text1 = text1;
    params.text2 = text2;
    ASSERT_EQ(0, job->SetPrinterParams_A(&params));
  }
  int32_t JobInfoStatus() {
    printctl::JobInfo info{};
    EXPECT_TRUE(printctl::GetJobInfo(info, printerInfo.usbNo, job->jobSeqId));
    return info.status;
  }
  // Expects exactly one sorter job, the one SendSorterParams made.
  void SetJob(const std::function<void(sim::SorterJob&)>& change) {
    sorter->Update([&](sim::SorterState& s) {
      ASSERT_EQ(1u, s.jobs.size());
      change(s.jobs[0]);
    });
  }

  std::unique_ptr<CPrintData> job;
};

TEST_F(SorterJobTest, StepsNeedTheJobsSorterLink) {
  EXPECT_TRUE(printctl::LinkedSorterCtrl(*job));
  // Once the link is gone, every step returns 1 without sending anything.
  EXPECT_EQ(0, printctl::DeleteLinkedSorterCtrl(*job));
  EXPECT_FALSE(job->sorterCtrl);
  int32_t tag = -1;
  EXPECT_EQ(1, printctl::CheckLinkedSorter(*job));
  EXPECT_EQ(1, printctl::SendSorterParams(*job));
  EXPECT_EQ(1, printctl::DeleteLinkedSorterJob(*job));
  EXPECT_EQ(1, printctl::WaitSorterJob(*job, &tag));
  ASSERT_EQ(0, printctl::CreateLinkedSorterCtrl(*job));
  // With the link but no 4k printer control, the wait still returns 1 and leaves tag untouched.
  job->ctrl4k.reset();
  EXPECT_EQ(1, printctl::WaitSorterJob(*job, &tag));
  EXPECT_EQ(-1, tag);
  EXPECT_TRUE(SorterCommands().empty());
}

// The sorter's word for the printer: its own error, or the printer's bin.
TEST_F(SorterJobTest, CheckingTheSorterOfAPrinter) {
  struct Case {
    const char* what;
    int16_t printerID;
    std::function<void(sim::SorterState&)> setup;
    int32_t result;
  };
  // The printer's ID picks its bin: 182 and 185 read bin 2, 181 and 184 read bin 1, and 180 reads
  // none. Error byte 193 gives 2131, which passes through to the bin, while 194 gives 2132, which
  // is returned.
  const Case cases[] = {
      {"182 delivers into bin 2", 182, [](sim::SorterState& s) { s.bin2 = 2; }, 2102},
      {"185 delivers into bin 2", 185, [](sim::SorterState& s) { s.bin1 = 1; s.bin2 = 1; }, 2101},
      {"181 delivers into bin 1", 181, [](sim::SorterState& s) { s.bin2 = 2; }, 0},
      {"184 delivers into bin 1", 184, [](sim::SorterState& s) { s.bin1 = 2; }, 2102},
      {"a printer of no sorter type", 180, [](sim::SorterState& s) { s.bin1 = 1; s.bin2 = 1; }, 0},
      {"2131 counts as no error", 182, [](sim::SorterState& s) { s.errorByte = 194 - 1; s.bin2 = 1; }, 2101},
      {"the sorter's error first", 182, [](sim::SorterState& s) { s.errorByte = 225; s.bin2 = 1; }, 2111},
      {"2132 is an error", 181, [](sim::SorterState& s) { s.errorByte = 194; }, 2132},
      {"an unreadable status", 181, [](sim::SorterState& s) { s.statusReply = {0xE4, 0x50, 0x43, 0x33, 0, 0, 0, 0}; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sorter->Update([&](sim::SorterState& s) {
      s = sim::SorterState{};
      c.setup(s);
    });
    // The job step and the export must agree for the same printer.
    job->idInfo.printerID = c.printerID;
    EXPECT_EQ(c.result, printctl::CheckLinkedSorter(*job));
    QXDIDinfo printerRecord = printerInfo;
    printerRecord.printerID = c.printerID;
    EXPECT_EQ(c.result, printctl::CheckLinkedSorterStatus(printerRecord));
    ExpectSorterClosed();
  }
  // Without a link, the export gives 100.
  printctl::g_connectPSInfoList.SetConnectPSInfo(printerInfo.usbNo, printctl::ConnectPSInfo{-1, 0});
  EXPECT_EQ(100, printctl::CheckLinkedSorterStatus(printerInfo));
}

TEST_F(SorterJobTest, TheSorterJobIsMadeFromThePrintParameters) {
  ASSERT_EQ(0, printctl::SendSorterParams(*job));
  const sim::SorterState s = sorter->state();
  ASSERT_EQ(1u, s.jobs.size());
  EXPECT_EQ(kJobNo, s.jobs[0].jobNo);
  EXPECT_EQ(0x01, s.jobs[0].flags);
  // The two texts become the sorter job's lines, and flags read 0x01 for these parameters.
  EXPECT_EQ((std::vector<std::string>{"ORDER 17", "JANE"}), s.jobs[0].lines);
  EXPECT_EQ(0u, s.unanswered);
  ExpectSorterClosed();

  // Deleting removes the job by its number.
  EXPECT_EQ(0, printctl::DeleteLinkedSorterJob(*job));
  EXPECT_TRUE(sorter->state().jobs.empty());
  EXPECT_EQ(std::vector<uint16_t>{kJobNo}, sorter->state().deletedJobs);
}

TEST_F(SorterJobTest, RecordsThatMakeNoSorterJob) {
  struct Case {
    const char* what;
    const char* text1;
    const char* text2;
    uint32_t ver;
  };
  const Case cases[] = {
      {"version 199", "A", "B", 199},
      {"a CR in text1 would make a third line", "ORDER 17\rEXTRA", "JANE", 200},
      {"a CR ending text2", "ORDER 17", "JANE\r", 214},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetTexts(c.text1, c.text2, c.ver);
    // Each refused record gives 201 before any command is sent, and the port is still closed.
    EXPECT_EQ(201, printctl::SendSorterParams(*job));
    EXPECT_TRUE(SorterCommands().empty());
    ExpectSorterClosed();
  }
}

TEST_F(SorterJobTest, TheWaitFollowsTheJobUntilSorted) {
  ASSERT_EQ(0, printctl::SendSorterParams(*job));
  // Two more prints on the printer's counter become the wait's tag of 2.
  printer->Update([](sim::Printer4kState& s) { s.totalPrintCount2 += 2; });
  int32_t tag = -1;
  EXPECT_EQ(0, printctl::WaitSorterJob(*job, &tag));
  EXPECT_EQ(2, tag);
  // A job seen in progress marks its JobInfo as sorting, and the ended job is sent JE and leaves
  // the sorter.
  EXPECT_EQ(printctl::kJobInfoSorting, JobInfoStatus());
  EXPECT_EQ(std::vector<uint16_t>{kJobNo}, sorter->state().endedJobs);
  EXPECT_TRUE(sorter->state().jobs.empty());
  ExpectSorterClosed();
}

TEST_F(SorterJobTest, AJobFinishedAtOnceLeavesItsJobInfoAlone) {
  ASSERT_EQ(0, printctl::SendSorterParams(*job));
  const int32_t before = JobInfoStatus();
  // A job finished at the first query never marks its JobInfo but is still ended.
  SetJob([](sim::SorterJob& j) { j.state = sim::kSorterJobFinished; });
  EXPECT_EQ(0, printctl::WaitSorterJob(*job, nullptr));
  EXPECT_EQ(before, JobInfoStatus());
  EXPECT_EQ(std::vector<uint16_t>{kJobNo}, sorter->state().endedJobs);
}

// A sorter that answers the job queries with a script of states, and tells the test of each query
// once it has answered it.
class ScriptedJobSorter : public sim::Family {
 public:
  ScriptedJobSorter(std::vector<uint8_t> states, std::function<void(size_t)> answered)
      : states_(std::move(states)), answered_(std::move(answered)) {}
  // Answers each JS query with the next scripted state, echoing the job number bytes, and counts
  // JE; every packet is accepted.
  bool OnBulkOut(std::span<const uint8_t> data, sim::FamilyContext& context) override {
    if (data.size() == 8 && data[2] == 'J' && data[3] == 'S' && queries_ < states_.size()) {
      context.Reply(std::vector<uint8_t>{0xE4, 0x50, 0x4A, 0, data[4], data[5], states_[queries_], 0});
      answered_(queries_++);
    } else if (data.size() == 8 && data[2] == 'J' && data[3] == 'E') {
      ++ended;
    }
    return true;
  }
  std::atomic<int> ended{0};

 private:
  std::vector<uint8_t> states_;
  std::function<void(size_t)> answered_;
  // Queries answered so far; once the script runs out, JS gets no reply.
  size_t queries_ = 0;
};

TEST_F(SorterJobTest, TheJobInfoIsMarkedOnceWhenTheSorterBeginsTheJob) {
  // When the second 3 is answered the wait has handled the first; the test then marks the JobInfo
  // itself, which a second mark by the wait would overwrite.
  const int32_t usbNo = printerInfo.usbNo;
  const int32_t seq = job->jobSeqId;
  // The callback runs after the third answer, which is the second 3.
  auto scripted = std::make_shared<ScriptedJobSorter>(std::vector<uint8_t>{1, 3, 3, 15}, [usbNo, seq](size_t query) {
    if (query == 2) printctl::SetJobInfoStatus(99, usbNo, seq);
  });
  // A second sorter device runs the script, and the job's link is remade to its slot.
  auto device = AddPrinter("SJ0001", kSorterProductId, scripted);
  ASSERT_TRUE(device);
  const int32_t slot = printctl::RegisterDevicePath(device->devicePath().c_str(), device->hardwareId().c_str());
  ASSERT_GE(slot, 0);
  job->sorterIdInfo.usbNo = static_cast<int16_t>(slot);
  ASSERT_EQ(0, printctl::CreateLinkedSorterCtrl(*job));
  EXPECT_EQ(0, printctl::WaitSorterJob(*job, nullptr));
  // Status 99 survives, so the wait marked the JobInfo only at the first 3.
  EXPECT_EQ(99, JobInfoStatus());
  // The job is ended once, at the end of the script.
  EXPECT_EQ(1, scripted->ended.load());
}

TEST_F(SorterJobTest, WaitResults) {
  struct Case {
    const char* what;
    bool created;
    uint8_t state;
    uint8_t detail;
    sim::Status4k printerStatus;
    int32_t result;
  };
  sim::Status4k printerError;
  // A printer status code of 0x0800 puts the printer in error for the second lost-sheet case.
  printerError.statusCode = 0x0800;
  // An unknown job gives 1. Listed job error details map to their codes, and an unlisted one gives
  // 1. The lost-sheet cases give 1 while the printer is well but 1013 while it is in error.
  const Case cases[] = {
      {"a job the sorter does not know", false, 0, 0, {}, 1},
      {"job error 17", true, sim::kSorterJobError, 17, {}, 2011},
      {"job error 50", true, sim::kSorterJobError, 50, {}, 2032},
      {"an unlisted job error", true, sim::kSorterJobError, 99, {}, 1},
      {"a lost sheet, the printer well", true, sim::kSorterJobError, 1, {}, 1},
      {"a lost sheet, the printer in error", true, sim::kSorterJobError, 2, printerError, 1013},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the previous case's job so that at most one exists.
    sorter->Update([](sim::SorterState& s) { s.jobs.clear(); });
    printer->SetStatus(c.printerStatus);
    if (c.created) {
      ASSERT_EQ(0, printctl::SendSorterParams(*job));
      SetJob([&](sim::SorterJob& j) {
        j.state = c.state;
        j.detail = c.detail;
      });
    }
    EXPECT_EQ(c.result, printctl::WaitSorterJob(*job, nullptr));
    // A failed job is never sent JE.
    EXPECT_TRUE(sorter->state().endedJobs.empty());
    ExpectSorterClosed();
  }
}

TEST_F(SorterJobTest, ASorterThatNeverMovesOnEndsTheWaitWith102) {
  ASSERT_EQ(0, printctl::SendSorterParams(*job));
  sorter->Update([](sim::SorterState& s) { s.stalled = true; });
  // Clears the log so only this wait's lines are searched.
  ClearLog();
  const uint32_t start = plat::GetTickCount();
  // A stalled sorter keeps the job's state unchanged, so after kSorterJobStallTimeout the wait
  // gives 102.
  EXPECT_EQ(102, printctl::WaitSorterJob(*job, nullptr));
  const uint32_t waited = plat::GetTickCount() - start;
  EXPECT_GE(waited, printctl::kSorterJobStallTimeout);
  // Its last poll may end well after the bound on a loaded machine; a wait that went on for another
  // bound would not have ended at it.
  EXPECT_LT(waited, 2 * printctl::kSorterJobStallTimeout);
  bool logged = false;
  for (const std::string& line : LogMessages()) {
    // The log names the job number 258, the last state 1 and tag 0.
    if (line.find("WaitSorterJob Error : GetJobStatus Timeout [jobNo:258, state:1, tag:0]") != std::string::npos) {
      logged = true;
    }
  }
  EXPECT_TRUE(logged);
  EXPECT_TRUE(sorter->state().endedJobs.empty());
  ExpectSorterClosed();
}

TEST_F(SorterJobTest, ASlowButMovingSorterIsWaitedFor) {
  ASSERT_EQ(0, printctl::SendSorterParams(*job));
  // Stage 'P' keeps the printer printing until the feeder clears it.
  sim::Status4k printing;
  printing.stage = 'P';
  printer->SetStatus(printing);
  // A sheet every 90 s, each within the bound, the whole job well past it.
  std::thread feeder([this] {
    for (int sheet = 0; sheet < 2; ++sheet) {
      plat::Sleep(90000);
      printer->Update([](sim::Printer4kState& s) { s.totalPrintCount2 += 1; });
    }
    plat::Sleep(90000);
    printer->SetStatus(sim::Status4k{});
  });
  int32_t tag = 0;
  const uint32_t start = plat::GetTickCount();
  const int32_t result = printctl::WaitSorterJob(*job, &tag);
  feeder.join();
  EXPECT_EQ(0, result);
  // Progress on the printer keeps the wait within its bound, so the whole wait runs past the bound
  // and still succeeds with tag 2.
  EXPECT_GT(plat::GetTickCount() - start, printctl::kSorterJobStallTimeout);
  EXPECT_EQ(2, tag);
}

TEST_F(SorterJobTest, WaitingForTheJobAhead) {
  int32_t second = 0;
  // A second job is registered behind the test's job, which is set to status 5.
  ASSERT_TRUE(printctl::RegistJobInfo(printerInfo, second, 1));
  ASSERT_TRUE(printctl::SetJobInfoStatus(5, printerInfo.usbNo, job->jobSeqId));
  int32_t reached = 5;
  int32_t beyond = 6;
  uint32_t timeOut = 2000;
  // A wait for status 5 is met at once.
  EXPECT_TRUE(printctl::WaitBeforeJob(&printerInfo, &second, &reached, &timeOut));
  const uint32_t start = plat::GetTickCount();
  // A wait for status 6 runs past timeOut and fails.
  EXPECT_FALSE(printctl::WaitBeforeJob(&printerInfo, &second, &beyond, &timeOut));
  EXPECT_GT(plat::GetTickCount() - start, timeOut);
  // A null printer record fails.
  EXPECT_FALSE(printctl::WaitBeforeJob(nullptr, &second, &reached, &timeOut));
}

}  // namespace
}  // namespace qx::testing
