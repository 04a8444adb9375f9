// The simulated sorter's state as a host drives it and as its printer prints.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/testing/isolated_env.h"
#include "sim/daemon_config.h"
#include "sim/family_catalog.h"
#include "sim/series4k/family4k.h"
#include "sim/sorter/family_sorter.h"

namespace qx::sim {
namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kStatusQuery = {0x1B, 0x50, 0x43, 0x53, 0, 0, 0, 0};

// The job number goes big-endian into bytes 4 and 5; 0xFFFF asks for every job.
Bytes JobQuery(uint16_t job) { return {0x1B, 0x50, 0x4A, 0x53, uint8_t(job >> 8), uint8_t(job), 0, 0}; }
Bytes CreateJob(uint16_t job, const Bytes& data = {}) {
  Bytes b = {0x1B, 'P', 'J', 'C', 0x01, uint8_t(job >> 8), uint8_t(job), uint8_t(data.size())};
  for (uint8_t byte : data) b.push_back(byte);
  return b;
}
Bytes EndJob(uint16_t job) { return {0x1B, 0x50, 0x4A, 0x45, 0x4E, 0x44, uint8_t(job >> 8), uint8_t(job)}; }

class SorterFamilyTest : public qx::testing::IsolatedTest {
 protected:
  // Sends a transfer and takes what the sorter answered.
  Bytes Send(const Bytes& transfer) {
    // Clearing first makes the result only this transfer's answer. OnBulkOut is expected to return
    // true even when the sorter answers nothing, as with the bad transfers below.
    pending.clear();
    FamilyContext context(identity, pending);
    EXPECT_TRUE(sorter->OnBulkOut(transfer, context));
    return Bytes(pending.begin(), pending.end());
  }
  uint8_t JobState(uint16_t job) {
    const Bytes entry = Send(JobQuery(job));
    // Byte 6 of a job entry is the state. 0xFF marks a reply that was not eight bytes; none of the
    // job state constants uses that value.
    return entry.size() == 8 ? entry[6] : 0xFF;
  }

