// How a 23-family printer takes a print: its header, then the planes over transfers of any size; and
// what it refuses: a header it cannot take, a job that ends short or runs long, bad padding, data
// after a job's end.
#include <gtest/gtest.h>

#include <string>

#include "sim/family23/family23_print_test_host.h"
#include "sim/testing/notice_capture.h"

namespace qx::testing {

namespace {

using sim::Printer23Config;

class Family23PrintIntakeTest : public Family23PrintTest {
 protected:
  // The latest refusal's reason ("" when there is none).
  std::string LastRefusal() {
    // A copy of the record, so the check reads a fixed snapshot.
    const auto r = family_->record();
    return r.refusals.empty() ? std::string() : r.refusals.back().reason;
  }
};

TEST_F(Family23PrintIntakeTest, GoldenHeaderAndPlanesAreDecoded) {
  AddPrinter23(2121);
  Bytes header(512, 0);
  // ESC Z T, sub-model 2, job 300, reversed (byte 6 is 0), not skipped, 8 x 4 pixels, print mode 3,
  // deck 2, layout code 5.
  const Bytes head = {0x1B, 0x5A, 0x54, 0x02, 0x01, 0x2C, 0x00, 0x01};
  std::copy(head.begin(), head.end(), header.begin());
  // From byte 16: width 8, height 4, matte width and height 0, then byte 24 print mode 3.
  const Bytes sizes = {0x00, 0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x03};
  std::copy(sizes.begin(), sizes.end(), header.begin() + 16);
  header[32] = 0x02;
  header[48] = 0x05;
  // Three planes of 32 samples, 64 bytes each, high byte first, padded to 512 bytes.
  Bytes data(3 * 512, 0);
  const Bytes firstTwo[3] = {{0x12, 0x34, 0xAB, 0xCD}, {0x00, 0x01, 0xFF, 0xFF}, {0x80, 0x00, 0x7F, 0xFE}};
  for (size_t p = 0; p < 3; ++p) {
    std::copy(firstTwo[p].begin(), firstTwo[p].end(), data.begin() + static_cast<std::ptrdiff_t>(512 * p));
    // Bytes 62 and 63 are sample 31, the last of the 8 x 4 plane, so they give 0x5A00, 0x5A01 and
    // 0x5A02.
    data[512 * p + 62] = 0x5A;
    data[512 * p + 63] = static_cast<uint8_t>(p);
  }
  // The header alone is answered kOk, and the printer then waits for planes.
  ASSERT_EQ(Send(header), wire::kOk);
  EXPECT_EQ(Send(data), wire::kOk);

  const auto r = family_->record();
  ASSERT_EQ(r.receivedPrints, 1u);
  ASSERT_EQ(r.prints.size(), 1u);
  const sim::ReceivedPrint23& print = r.prints[0];
  EXPECT_EQ(print.headerBytes, header);
  EXPECT_EQ(print.header.subModel, 2);
  EXPECT_EQ(print.header.jobNo, 300);
  EXPECT_EQ(print.header.noReverse, 0);
  EXPECT_EQ(print.header.noSkip, 1);
  EXPECT_EQ(print.header.printMode, 3);
  EXPECT_EQ(print.header.deck, 2);
  EXPECT_EQ(print.header.matteType, 0);
  EXPECT_EQ(print.header.multiCut, 5);
  EXPECT_EQ(print.jobNo, 300);
  EXPECT_EQ(print.width, 8);
  EXPECT_EQ(print.height, 4);
  EXPECT_EQ(print.deck, 2);
  EXPECT_EQ(print.sequence, 1u);
  const uint16_t expected[3][3] = {{0x1234, 0xABCD, 0x5A00}, {0x0001, 0xFFFF, 0x5A01}, {0x8000, 0x7FFE, 0x5A02}};
  for (size_t p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    ASSERT_EQ(print.planes[p].size(), 32u);
    EXPECT_EQ(print.planes[p][0], expected[p][0]);
    EXPECT_EQ(print.planes[p][1], expected[p][1]);
    // The data was zero-filled, so untouched samples read 0.
    EXPECT_EQ(print.planes[p][2], 0);
    EXPECT_EQ(print.planes[p][31], expected[p][2]);
  }
  EXPECT_TRUE(print.matte.empty());
  EXPECT_EQ(r.refusedPrints, 0u);
  EXPECT_EQ(r.ignoredTransfers, 0u);
  // The printer is back at its commands.
  EXPECT_EQ(Info('0').size(), 256u);
}

TEST_F(Family23PrintIntakeTest, PlanesSplitAnyWayAreReassembled) {
  AddPrinter23(2100);
  // 30 x 10 x 2 gives 600 bytes, padded to 1024. Three planes make 3072, the size the last split
  // sends in one transfer.
  const Header23 h{.jobNo = 1, .width = 30, .height = 10};  // 600 bytes a plane, 1024 with padding
  const Bytes data = JobData(h);
  // Odd sizes split samples between transfers, and others land on or beside the 512-byte block
  // boundaries.
  const std::initializer_list<size_t> splits[] = {{1}, {3}, {511, 2}, {1023, 1, 1024}, {7, 513}, {3072}};
  uint16_t jobNo = 0;
  for (const auto& split : splits) {
    SCOPED_TRACE(*split.begin());
    Header23 job = h;
    // Each job gets a fresh number, so prints.back() is the job just sent.
    job.jobNo = ++jobNo;
    ASSERT_EQ(Send(HeaderBytes(job)), wire::kOk);
    SendSplit(data, split);
    const auto r = family_->record();
    ASSERT_EQ(r.receivedPrints, jobNo);
    const sim::ReceivedPrint23& print = r.prints.back();
    EXPECT_EQ(print.jobNo, jobNo);
    // 300 samples a plane, that is 30 x 10.
    for (int p = 0; p < 3; ++p) EXPECT_EQ(print.planes[p], Samples(300, p)) << "plane " << p;
    EXPECT_EQ(r.refusedPrints, 0u);
  }
}

TEST_F(Family23PrintIntakeTest, MatteJobCarriesItsMattePlaneLowByteFirst) {
  AddPrinter23(35);
  const Header23 h{.jobNo = 9, .width = 8, .height = 4, .deck = 1, .matteType = 2, .matteWidth = 8, .matteHeight = 6};
  Bytes data = JobData(h);
  // Each 8 x 4 colour plane is 64 bytes padded to 512, and the 8 x 6 matte is 96 bytes padded to
  // 512, which makes four blocks.
  ASSERT_EQ(data.size(), 4u * 512);
  // 3 * 512 is where the matte starts. Read low byte first, 0x34 then 0x12 give 0x1234, where a
  // colour plane would give 0x3412.
  data[3 * 512] = 0x34;  // the matte's first sample, low byte first
  data[3 * 512 + 1] = 0x12;
  ASSERT_EQ(Send(HeaderBytes(h)), wire::kOk);
  SendSplit(data, {1000});
  const auto r = family_->record();
  ASSERT_EQ(r.prints.size(), 1u);
  const sim::ReceivedPrint23& print = r.prints[0];
  EXPECT_EQ(print.header.matteType, 2);
  EXPECT_EQ(print.header.matteWidth, 8);
  EXPECT_EQ(print.header.matteHeight, 6);
  // 48 samples, that is 8 x 6.
  std::vector<uint16_t> matte = Samples(48, 3);
  matte[0] = 0x1234;
  EXPECT_EQ(print.matte, matte);
  // The matte bytes did not spill into the last colour plane.
  EXPECT_EQ(print.planes[2], Samples(32, 2));
}

TEST_F(Family23PrintIntakeTest, HeadersThePrinterCannotTakeAreRefused) {
  struct Case {
    const char* what;
    void (*change)(Bytes*);
    const char* reason;
  } cases[] = {
      {"no width", [](Bytes* b) { Put16(b, 16, 0); }, "no pixels"},
      {"no height", [](Bytes* b) { Put16(b, 18, 0); }, "no pixels"},
      {"planes beyond 32 bits", [](Bytes* b) { Put16(b, 16, 0xFFFF), Put16(b, 18, 0xFFFF); }, "memory"},
      {"planes beyond the printer's memory", [](Bytes* b) { Put16(b, 16, 4001), Put16(b, 18, 8000); }, "memory"},
      {"matte type without a matte size", [](Bytes* b) { (*b)[41] = 2; }, "without a matte size"},
      {"matte width only", [](Bytes* b) { (*b)[41] = 2, Put16(b, 20, 8); }, "without a matte size"},
      {"matte size without a matte type", [](Bytes* b) { Put16(b, 20, 8), Put16(b, 22, 4); }, "without a matte pass"},
      {"matte beyond the printer's memory",
       [](Bytes* b) { (*b)[41] = 1, Put16(b, 20, 0xFFFF), Put16(b, 22, 0xFFFF); }, "matte size 65535 x 65535 beyond"},
      {"matte type 3", [](Bytes* b) { (*b)[41] = 3, Put16(b, 20, 8), Put16(b, 22, 4); }, "matte type 3"},
      {"deck 3", [](Bytes* b) { (*b)[32] = 3; }, "no deck 3"},
      {"deck 2 of a single-deck printer", [](Bytes* b) { (*b)[32] = 2; }, "no deck 2"},
      {"sub-model 4", [](Bytes* b) { (*b)[3] = 4; }, "sub-model 4"},
      {"reverse flag 2", [](Bytes* b) { (*b)[6] = 2; }, "reverse or skip"},
      {"skip flag 0xFF", [](Bytes* b) { (*b)[7] = 0xFF; }, "reverse or skip"},
      {"print mode 5", [](Bytes* b) { (*b)[24] = 5; }, "print mode 5"},
      {"layout code 11", [](Bytes* b) { (*b)[48] = 11; }, "layout code 11"},
      {"reserved byte 8", [](Bytes* b) { (*b)[8] = 1; }, "reserved byte 8"},
      {"reserved byte 511", [](Bytes* b) { (*b)[511] = 0x80; }, "reserved byte 511"},
  };
  AddPrinter23(2100);
  uint32_t refused = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // HeaderBytes({}) gives a header the printer takes, and each case changes one thing in it.
    Bytes header = HeaderBytes({});
    k.change(&header);
    EXPECT_EQ(Send(header), wire::kFailed);
    const auto r = family_->record();
    // A refused header counts both as a refused header and as a refused print.
    EXPECT_EQ(r.refusedPrintHeaders, ++refused);
    EXPECT_EQ(r.refusedPrints, refused);
    EXPECT_NE(LastRefusal().find(k.reason), std::string::npos) << LastRefusal();
    // Nothing waits for planes: the next command is answered.
    EXPECT_EQ(JobStatus(1)[8], 0);
  }
  // None of the refused headers began a print.
  EXPECT_EQ(family_->record().receivedPrints, 0u);
  // A good header of the largest size is taken; a command ends it short before any plane came.
  EXPECT_EQ(Send(HeaderBytes({.jobNo = 2, .width = 4000, .height = 8000})), wire::kOk);
  // 4000 x 8000 equals kMaxPlanePixels23, so the header is taken. Each plane is 64000000 bytes,
  // already whole blocks, and three make 192000000. The status poll arrives in its own transfer
  // and ends the job short, and byte 8 is 0 because no print carried job 2.
  EXPECT_EQ(JobStatus(2)[8], 0);
  EXPECT_NE(LastRefusal().find("ended short after 0 of 192000000 bytes"), std::string::npos) << LastRefusal();
}

// What the printer refused reaches a person too (the daemon prints each notice), naming the printer,
// the job when its header was read, and why.
TEST_F(Family23PrintIntakeTest, EachRefusalIsNoticedWithThePrinterAndTheReason) {
  NoticeCapture notices;
  AddPrinter23(2100, "5C2100");
  // 7000 x 5000 is 35000000 pixels, above the 32000000 limit.
  EXPECT_EQ(Send(HeaderBytes({.jobNo = 1, .width = 7000, .height = 5000})), wire::kFailed);
  // A header refusal's reason starts with "header: ", and it has no job number, as the header was
  // not decoded.
  const std::string tooLarge = "header: print size 7000 x 5000 beyond the printer's memory of 32000000 pixels";
  EXPECT_EQ(LastRefusal(), tooLarge);
  ASSERT_EQ(Send(HeaderBytes({.jobNo = 4})), wire::kOk);
  // 700 of the default job's 1536 bytes, so the print is still waiting for more.
  EXPECT_EQ(Send(Bytes(700, 0)), wire::kOk);
  // The poll ends job 4 short, which raises the second notice.
  JobStatus(4);
  EXPECT_EQ(notices.lines(), (std::vector<std::string>{"printer 5C2100 refused a print: " + tooLarge,
                                                       "printer 5C2100 refused a print (job 4): ended short after "
                                                       "700 of 1536 bytes"}));
}

TEST_F(Family23PrintIntakeTest, JobEndedShortIsRefusedAndTheCommandAnswered) {
  AddPrinter23(2100);
  const Header23 h{.jobNo = 4};
  const Bytes data = JobData(h);
  ASSERT_EQ(Send(HeaderBytes(h)), wire::kOk);
  // 700 bytes fall short of 3 x 512, so the intake still wants more.
  EXPECT_EQ(Send(Bytes(data.begin(), data.begin() + 700)), wire::kOk);
  // The host gives up and asks for the job's state.
  const Bytes status = JobStatus(4);
  // The answer echoes the polled job number at byte 4.
  EXPECT_EQ(Big16(status, 4), 4);
  EXPECT_EQ(status[8], 0);  // no such job
  auto r = family_->record();
  EXPECT_EQ(r.receivedPrints, 0u);
  EXPECT_EQ(r.refusedPrints, 1u);
  ASSERT_EQ(r.refusals.size(), 1u);
  EXPECT_EQ(r.refusals[0].jobNo, 4);
  EXPECT_EQ(r.refusals[0].reason, "ended short after 700 of 1536 bytes");
  // The next job is taken whole.
  Print({.jobNo = 5});
  r = family_->record();
  EXPECT_EQ(r.receivedPrints, 1u);
  EXPECT_EQ(r.refusedPrints, 1u);
}

TEST_F(Family23PrintIntakeTest, TransferRunningPastTheJobsEndIsRefused) {
  AddPrinter23(2100);
  Bytes data = JobData({});
  // One byte more than the job's 1536.
  data.push_back(0);
  ASSERT_EQ(Send(HeaderBytes({})), wire::kOk);
  EXPECT_EQ(Send(Bytes(data.begin(), data.begin() + 1000)), wire::kOk);
  // The second transfer holds 537 bytes. Feed takes 536 to finish the last plane and finds 1 byte
  // left over, so the job is refused with that count.
  EXPECT_EQ(Send(Bytes(data.begin() + 1000, data.end())), wire::kFailed);
  auto r = family_->record();
  EXPECT_EQ(r.receivedPrints, 0u);
  ASSERT_EQ(r.refusals.size(), 1u);
  EXPECT_EQ(r.refusals[0].reason, "1 bytes past the job's end of 1536");
  // An Info command is answered again, so the refused job left the printer at its commands.
  EXPECT_EQ(Info('1').size(), 192u);
  Print({.jobNo = 2});
  EXPECT_EQ(family_->record().receivedPrints, 1u);
}

TEST_F(Family23PrintIntakeTest, PaddingThatIsNotZeroSpoilsTheJob) {
  AddPrinter23(2100);
  Bytes data = JobData({});
  // Offset 612 is byte 100 of the second plane's block, inside its padding.
  data[512 + 100] = 0x01;  // in the padding of the second plane
  ASSERT_EQ(Send(HeaderBytes({})), wire::kOk);
  // These 1024 bytes already carry the bad padding, yet the answer is kOk, because the refusal
  // waits until the last plane is in.
  EXPECT_EQ(Send(Bytes(data.begin(), data.begin() + 1024)), wire::kOk);
  EXPECT_EQ(Send(Bytes(data.begin() + 1024, data.end())), wire::kFailed);
  const auto r = family_->record();
  EXPECT_EQ(r.receivedPrints, 0u);
  ASSERT_EQ(r.refusals.size(), 1u);
  EXPECT_EQ(r.refusals[0].reason, "padding of colour plane 2 not zero");
  // A refused job's transfers are not counted as ignored.
  EXPECT_EQ(r.ignoredTransfers, 0u);
}

TEST_F(Family23PrintIntakeTest, DataAfterAJobsEndIsRecordedAndIgnored) {
  AddPrinter23(2100);
  Print({.jobNo = 6});
  EXPECT_EQ(Send(Bytes(512, 0)), wire::kOk);
  // Stray data gets no reply.
  EXPECT_FALSE(Read(1024, kSilenceMs).has_value());
  auto r = family_->record();
  EXPECT_EQ(r.receivedPrints, 1u);
  EXPECT_EQ(r.ignoredTransfers, 1u);
  ASSERT_EQ(r.refusals.size(), 1u);
  EXPECT_EQ(r.refusals[0].reason, "512 bytes after the job's end");
  EXPECT_EQ(r.refusals[0].jobNo, 6);
  // Later stray data is only ignored, as any transfer the printer does not know.
  EXPECT_EQ(Send(Bytes(512, 0)), wire::kOk);
  r = family_->record();
  EXPECT_EQ(r.ignoredTransfers, 2u);
  EXPECT_EQ(r.refusals.size(), 1u);
}

TEST_F(Family23PrintIntakeTest, RecordKeepsTheLatestPrintsAndCountsAll) {
  AddPrinter23(2100);
  // 20 prints with 16 kept drops jobs 1..4, leaving job 5 (sequence 5) at the front.
  for (uint16_t job = 1; job <= 20; ++job) Print({.jobNo = job});
  const auto r = family_->record();
  EXPECT_EQ(r.receivedPrints, 20u);
  ASSERT_EQ(r.prints.size(), sim::kKeptPrints23);
  EXPECT_EQ(r.prints.front().jobNo, 5);
  EXPECT_EQ(r.prints.front().sequence, 5u);
  EXPECT_EQ(r.prints.back().jobNo, 20);
}

}  // namespace
}  // namespace qx::testing
