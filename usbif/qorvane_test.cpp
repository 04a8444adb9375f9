/*
 * Exercises Qorvane's exported Usb* calls against a running simulator: each test adds simulated
 * printers through SimulatorTest, calls the exports directly, and checks both the values handed
 * back and what the simulated device recorded (bulk transfers, I/O-control records, open counts).
 * The cases cover enumeration order and the hardware-ID and path buffers, opening control and bulk
 * channels by index or by path, the limits on path length, the mapping of control codes, the input
 * rules for code 4, and how failures are reported.
 */
#include "qorvane.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "sim/testing/sim_fixture.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {
namespace {

using ::testing::ElementsAre;

// Copied into a path buffer before a call so the test can tell whether the call wrote to it at
// all.
constexpr char kUntouched[] = "untouched";

class QorvaneTest : public SimulatorTest {};

// What a caller sees with no printer: through a running simulator without devices, without any
// back end, and with a simulator socket that nothing listens at.
class QorvaneWithoutDevicesTest : public SimulatorTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Selects the back end by parameter: "unset" removes QX_USB_SIM so there is no back end,
  // "nothing listens" points it at a socket path that has nothing behind it, and any other value
  // keeps the running simulator with no devices.
  void SetUp() override {
    SimulatorTest::SetUp();
    std::string mode = GetParam();
    if (mode == "unset") {
      ::unsetenv("QX_USB_SIM");
    } else if (mode == "nothing listens") {
      ::setenv("QX_USB_SIM", (socketPath() + ".none").c_str(), 1);
    }
  }
};

// In every mode, UsbGetDeviceInfo still returns 1 for a missing index; it clears the hardware-ID
// buffer to an empty string and leaves the path buffer as it was.
TEST_P(QorvaneWithoutDevicesTest, CountsNoneOpensNothingAndLeavesThePathBuffer) {
  EXPECT_EQ(UsbGetDeviceNum(), 0);
  EXPECT_EQ(UsbOpenCont(0), QX_INVALID_HANDLE);
  EXPECT_EQ(UsbOpenBulk("PIPE00", 0), QX_INVALID_HANDLE);
  EXPECT_EQ(UsbOpenBulk("PIPE01", 0), QX_INVALID_HANDLE);
  char hw[QX_USB_PATH_BUFFER] = "stale";
  char path[QX_USB_PATH_BUFFER] = {};
  std::strcpy(path, kUntouched);
  EXPECT_EQ(UsbGetDeviceInfo(0, hw, path), 1);
  EXPECT_STREQ(hw, "");
  EXPECT_STREQ(path, kUntouched);
  EXPECT_EQ(UsbOpenCont3(PrinterPath("5A1234", 0x0101).c_str()), QX_INVALID_HANDLE);
}

INSTANTIATE_TEST_SUITE_P(Backends, QorvaneWithoutDevicesTest,
                         ::testing::Values("simulator without devices", "unset", "nothing listens"));

// Four interfaces come from three devices because the sorter adds a second function with serial
// "SER003&1". Indices follow the order the interfaces were added, not their product IDs.
TEST_F(QorvaneTest, EnumeratesInTheDevicesOrderAndEndsPastTheLast) {
  AddPrinter("SER001", 0x0103);
  AddPrinter("SER002", 0x0101);
  AddPrinterWithSorter("SER003", 0x0102, 0x0201);
  ASSERT_EQ(UsbGetDeviceNum(), 4);
  const std::string paths[] = {PrinterPath("SER001", 0x0103), PrinterPath("SER002", 0x0101),
                               PrinterPath("SER003", 0x0102),
                               sim::MakeDevicePath(sim::kDefaultVendorId, 0x0201, "SER003&1")};
  const char* ids[] = {"USB\\VID_7F3E&PID_0103&REV_0100", "USB\\VID_7F3E&PID_0101&REV_0100",
                       "USB\\VID_7F3E&PID_0102&REV_0100", "USB\\VID_7F3E&PID_0201&REV_0100"};
  for (int i = 0; i < 4; ++i) {
    char hw[QX_USB_PATH_BUFFER] = {};
    char path[QX_USB_PATH_BUFFER] = {};
    EXPECT_EQ(UsbGetDeviceInfo(i, hw, path), 1);
    EXPECT_STREQ(hw, ids[i]) << i;
    EXPECT_EQ(path, paths[i]) << i;
  }
  // One past the last index and a negative index get the same answer: 1, an emptied hardware ID,
  // an untouched path and no handle.
  for (int index : {4, -1}) {
    char hw[QX_USB_PATH_BUFFER] = "stale";
    char path[QX_USB_PATH_BUFFER] = {};
    std::strcpy(path, kUntouched);
    EXPECT_EQ(UsbGetDeviceInfo(index, hw, path), 1);
    EXPECT_STREQ(hw, "") << index;
    EXPECT_STREQ(path, kUntouched) << index;
    EXPECT_EQ(UsbOpenCont(index), QX_INVALID_HANDLE) << index;
  }
}

