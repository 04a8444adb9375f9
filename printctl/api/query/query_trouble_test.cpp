// The troubles the simulator plays (paper out, cover open, an error, busy, failed and short transfers,
// an unplug) as an application sees them through the status query, set as the simulator's config file
// and its control request set them, and gone again once cleared.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "api/query/query_exports_test_fixture.h"
#include "profile/build_profile.h"
#include "sim/control_client.h"
#include "sim/daemon_config.h"
#include "sim/trouble_control.h"

namespace qx::testing {
namespace {

constexpr const char* kSerial = "TR0001";
constexpr int32_t kNotWritten = -7;  // a printerStatus the query did not write

// What the status query answers: its result and the record's printerStatus.
struct Seen {
  int32_t result;
  int32_t printerStatus;
  bool operator==(const Seen&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{" << s.result << ", " << s.printerStatus << "}";
  }
};

struct FamilyCase {
  const char* name;
  const char* function;  // the config file's function line
  int16_t printerID;
  bool oldest;  // asked with QXUXCheckPrinter, which has no record
  Seen paperOut, coverOpen, error, busy;
  // A failed or short transfer: 101, or 201 where the call first asks the printer what it is (4k
  // series 10 reads its kind code), since the printer then fails that check.
  int32_t transferFailed = 101;
  friend std::ostream& operator<<(std::ostream& os, const FamilyCase& c) { return os << c.name; }
};

// Each family's printer reports the state as its real printer does: the library decodes the same
// codes from every family's bytes (1002 paper out, 1013 cover open, 1003 a jam). The second build's
// search lists only the R85 line.
const FamilyCase kFamilies[] = {
    {"R85", "function r85-2140 7F3E:2140", 2140, false, {1002, 0}, {1013, 0}, {1003, 0}, {0, 2}},
    QX_FULL_BUILD_ONLY(
    {"23 family", "function 23-2100 7F3E:2100", 2100, false, {1002, 0}, {1013, 0}, {1003, 0}, {0, 2}},
    {"model 16", "function 16 2C51:0025", 25, false, {1002, 0}, {1013, 0}, {1003, 0}, {0, 1}},
    {"model 2600", "function model2600 7F3E:0050", 50, false, {1002, 0}, {1013, 0}, {1003, 0}, {0, 2}},
    {"model 52", "function model52 7F3E:0045", 45, false, {1002, 0}, {1013, 0}, {1003, 0}, {0, 2}},
    {"4k series 5", "function 4k-14 7F3E:0014", 14, false, {1002, 0}, {1013, 0}, {1003, 0}, {0, 2}},
    {"4k series 8", "function 4k-19 7F3E:0019", 19, false, {1002, 0}, {1013, 0}, {1003, 0}, {102, 0}},
    {"4k series 10", "function 4k-170 7F3E:0170", 170, false, {1002, 0}, {1013, 0}, {1003, 0}, {0, 2}, 201},
    {"oldest series", "function oldest-3 7F3E:0003", 3, true, {1002, 0}, {1013, 0}, {1003, 0}, {102, 0}},)
};

class QueryTroubleTest : public QueryExportsTest,
                         public ::testing::WithParamInterface<FamilyCase> {
 protected:
  // The printer of the case from config lines, as the daemon reads and starts them, with `trouble`
  // from the start.
  void AddFromConfig(const char* trouble) {
    sim::DaemonConfig config;
    std::string error;
    ASSERT_TRUE(sim::ParseConfigLines({std::string("device ") + kSerial, GetParam().function,
                                       std::string("trouble ") + trouble},
                                      &config, &error))
        << error;
    for (sim::DeviceSpec& device : config.devices) ASSERT_TRUE(simulator().AddDevice(std::move(device)));
    for (const sim::ControlRequest& t : config.troubles) {
      ASSERT_TRUE(sim::SetTrouble(simulator().registry(), t.serial, t.trouble, &error)) << error;
    }
  }
  // The request over the simulator's socket, as "qx-printer-sim trouble" sends it.
  void Request(const char* trouble) {
    std::string reply;
    ASSERT_TRUE(sim::SendControlRequest(socketPath(), std::string("trouble ") + kSerial + " " + trouble, &reply))
        << reply;
  }
  // The printer's record as the search lists it; usbNo -1 when it is not listed.
  static QXDIDinfo Listed() {
    for (const QXDIDinfo& record : Search().records) {
      if (record.printerID == GetParam().printerID) return record;
    }
    return Record(-1, GetParam().printerID);
  }
  static Seen Query(const QXDIDinfo& record) {
    // The oldest series' own status export, which only the full build has.
    QX_FULL_BUILD_ONLY(if (GetParam().oldest) return {QXUXCheckPrinter(&record), 0};)
    QXDStatusInfo status{kNotWritten, 0, 0, 0};
    const int32_t result = QXU4CheckPrinter(&status, &record);
    return {result, status.printerStatus};
  }
};

TEST_P(QueryTroubleTest, EachTroubleIsWhatTheQuerySeesUntilCleared) {
  const FamilyCase& c = GetParam();
  AddFromConfig("paper-out");
  const QXDIDinfo record = Listed();
  ASSERT_GE(record.usbNo, 0) << "not listed";
  EXPECT_EQ(c.paperOut, Query(record)) << "paper-out from the config file";

  struct Step {
    const char* trouble;
    Seen seen;
    bool resultOnly;  // a failed query leaves the record as it was
  };
  const Step steps[] = {
      {"none", {0, 0}, false},
      {"cover-open", c.coverOpen, false},
      {"error", c.error, false},
      {"busy", c.busy, false},
      {"failed-transfer", {c.transferFailed, 0}, true},
      {"short-transfer", {c.transferFailed, 0}, true},
      {"paper-out", c.paperOut, false},
      {"none", {0, 0}, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.trouble);
    Request(step.trouble);
    const Seen seen = Query(record);
    if (step.resultOnly) {
      EXPECT_EQ(step.seen.result, seen.result);
    } else {
      EXPECT_EQ(step.seen, seen);
    }
  }
}

TEST_P(QueryTroubleTest, AnUnpluggedPrinterIsGoneUntilPluggedBack) {
  AddFromConfig("unplugged");
  EXPECT_EQ(-1, Listed().usbNo) << "listed while unplugged";
  Request("none");
  const QXDIDinfo record = Listed();
  ASSERT_GE(record.usbNo, 0) << "not listed once plugged back";
  EXPECT_EQ((Seen{0, 0}), Query(record));
  Request("unplugged");
  EXPECT_EQ(-1, Listed().usbNo);
  EXPECT_EQ(100, Query(record).result);
  Request("cover-open");  // plugged back in a trouble
  EXPECT_EQ(GetParam().coverOpen, Query(Listed()));
}

INSTANTIATE_TEST_SUITE_P(Families, QueryTroubleTest, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<FamilyCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p != '\0'; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

}  // namespace
}  // namespace qx::testing