  std::shared_ptr<FamilySorter> sorter = std::make_shared<FamilySorter>();
  FunctionIdentity identity;
  std::deque<uint8_t> pending;
  // The sorter reads this through the lambda given to SetFeed, so a test can change printing and
  // sheets between queries.
  SorterFeed feed;
};

TEST_F(SorterFamilyTest, IsInTheCatalog) {
  EXPECT_TRUE(std::dynamic_pointer_cast<FamilySorter>(MakeFamily("sorter")));
}

TEST_F(SorterFamilyTest, StatusReplyOfTheState) {
  // Reply layout: E4 50 43, then byte 3 holds the bins as nibbles with bin1 high, byte 4 the
  // order, byte 5 the level and switches, byte 6 the setting and byte 7 the error byte.
  EXPECT_EQ(Bytes({0xE4, 0x50, 0x43, 0x00, 0x00, 0x00, 0x00, 0x00}), Send(kStatusQuery));
  sorter->Update([](SorterState& s) {
    s.bin1 = 1;
    s.bin2 = 2;
    s.order = kSorterOrderFault;
    s.level = 2;
    s.switch1 = false;
    s.switch2 = true;
    s.switch3 = true;
    s.setting = 3;
    s.errorByte = 193;
  });
  // Bins 1 and 2 give 0x12; level 2 with switches off, on, on gives 0x50; setting 3 gives 0x13;
  // error 193 gives 0xC1.
  EXPECT_EQ(Bytes({0xE4, 0x50, 0x43, 0x12, 0xEE, 0x50, 0x13, 0xC1}), Send(kStatusQuery));
  sorter->Update([](SorterState& s) {
    s.level = 1;
    s.switch2 = false;
  });
  EXPECT_EQ(0x91, Send(kStatusQuery)[5]);
}

TEST_F(SorterFamilyTest, ParametersSetTheSwitchesAndTheSetting) {
  Send({0x1B, 0x50, 0x43, 0x4D, 0x4E, 0x00, 0x01, 0x01});
  const SorterState s = sorter->state();
  EXPECT_FALSE(s.switch1);
  EXPECT_TRUE(s.switch2);
  EXPECT_TRUE(s.switch3);
  EXPECT_EQ(2, s.setting);
  EXPECT_EQ(Bytes({0xE4, 0x50, 0x43, 0x00, 0x00, 0x10, 0x12, 0x00}), Send(kStatusQuery));
}

TEST_F(SorterFamilyTest, AJobMovesOnAsItsPrinterPrints) {
  sorter->SetFeed([this] { return feed; });
  feed.sheets = 40;  // printed before the job
  EXPECT_TRUE(Send(CreateJob(0x0102, {'N', 'A', 'M', 'E', 0x0D, 0, 0, 0})).empty());
  ASSERT_EQ(1u, sorter->state().jobs.size());
  EXPECT_EQ(std::vector<std::string>{"NAME"}, sorter->state().jobs[0].lines);

  // Entry layout: E4 50 4A, byte 3 sheets taken, bytes 4 and 5 the job, byte 6 the state, byte 7
  // the detail. A new job is waiting (1).
  EXPECT_EQ(Bytes({0xE4, 0x50, 0x4A, 0, 0x01, 0x02, 1, 0}), Send(JobQuery(0x0102)));
  feed.printing = true;
  EXPECT_EQ(2, JobState(0x0102));
  EXPECT_EQ(2, JobState(0x0102));
  feed.sheets = 42;
  // Two sheets past the 40 counted at creation make it taking (3), with a tag of 42 - 40 = 2.
  EXPECT_EQ(Bytes({0xE4, 0x50, 0x4A, 2, 0x01, 0x02, 3, 0}), Send(JobQuery(0x0102)));
  feed.sheets = 43;
  EXPECT_EQ(3, Send(JobQuery(0x0102))[3]);
  feed.printing = false;
  // Once printing stops, the job is sorting (4) for one query, then finished (15), and it stays
  // finished.
  EXPECT_EQ(4, JobState(0x0102));
  EXPECT_EQ(15, JobState(0x0102));
  EXPECT_EQ(15, JobState(0x0102));

  Send(EndJob(0x0102));
  EXPECT_EQ(std::vector<uint16_t>{0x0102}, sorter->state().endedJobs);
  EXPECT_EQ(0, JobState(0x0102));
}

TEST_F(SorterFamilyTest, TheNextJobCountsFromWhereTheLastEnded) {
  sorter->SetFeed([this] { return feed; });
  Send(CreateJob(1));
  Send(CreateJob(2));
  feed.printing = true;
  feed.sheets = 3;
  // The job moves one step per query: started first, and taking only on the next query.
  EXPECT_EQ(2, JobState(1));
  EXPECT_EQ(1, JobState(2));  // waits behind job 1
  EXPECT_EQ(3, JobState(1));
  feed.printing = false;
  EXPECT_EQ(4, JobState(1));
  EXPECT_EQ(15, JobState(1));
  Send(EndJob(1));
  feed.printing = true;
  feed.sheets = 5;
  // Job 2 starts only after job 1 has ended. It counts sheets from 3, where it became current, so
  // 5 sheets give a tag of 2.
  EXPECT_EQ(2, JobState(2));
  const Bytes entry = Send(JobQuery(2));
  EXPECT_EQ(3, entry[6]);
  EXPECT_EQ(2, entry[3]);
}

TEST_F(SorterFamilyTest, AStalledSorterMovesNoJobOn) {
  sorter->SetFeed([this] { return feed; });
  sorter->Update([](SorterState& s) { s.stalled = true; });
  Send(CreateJob(9));
  feed.printing = true;
  feed.sheets = 4;
  // With stalled set, the job stays waiting even though its printer prints.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(1, JobState(9));
}

TEST_F(SorterFamilyTest, ALinkedPrinterFeedsIt) {
  auto printer = std::make_shared<Family4k>(182);
  DeviceSpec device;
  device.serial = "PS0001";
  device.functions.resize(2);
  device.functions[0].family = printer;
  device.functions[1].family = sorter;
  // Feeds the sorter from the printer of the same device: the printer's stage 'P' counts as
  // printing, and totalPrintCount2 counts as sheets.
  LinkSortersOfDevice(device);
  Send(CreateJob(7));
  Status4k printing;
  printing.stage = 'P';
  printer->SetStatus(printing);
  EXPECT_EQ(2, JobState(7));
  printer->Update([](Printer4kState& s) { s.totalPrintCount2 += 1; });
  EXPECT_EQ(3, JobState(7));
  printer->SetStatus(Status4k{});
  EXPECT_EQ(4, JobState(7));
  EXPECT_EQ(15, JobState(7));
}

TEST_F(SorterFamilyTest, TheDaemonLinksASorterToThePrinterOfItsDevice) {
  qx::testing::TempFolder folder;
  const std::string file = folder.path() + "sim.conf";
  // Parsing this config links the sorter to the device's printer without any SetFeed call.
  const std::string text = "device PS0182\nfunction 4k-182 7f3e:0180\nfunction sorter 7f3e:1000\n";
  ASSERT_TRUE(plat::WriteWholeFile(file, text.data(), text.size()));
  DaemonConfig config;
  std::string error;
  ASSERT_TRUE(ParseDaemonArguments({"--config", file}, &config, &error)) << error;
  ASSERT_EQ(1u, config.devices.size());
  ASSERT_EQ(2u, config.devices[0].functions.size());
  auto printer = std::dynamic_pointer_cast<Family4k>(config.devices[0].functions[0].family);
  sorter = std::dynamic_pointer_cast<FamilySorter>(config.devices[0].functions[1].family);
  ASSERT_TRUE(printer && sorter);
  Send(CreateJob(1));
  // The printer's stage is never set here; a count above where the job began is enough to start
  // the job.
  printer->Update([](Printer4kState& s) { s.totalPrintCount2 = 1; });
  EXPECT_EQ(2, JobState(1));
}

TEST_F(SorterFamilyTest, EveryJobsQueryAnswersSixteenEntries) {
  Send(CreateJob(5));
  Send(CreateJob(6));
  const Bytes all = Send(JobQuery(0xFFFF));
  // Sixteen eight-byte entries, matching kSorterJobCapacity, in creation order, with each job's
  // low byte at offset 5 of its entry.
  ASSERT_EQ(128u, all.size());
  EXPECT_EQ(5, all[5]);
  EXPECT_EQ(6, all[13]);
  EXPECT_EQ(Bytes({0xE4, 0x50, 0x4A, 0, 0, 0, 0, 0}), Bytes(all.begin() + 16, all.begin() + 24));
}

TEST_F(SorterFamilyTest, JobsPastTheCapacityAndBadTransfersAreLeftUnanswered) {
  // Jobs 0 to 16 are sent; the seventeenth finds all sixteen slots full and is dropped.
  for (uint16_t job = 0; job < 17; ++job) Send(CreateJob(job));
  EXPECT_EQ(16u, sorter->state().jobs.size());
  EXPECT_TRUE(Send({0x1B, 0x50, 0x43, 0x53, 0, 0, 0}).empty());
  EXPECT_TRUE(Send(EndJob(99)).empty());
  // The dropped job, the seven-byte query and the end of an unknown job each count once.
  EXPECT_EQ(3u, sorter->state().unanswered);
}

TEST_F(SorterFamilyTest, DeletingJobsAndResetting) {
  Send(CreateJob(1));
  Send(CreateJob(2));
  Send({0x1B, 0x50, 0x4A, 0x44, 0x45, 0x4C, 0x00, 0x01});
  EXPECT_EQ(std::vector<uint16_t>{1}, sorter->state().deletedJobs);
  EXPECT_EQ(1u, sorter->state().jobs.size());
  Send({0x1B, 0x50, 0x44, 0x45, 0x4C, 0x41, 0x4C, 0x4C});
  EXPECT_TRUE(sorter->state().jobs.empty());
  EXPECT_EQ(1u, sorter->state().jobsCleared);

  sorter->Update([](SorterState& s) {
    s.errorByte = 225;
    s.order = kSorterOrderFault;
  });
  Send(CreateJob(3));
  Send({0x1B, 0x50, 0x43, 0x52, 0x45, 0x53, 0x45, 0x54});
  const SorterState s = sorter->state();
  EXPECT_EQ(1u, s.resets);
  EXPECT_EQ(0, s.errorByte);
  EXPECT_EQ(kSorterOrderIdle, s.order);
  EXPECT_TRUE(s.jobs.empty());
}

TEST_F(SorterFamilyTest, AMoveKeepsTheOrderBusyAndEmptiesTheBins) {
  sorter->Update([](SorterState& s) {
    s.bin1 = 1;
    s.moveDurationMs = 2000;
  });
  // The move keeps the order busy (0x01) for moveDurationMs. The bins keep their state until the
  // move ends, then both read empty.
  Send({0x1B, 0x50, 0x4D, 0x4F, 0x56, 0x53, 0x54, 0x52});
  EXPECT_EQ(1u, sorter->state().moveStarts);
  const Bytes during = Send(kStatusQuery);
  EXPECT_EQ(0x01, during[4]);
  EXPECT_EQ(0x10, during[3]);
  // Sleeps past the 2000 ms move on the platform clock that times it.
  plat::Sleep(2100);
  const Bytes after = Send(kStatusQuery);
  EXPECT_EQ(0x00, after[4]);
  EXPECT_EQ(0x00, after[3]);
}

TEST_F(SorterFamilyTest, AnInjectedStatusReplyIsAnsweredAsItIs) {
  sorter->Update([](SorterState& s) { s.statusReply = {0xE4, 0x50, 0x43, 0, 0, 0xC0, 0, 0}; });
  EXPECT_EQ(Bytes({0xE4, 0x50, 0x43, 0, 0, 0xC0, 0, 0}), Send(kStatusQuery));
}

}  // namespace
}  // namespace qx::sim