// Either output buffer may be null, and the other one is still filled.
TEST_F(QorvaneTest, DeviceInfoWithoutHardwareIdBufferStillFillsThePath) {
  AddPrinter("SER001", 0x0101);
  AddPrinter("SER002", 0x0102);
  char path[QX_USB_PATH_BUFFER] = {};
  EXPECT_EQ(UsbGetDeviceInfo(1, nullptr, path), 1);
  EXPECT_EQ(path, PrinterPath("SER002", 0x0102));
  char hw[QX_USB_PATH_BUFFER] = {};
  EXPECT_EQ(UsbGetDeviceInfo(0, hw, nullptr), 1);
  EXPECT_STREQ(hw, "USB\\VID_7F3E&PID_0101&REV_0100");
}

// The 430-character ID is cut to QX_USB_PATH_BUFFER - 1 characters plus a terminator. The '#' at
// index QX_USB_PATH_BUFFER shows that nothing is written past the buffer.
TEST_F(QorvaneTest, HardwareIdIsCutToTheBufferAndTheCountIsRechecked) {
  sim::DeviceSpec spec{"SER001", {sim::FunctionSpec{}}};
  spec.functions[0].hardwareId = "USB\\VID_7F3E&PID_0101&REV_0100" + std::string(400, 'x');
  simulator().AddDevice(spec);
  char buffer[QX_USB_PATH_BUFFER + 16];
  std::memset(buffer, '#', sizeof buffer);
  char path[QX_USB_PATH_BUFFER] = {};
  EXPECT_EQ(UsbGetDeviceInfo(0, buffer, path), 1);
  EXPECT_EQ(std::strlen(buffer), QX_USB_PATH_BUFFER - 1u);
  EXPECT_EQ(std::string(buffer, 30), "USB\\VID_7F3E&PID_0101&REV_0100");
  EXPECT_EQ(buffer[QX_USB_PATH_BUFFER], '#');
  EXPECT_EQ(path, PrinterPath("SER001", 0x0101));
}

// Pipe names must match exactly, case included. The open count of 2 shows that refused names never
// reach the device.
TEST_F(QorvaneTest, PipesByNameReachTheirEndpoints) {
  auto printer = AddPrinter("SER001", 0x0101);
  const std::string path = PrinterPath("SER001", 0x0101);
  ScopedHandle out(UsbOpenBulk3("PIPE01", path.c_str()));
  ScopedHandle in(UsbOpenBulk3("PIPE02", path.c_str()));
  ASSERT_TRUE(out.valid());
  ASSERT_TRUE(in.valid());
  EXPECT_EQ(Write(out, TextBytes("hello")), 5u);
  EXPECT_THAT(printer->bulkOutTransfers(), ElementsAre(TextBytes("hello")));
  EXPECT_EQ(Read(in, 64), TextBytes("hello"));
  // Each end works one way only.
  EXPECT_EQ(Read(out, 8), std::nullopt);
  EXPECT_EQ(Write(in, TextBytes("x")), std::nullopt);
  for (const char* pipe : {"PIPE00", "PIPE03", "pipe01", "", "PIPE01\\PIPE02"}) {
    EXPECT_EQ(UsbOpenBulk3(pipe, path.c_str()), QX_INVALID_HANDLE) << pipe;
  }
  EXPECT_EQ(printer->openCount(), 2u);
}

