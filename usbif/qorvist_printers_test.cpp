// The second build's printers as its interface library reaches them: the device-ID request on the
// control channel in every shape a printer may answer it, and the command sets on pipes 0 and 1.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sim/family23/family23_catalog.h"
#include "sim/series4k/family4k.h"
#include "sim/testing/sim_fixture.h"
#include "usbif/qorvist.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {
namespace {

class QorvistPrintersTest : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    ASSERT_TRUE(library_.loaded());
    ASSERT_TRUE(openBulk3_ && openCont3_ && control_);
  }

  // What code 0 gives on `function`'s control channel, read as the second build reads it: a cleared
  // 256-byte buffer and its returned count.
  struct DeviceIdRead {
    QXBOOL result = 0;
    uint32_t count = 0;
    std::vector<uint8_t> buffer;
  };
  DeviceIdRead ReadDeviceId(const std::shared_ptr<sim::DeviceFunction>& function) {
    DeviceIdRead read;
    ScopedHandle control(openCont3_(function->devicePath().c_str()));
    EXPECT_TRUE(control.valid());
    read.buffer.assign(256, 0);
    read.count = 0xDEAD;
    read.result = control_(control.get(), 0, nullptr, 0, read.buffer.data(), 256, &read.count);
    return read;
  }

  LoadedLibrary library_{"Qorvist.dll"};
  decltype(&UsbOpenBulk3) openBulk3_ = QX_BIND(library_, UsbOpenBulk3);
  decltype(&UsbOpenCont3) openCont3_ = QX_BIND(library_, UsbOpenCont3);
  decltype(&UsbDeviceIoControl) control_ = QX_BIND(library_, UsbDeviceIoControl);
};

// The buffer a read of `answer` leaves: the answer, then the zeros it was cleared to.
std::vector<uint8_t> ClearedBufferWith(const std::string& answer) {
  std::vector<uint8_t> buffer(256, 0);
  std::memcpy(buffer.data(), answer.data(), std::min<size_t>(answer.size(), buffer.size()));
  return buffer;
}

TEST_F(QorvistPrintersTest, DeviceIdAnswersReachTheCallerWithTheirCounts) {
  const std::string model = "MFG:QX;MDL:QX4620DZ;CLS:PRINTER;";
  const std::string whole = DeviceIdAnswerFor(model);
  const std::string longText = "MFG:QX;" + std::string(270, 'n') + "MDL:QX4620DZ;";
  struct Case {
    const char* name;
    std::string text;
    sim::DeviceIdAnswer shape;
    uint32_t count;
    std::string received;  // what lands at the start of the buffer
  } cases[] = {
      {"whole", model, {}, static_cast<uint32_t>(whole.size()), whole},
      {"no bytes", model, {0u, std::nullopt}, 0, ""},
      {"cut before the model ends", model, {17u, std::nullopt}, 17, whole.substr(0, 17)},
      // A printer's length field may claim more than it sends; the count is what came.
      {"a length claimed past what is sent", model, {std::nullopt, uint16_t{0x0400}},
       static_cast<uint32_t>(whole.size()), std::string("\x04\x00", 2) + model},
      // More than the caller's 256 bytes: the buffer is filled and the count stays within it.
      {"a text longer than the buffer", longText, {}, 256, DeviceIdAnswerFor(longText).substr(0, 256)},
  };
  int serial = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto function = AddPrinter("Q" + std::to_string(++serial), 0x0017, std::make_shared<sim::Family4k>(18), k.text);
    function->SetDeviceIdAnswer(k.shape);
    const DeviceIdRead read = ReadDeviceId(function);
    EXPECT_NE(read.result, 0);
    EXPECT_EQ(read.count, k.count);
    EXPECT_EQ(read.buffer, ClearedBufferWith(k.received));
    ASSERT_EQ(function->ioControls().size(), 1u);
    EXPECT_EQ(function->ioControls()[0].outMax, 256u);
  }
}

TEST_F(QorvistPrintersTest, AFailedDeviceIdRequestFailsWithNoCount) {
  auto function = AddPrinter("QF1", 0x2140, sim::MakeFamily23("r85"));
  function->InjectFault({sim::FaultKind::FailedTransfer, sim::kOnIoControl, 1, 0});
  const DeviceIdRead read = ReadDeviceId(function);
  EXPECT_EQ(read.result, 0);
  EXPECT_EQ(read.count, 0u);
  // The next request is answered again, with the line's own text.
  const DeviceIdRead again = ReadDeviceId(function);
  EXPECT_NE(again.result, 0);
  EXPECT_EQ(again.buffer, ClearedBufferWith(DeviceIdAnswerFor("MDL:VU85D23D264D;CLS:PRINTER;")));
}

// A status exchange of each command set: the command on "PIPE00", its reply on "PIPE01".
TEST_F(QorvistPrintersTest, CommandSetsAnswerOnPipesZeroAndOne) {
  struct Case {
    const char* name;
    std::shared_ptr<sim::Family> family;
    uint16_t productId;
    std::vector<uint8_t> command;
    uint32_t replySize;
    std::vector<uint8_t> replyStart;
  } cases[] = {
      {"23 job status", sim::MakeFamily23("23-31"), 0x2100, {0x1B, 0x56, 0x31, 0x30, 0x00, 0x07}, 26,
       {0xE4, 0x56, 0x31, 0x30, 0x00, 0x07}},
      {"r85 job status", sim::MakeFamily23("r85-35"), 0x2140, {0x1B, 0x56, 0x31, 0x30, 0x01, 0x02}, 26,
       {0xE4, 0x56, 0x31, 0x30, 0x01, 0x02}},
      {"41 job status", sim::MakeFamily23("41-44"), 0x2300, {0x1B, 0x56, 0x31, 0x30, 0x00, 0x00}, 26,
       {0xE4, 0x56, 0x31, 0x30, 0x00, 0x00}},
      {"4k status", std::make_shared<sim::Family4k>(26), 0x0026, {0x1B, 0x56, 0x30, 0x00}, 48, {0x30, 0x2E}},
  };
  int serial = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_NE(k.family, nullptr);
    auto function = AddPrinter("P" + std::to_string(++serial), k.productId, k.family);
    ScopedHandle out(openBulk3_("PIPE00", function->devicePath().c_str()));
    ScopedHandle in(openBulk3_("PIPE01", function->devicePath().c_str()));
    ASSERT_TRUE(out.valid() && in.valid());
    EXPECT_EQ(Write(out, k.command), k.command.size());
    const std::optional<std::vector<uint8_t>> reply = Read(in, k.replySize);
    ASSERT_TRUE(reply.has_value());
    ASSERT_EQ(reply->size(), k.replySize);
    EXPECT_EQ(std::vector<uint8_t>(reply->begin(), reply->begin() + k.replyStart.size()), k.replyStart);
    EXPECT_EQ(function->bulkOutTransfers(), std::vector<std::vector<uint8_t>>{k.command});
    // Pipe 2 is not one of this library's.
    EXPECT_EQ(openBulk3_("PIPE02", function->devicePath().c_str()), QX_INVALID_HANDLE);
  }
}

}  // namespace
}  // namespace qx::testing
