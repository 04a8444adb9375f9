// The device-ID request as a host sees it over the wire: the IEEE 1284 form, the shapes a test gives
// it, and the texts the printers of each family answer by themselves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/device_id_answer.h"
#include "sim/family23/family23.h"
#include "sim/family23/family23_catalog.h"
#include "sim/oldest/family_oldest.h"
#include "sim/series4k/family4k.h"
#include "sim/testing/sim_fixture.h"
#include "sim/wire_test_client.h"

namespace qx::testing {
namespace {

using IdBytes = std::vector<uint8_t>;

// The fixture reaches the simulator over its socket, as a host would.
class DeviceIdAnswerTest : public SimulatorTest {
 protected:
  // What the device-ID request on `function`'s control channel answers, with a host buffer of `outMax`.
  std::optional<IdBytes> AskDeviceId(const std::shared_ptr<sim::DeviceFunction>& function, uint32_t outMax = 256) {
    // Each call opens a new control connection. A failed open or control gives nullopt, while an
    // empty answer is a value, so "no bytes" can be told from a failure.
    WireClient control(socketPath());
    if (control.Open(function->devicePath(), sim::wire::kControl) != sim::wire::kOk) return std::nullopt;
    IdBytes got;
    if (control.IoControl(sim::kDeviceIdControlCode, outMax, {}, &got) != sim::wire::kOk) return std::nullopt;
    return got;
  }
};

TEST(DeviceIdBytes, LengthIsBigEndianAndCountsItself) {
  // "MDL:A;" has 6 characters; with the two length bytes, the field reads 8.
  EXPECT_EQ(sim::DeviceIdBytes("MDL:A;"), (IdBytes{0x00, 0x08, 'M', 'D', 'L', ':', 'A', ';'}));
  const std::string long300(300, 'x');
  // 300 characters plus 2 length bytes make 302 = 0x012E, sent high byte first as 0x01, 0x2E.
  const IdBytes big = sim::DeviceIdBytes(long300);
  ASSERT_EQ(big.size(), 302u);
  EXPECT_EQ(big[0], 0x01);
  EXPECT_EQ(big[1], 0x2E);
  EXPECT_TRUE(sim::DeviceIdBytes("").empty());
}

TEST_F(DeviceIdAnswerTest, ShapesGivenByTheTestAreSentAsConfigured) {
  // With 32 characters, the true length field is 34 = 0x22, which the cut case below expects.
  const std::string text = "MFG:QX;MDL:QX4000D ;CLS:PRINTER;";  // 32 characters
  const std::string longText = "MFG:QX;" + std::string(280, 'z') + "MDL:QX4000D ;";
  struct Case {
    const char* name;
    std::string text;
    sim::DeviceIdAnswer shape;
    uint32_t outMax;
    IdBytes expected;
  } cases[] = {
      {"whole", text, {}, 256, sim::DeviceIdBytes(text)},
      {"no bytes", text, {0u, std::nullopt}, 256, {}},
      {"cut inside the length", text, {1u, std::nullopt}, 256, {0x00}},
      {"cut inside the model", text, {15u, std::nullopt}, 256, IdBytes{0x00, 0x22, 'M', 'F', 'G', ':', 'Q', 'X', ';',
                                                                        'M', 'D', 'L', ':', 'Q', 'X'}},
      {"a count past the answer sends the answer", text, {1000u, std::nullopt}, 256, sim::DeviceIdBytes(text)},
      {"a length claimed past what is sent", text, {std::nullopt, uint16_t{0x0300}}, 256,
       [&] {
         IdBytes b = sim::DeviceIdBytes(text);
         // Only the two length bytes are replaced: 0x0300 claims 768 bytes while the text after
         // them stays whole.
         b[0] = 0x03;
         b[1] = 0x00;
         return b;
       }()},
      // The host's buffer bounds what a long text gets over to it.
      {"a long text", longText, {}, 256, [&] {
         IdBytes b = sim::DeviceIdBytes(longText);
         // The host's 256-byte buffer truncates the answer, length field included, which still
         // counts the whole text.
         b.resize(256);
         return b;
       }()},
      {"a long text to a larger buffer", longText, {}, 1024, sim::DeviceIdBytes(longText)},
  };
  int serial = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case adds its own device with a new serial, so a shape set for one case cannot reach
    // the next.
    sim::DeviceSpec spec{"ID" + std::to_string(++serial), {sim::FunctionSpec{}}};
    spec.functions[0].deviceId = k.text;
    spec.functions[0].deviceIdAnswer = k.shape;
    auto function = simulator().AddDevice(spec)->function(0);
    EXPECT_EQ(AskDeviceId(function, k.outMax), k.expected);
  }
}

TEST_F(DeviceIdAnswerTest, TheShapeCanChangeWhileTheDeviceIsInUse) {
  auto function = AddPrinter("5A0001", 0x0101, nullptr, "MDL:QX400D;");
  EXPECT_EQ(AskDeviceId(function), sim::DeviceIdBytes("MDL:QX400D;"));
  function->SetDeviceIdAnswer({0u, std::nullopt});
  // A count of 0 still answers the request with success, only with no bytes.
  EXPECT_EQ(AskDeviceId(function), IdBytes{});
  function->SetDeviceIdAnswer({5u, std::nullopt});
  // A count of 5 keeps the two length bytes and three characters. The field still reads 13, the 11
  // characters plus 2.
  EXPECT_EQ(AskDeviceId(function), (IdBytes{0x00, 0x0D, 'M', 'D', 'L'}));
  function->SetDeviceIdAnswer({});
  EXPECT_EQ(AskDeviceId(function), sim::DeviceIdBytes("MDL:QX400D;"));
  // Every request reached the device, answered in full or not.
  EXPECT_EQ(function->ioControls().size(), 4u);
}

// Printers configured without a text of their own answer their model's.
TEST_F(DeviceIdAnswerTest, EachPrinterAnswersItsModelsText) {
  struct Case {
    const char* name;
    std::shared_ptr<sim::Family> family;
    uint16_t productId;
    const char* model;
  } cases[] = {
      {"23", sim::MakeFamily23("23-31"), 0x2100, "MDL:QX85D23D264D;"},
      {"r85", sim::MakeFamily23("r85-36"), 0x2140, "MDL:VU85D23D264D;"},
      {"r85 dual", sim::MakeFamily23("r85-2141"), 0x2140, "MDL:VU85D23D264D;"},
      {"41", sim::MakeFamily23("41-44"), 0x2300, "MDL:QXD41D;"},
      {"4k 14", std::make_shared<sim::Family4k>(14), 0x0014, "MDL:QX4000D ;"},
      {"4k 15", std::make_shared<sim::Family4k>(15), 0x0015, "MDL:QX4000AM;"},
      {"4k 16", std::make_shared<sim::Family4k>(16), 0x0016, "MDL:QX4140D ;"},
      {"4k 17", std::make_shared<sim::Family4k>(17), 0x0017, "MDL:QX4620D ;"},
      {"4k 18", std::make_shared<sim::Family4k>(18), 0x0017, "MDL:QX4620DZ;"},
      {"4k 19", std::make_shared<sim::Family4k>(19), 0x0019, "MDL:QX1460DA;"},
      {"4k 20", std::make_shared<sim::Family4k>(20), 0x0020, "MDL:QX4390D ;"},
      {"4k 22", std::make_shared<sim::Family4k>(22), 0x0022, "MDL:QX4700D ;"},
      {"4k 26", std::make_shared<sim::Family4k>(26), 0x0026, "MDL:QX47__D ;"},
      {"oldest 1", std::make_shared<sim::FamilyOldest>(1), 1, "MDL:QX6300D;"},
      {"oldest 2", std::make_shared<sim::FamilyOldest>(2), 2, "MDL:QX330DU;"},
      {"oldest 3", std::make_shared<sim::FamilyOldest>(3), 3, "MDL:QX400D;"},
      {"oldest 4", std::make_shared<sim::FamilyOldest>(4), 4, "MDL:QX470D;"},
      {"oldest 5", std::make_shared<sim::FamilyOldest>(5), 5, "MDL:QX1460D;"},
      {"oldest 6", std::make_shared<sim::FamilyOldest>(6), 6, "MDL:QX400DID;"},
  };
  int serial = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_NE(k.family, nullptr);
    // The product id is passed with each family's case, so one family object can answer for
    // several models.
    auto function = AddPrinter("M" + std::to_string(++serial), k.productId, k.family);
    const std::optional<IdBytes> got = AskDeviceId(function);
    ASSERT_TRUE(got.has_value());
    ASSERT_GE(got->size(), 2u);
    // The length field must equal the bytes received, which holds only when the whole answer fit
    // the 256-byte buffer.
    EXPECT_EQ(size_t{(*got)[0]} << 8 | (*got)[1], got->size());
    const std::string text(got->begin() + 2, got->end());
    // The model need only appear somewhere in the answer, so other fields around it may change
    // freely.
    EXPECT_NE(text.find(k.model), std::string::npos) << text;
  }
  // A text of the function's own wins; a model without one answers nothing.
  auto own = AddPrinter("M-own", 0x0017, std::make_shared<sim::Family4k>(17), "MDL:OTHER;");
  EXPECT_EQ(AskDeviceId(own), sim::DeviceIdBytes("MDL:OTHER;"));
  auto none = AddPrinter("M-none", 0x0131, std::make_shared<sim::Family4k>(131));
  // With no configured text and none from the model, the answer is empty, as DeviceIdBytes gives
  // for an empty text.
  EXPECT_EQ(AskDeviceId(none), IdBytes{});
}

}  // namespace
}  // namespace qx::testing