// Index opens resolve to the interface at that index, so index 1 is the second printer. A null
// pipe or an index past the last fails.
TEST_F(QorvaneTest, IndexOpensAppendThePipeToThePathOfThatInterface) {
  AddPrinter("SER001", 0x0101);
  auto second = AddPrinter("SER002", 0x0102);
  ScopedHandle out(UsbOpenBulk("PIPE01", 1));
  ASSERT_TRUE(out.valid());
  EXPECT_EQ(Write(out, TextBytes("to two")), 6u);
  EXPECT_THAT(second->bulkOutTransfers(), ElementsAre(TextBytes("to two")));
  EXPECT_EQ(UsbOpenBulk(nullptr, 1), QX_INVALID_HANDLE);
  EXPECT_EQ(UsbOpenBulk("PIPE00", 1), QX_INVALID_HANDLE);
  EXPECT_EQ(UsbOpenBulk("PIPE01", 2), QX_INVALID_HANDLE);
}

// A null pipe, a path-only open and an index open all reach the control endpoint. Each code-0
// request is recorded with the caller's 256-byte output size.
TEST_F(QorvaneTest, OpenBulk3WithoutPipeOpensTheControlChannelAsOpenCont3) {
  auto printer = AddPrinter("SER001", 0x0101, nullptr, "MFG:Q;MDL:R85;");
  const std::string path = PrinterPath("SER001", 0x0101);
  ScopedHandle viaBulk(UsbOpenBulk3(nullptr, path.c_str()));
  ScopedHandle viaCont(UsbOpenCont3(path.c_str()));
  ScopedHandle viaIndex(UsbOpenCont(0));
  for (const ScopedHandle* h : {&viaBulk, &viaCont, &viaIndex}) {
    ASSERT_TRUE(h->valid());
    char id[256] = {};
    uint32_t n = 0;
    EXPECT_NE(UsbDeviceIoControl(h->get(), 0, nullptr, 0, id, sizeof id, &n), 0);
    EXPECT_EQ(std::string(id, n), DeviceIdAnswerFor("MFG:Q;MDL:R85;"));
  }
  auto records = printer->ioControls();
  ASSERT_EQ(records.size(), 3u);
  for (const auto& r : records) {
    EXPECT_EQ(r.endpoint, sim::wire::kControl);
    EXPECT_EQ(r.outMax, 256u);
  }
  // The device path is compared without case, as the original platform does.
  std::string upper = path;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ScopedHandle viaUpper(UsbOpenCont3(upper.c_str()));
  EXPECT_TRUE(viaUpper.valid());
  // A null path and a path that names no device both fail.
  EXPECT_EQ(UsbOpenCont3(nullptr), QX_INVALID_HANDLE);
  EXPECT_EQ(UsbOpenCont3(PrinterPath("SER009", 0x0101).c_str()), QX_INVALID_HANDLE);
}

// UsbOpenBulk2 writes the path before it tries the open, so an unknown pipe or a failed open still
// leaves the path. UsbOpenCont2 writes the path only when the open succeeds and otherwise leaves
// an empty string.
TEST_F(QorvaneTest, OpenBulk2CopiesThePathBeforeTheOpenAndOpenCont2OnlyAfterIt) {
  auto printer = AddPrinter("SER001", 0x0101);
  const std::string path = PrinterPath("SER001", 0x0101);
  char out[QX_USB_PATH_BUFFER];

  std::strcpy(out, kUntouched);
  ScopedHandle bulk(UsbOpenBulk2("PIPE01", 0, out));
  EXPECT_TRUE(bulk.valid());
  EXPECT_EQ(out, path);

  std::strcpy(out, kUntouched);
  EXPECT_EQ(UsbOpenBulk2("PIPE07", 0, out), QX_INVALID_HANDLE);
  EXPECT_EQ(out, path);

  printer->InjectFault({sim::FaultKind::FailedOpen, sim::kOnOpen});
  std::strcpy(out, kUntouched);
  EXPECT_EQ(UsbOpenBulk2("PIPE01", 0, out), QX_INVALID_HANDLE);
  EXPECT_EQ(out, path);
  std::strcpy(out, kUntouched);
  EXPECT_EQ(UsbOpenCont2(0, out), QX_INVALID_HANDLE);
  EXPECT_STREQ(out, "");
  printer->ClearFaults();

  std::strcpy(out, kUntouched);
  ScopedHandle cont(UsbOpenCont2(0, out));
  EXPECT_TRUE(cont.valid());
  EXPECT_EQ(out, path);

  // The unary + turns each captureless lambda into a plain function pointer, so both elements of
  // the list have one type.
  for (auto open : {+[](char* p) { return UsbOpenCont2(1, p); }, +[](char* p) { return UsbOpenBulk2("PIPE01", 1, p); }}) {
    std::strcpy(out, kUntouched);
    EXPECT_EQ(open(out), QX_INVALID_HANDLE);
    EXPECT_STREQ(out, "");
  }
  // A null path buffer is accepted, and the open still succeeds.
  ScopedHandle noBuffer(UsbOpenBulk2("PIPE02", 0, nullptr));
  EXPECT_TRUE(noBuffer.valid());
}

// A long serial gives a device path of a chosen length.
std::string SerialForPathLength(size_t pathLength) {
  // base is the path length when the serial is empty, so a serial of pathLength - base characters
  // gives a path exactly pathLength long.
  const size_t base = PrinterPath("", 0x0101).size();
  return std::string(pathLength - base, 'S');
}

// The first path is 248 characters, which with "\PIPE01" makes 255. The second makes 256 and is
// refused both by path and by index without reaching the device, while its 249-character control
// path alone still opens.
TEST_F(QorvaneTest, PathAndPipeMustFitInTwoHundredFiftyFiveCharacters) {
  const size_t pipeSuffix = std::string("\\PIPE01").size();
  auto fits = AddPrinter(SerialForPathLength(255 - pipeSuffix), 0x0101);
  auto tooLong = AddPrinter(SerialForPathLength(256 - pipeSuffix), 0x0101);
  ASSERT_TRUE(fits && tooLong);
  ScopedHandle open(UsbOpenBulk3("PIPE01", fits->devicePath().c_str()));
  EXPECT_TRUE(open.valid());
  ScopedHandle byIndex(UsbOpenBulk("PIPE01", 0));
  EXPECT_TRUE(byIndex.valid());
  EXPECT_EQ(UsbOpenBulk3("PIPE01", tooLong->devicePath().c_str()), QX_INVALID_HANDLE);
  EXPECT_EQ(UsbOpenBulk("PIPE01", 1), QX_INVALID_HANDLE);
  EXPECT_EQ(fits->openCount(), 2u);
  EXPECT_EQ(tooLong->openCount(), 0u);
  // Its control channel still fits.
  ScopedHandle control(UsbOpenCont(1));
  EXPECT_TRUE(control.valid());
}

// When the path does not fit the buffer, the hardware ID is still reported, the path buffer is
// left alone, every open fails without reaching the device, and UsbOpenBulk2 empties its buffer.
TEST_F(QorvaneTest, PathThatDoesNotFitItsBufferIsNeitherCopiedNorOpened) {
  auto printer = AddPrinter(SerialForPathLength(256), 0x0101);
  ASSERT_TRUE(printer);
  char path[QX_USB_PATH_BUFFER];
  std::strcpy(path, kUntouched);
  char hw[QX_USB_PATH_BUFFER] = {};
  EXPECT_EQ(UsbGetDeviceInfo(0, hw, path), 1);
  EXPECT_STREQ(hw, "USB\\VID_7F3E&PID_0101&REV_0100");
  EXPECT_STREQ(path, kUntouched);
  EXPECT_EQ(UsbOpenCont(0), QX_INVALID_HANDLE);
  EXPECT_EQ(UsbOpenCont3(printer->devicePath().c_str()), QX_INVALID_HANDLE);
  std::strcpy(path, kUntouched);
  EXPECT_EQ(UsbOpenBulk2("PIPE01", 0, path), QX_INVALID_HANDLE);
  EXPECT_STREQ(path, "");
  EXPECT_EQ(printer->openCount(), 0u);
}

// The return value is ignored; only the code the device recorded is checked. Codes outside 1 to 3,
// including 5 and -1, take the same code as 0.
TEST_F(QorvaneTest, ControlCodesMapToTheDriversCodes) {
  auto printer = AddPrinter("SER001", 0x0101);
  ScopedHandle control(UsbOpenCont(0));
  ASSERT_TRUE(control.valid());
  const struct {
    int32_t code;
    uint32_t controlCode;
  } cases[] = {{0, 0x22000C}, {5, 0x22000C}, {-1, 0x22000C}, {1, 0x220010}, {2, 0x220014}, {3, 0x220018}};
  for (const auto& c : cases) {
    printer->ClearRecord();
    uint8_t out[8];
    uint32_t n = 0;
    UsbDeviceIoControl(control.get(), c.code, nullptr, 0, out, sizeof out, &n);
    auto records = printer->ioControls();
    ASSERT_EQ(records.size(), 1u) << c.code;
    EXPECT_EQ(records[0].code, c.controlCode) << c.code;
  }
}

// Code 4 fails before reaching the device unless the input is non-null and exactly 4 bytes long.
// When it is sent, byte 1 reaches the device as 0x00 while the caller's array keeps 0xBB, so the
// pad byte is cleared in a copy.
TEST_F(QorvaneTest, CodeFourTakesExactlyFourBytesAndClearsThePadByte) {
  auto family = AddScriptedPrinter("SER001", 0x0101);
  auto printer = Function("SER001");
  family->AnswerIoControl(0x22001C, {0x01});
  ScopedHandle control(UsbOpenCont(0));
  ASSERT_TRUE(control.valid());
  uint8_t in[4] = {0xAA, 0xBB, 0xCC, 0xDD};
  uint8_t out[4] = {};
  uint32_t n = 0;
  EXPECT_EQ(UsbDeviceIoControl(control.get(), 4, in, 3, out, sizeof out, &n), 0);
  EXPECT_EQ(UsbDeviceIoControl(control.get(), 4, nullptr, 4, out, sizeof out, &n), 0);
  EXPECT_EQ(UsbDeviceIoControl(control.get(), 4, in, 5, out, sizeof out, &n), 0);
  EXPECT_TRUE(printer->ioControls().empty());

  EXPECT_NE(UsbDeviceIoControl(control.get(), 4, in, 4, out, sizeof out, &n), 0);
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(out[0], 0x01);
  auto records = printer->ioControls();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].code, 0x22001Cu);
  EXPECT_THAT(records[0].input, ElementsAre(0xAA, 0x00, 0xCC, 0xDD));
  EXPECT_THAT(in, ElementsAre(0xAA, 0xBB, 0xCC, 0xDD));
}

// A control request the device fails returns 0 and resets the count from 99 to 0. An invalid
// handle also returns 0.
TEST_F(QorvaneTest, FailedControlIsReportedAsZero) {
  auto family = AddScriptedPrinter("SER001", 0x0101);
  family->FailIoControl(0x22000C);
  ScopedHandle control(UsbOpenCont(0));
  char id[256];
  uint32_t n = 99;
  EXPECT_EQ(UsbDeviceIoControl(control.get(), 0, nullptr, 0, id, sizeof id, &n), 0);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(UsbDeviceIoControl(QX_INVALID_HANDLE, 0, nullptr, 0, id, sizeof id, &n), 0);
}

}  // namespace
}  // namespace qx::testing
