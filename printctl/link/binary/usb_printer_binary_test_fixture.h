// Tests of a binary command set (models 2600 and 52) against a scripted printer: the library is attached
// and the printer registered as a search would. Direct operations run on `link`, opened on pipes 1 and 2
// by Open(); the self-contained ones open links of their own. The case tables of the command frames run
// through ExpectDirectCases and ExpectOwnLinkCases.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "profile/build_exports.h"
#include "link/link_test_fixture.h"
#include "link/binary/usb_printer_binary.h"
#include "link/usb_printer_ctrl_base_mtx.h"

namespace qx::testing {

// A direct query: the frame it must send, the reply the printer gives, and whether the caller got what
// it must (`got` shows what it did get).
template <class Printer>
struct DirectCase {
  const char* name;
  std::vector<uint8_t> frame;
  std::vector<uint8_t> reply;
  std::function<bool(Printer&, printctl::CUSBPrinterCtrlBaseMtx*, std::string*)> run;
};

// A self-contained operation: the frame, the reply (none when empty), whether the caller got what it must.
template <class Printer>
struct OwnLinkCase {
  const char* name;
  std::vector<uint8_t> frame;
  std::vector<uint8_t> reply;
  std::function<bool(Printer&, const QXDIDinfo*)> run;
};

// A job state and error, whether the job has ended by them, and the code of its end.
struct JobEndCase {
  int32_t state, jobError;
  bool ended;
  int32_t code;
};

// Each case through a model's `JobStatusToErrorCode`.
inline void ExpectJobEnds(bool (*toCode)(const printctl::PrinterJobStatus&, int32_t*),
                          const std::vector<JobEndCase>& cases) {
  for (const JobEndCase& c : cases) {
    SCOPED_TRACE(c.state);
    int32_t code = -1;
    EXPECT_EQ(c.ended, toCode({c.state, 0, c.jobError}, &code));
    EXPECT_EQ(c.code, code);
  }
}

// A serial-number buffer's length, whether the read succeeds, and the buffer's first `length` bytes.
struct SerialNumberCase {
  int32_t length;
  bool ok;
  std::string expected;
};

template <class Printer>
class BinaryPrinterLinkTest : public AttachedLinkTest {
 protected:
  using Bytes = std::vector<uint8_t>;

  BinaryPrinterLinkTest(const char* serial, uint16_t productId, int16_t printerId)
      : serial_(serial), productId_(productId), printerId_(printerId) {}

  void SetUp() override {
    AttachedLinkTest::SetUp();
    QXUXInit();
    family = std::make_shared<sim::ScriptedFamily>();
    auto function = AddPrinter(serial_, productId_, family);
    ASSERT_TRUE(function);
    usbNo = printctl::RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str());
    ASSERT_GE(usbNo, 0);
    device = function;
    id.usbNo = static_cast<int16_t>(usbNo);
    id.printerID = printerId_;
  }

  void TearDown() override {
    link.reset();
    AttachedLinkTest::TearDown();
  }

  void Open() {
    link = std::make_unique<printctl::CUSBPrinterCtrlBaseMtx>(static_cast<int16_t>(usbNo));
    ASSERT_TRUE(link->SetPipes(1, 2));
    ASSERT_TRUE(link->OpenBulk(printctl::g_interfaceName.load()));
  }

  // `head`, then `length` bytes in all, the rest `fill`.
  static Bytes Reply(std::initializer_list<uint8_t> head, size_t length, uint8_t fill = 0) {
    Bytes reply(head);
    reply.resize(length, fill);
    return reply;
  }
  // An item-query reply of `length` bytes whose values (from byte 4) are `values`.
  static Bytes ItemReply(std::initializer_list<uint8_t> values, size_t length) {
    Bytes reply{0xE4, 0x47, 0x44, 0x30};
    reply.insert(reply.end(), values);
    reply.resize(length, 0);
    return reply;
  }

  std::vector<Bytes> Sent() const { return device->bulkOutTransfers(); }

  // Each case sends its one frame on the link Open() gave and takes its values from the reply.
  void ExpectDirectCases(const std::vector<DirectCase<Printer>>& cases) {
    Open();
    for (const DirectCase<Printer>& c : cases) {
      SCOPED_TRACE(c.name);
      device->ClearRecord();
      family->AnswerNextWrite(c.reply);
      std::string got;
      EXPECT_TRUE(c.run(printer, link.get(), &got)) << got << " error " << printer.GetLastError();
      ASSERT_EQ(1u, Sent().size());
      EXPECT_EQ(c.frame, Sent()[0]);
    }
  }

  // Each case sends its one frame over a link of its own.
  void ExpectOwnLinkCases(const std::vector<OwnLinkCase<Printer>>& cases) {
    for (const OwnLinkCase<Printer>& c : cases) {
      SCOPED_TRACE(c.name);
      device->ClearRecord();
      if (!c.reply.empty()) family->AnswerNextWrite(c.reply);
      EXPECT_TRUE(c.run(printer, &id)) << printer.GetLastError();
      ASSERT_EQ(1u, Sent().size());
      EXPECT_EQ(c.frame, Sent()[0]);
    }
  }

  // Each case reads the serial number into a buffer of its length, answered by `reply` when it
  // succeeds; the byte after the buffer stays, and a refused length sends nothing and gives 201.
  void ExpectSerialNumberCases(const Bytes& reply, const std::vector<SerialNumberCase>& cases) {
    Open();
    for (const SerialNumberCase& c : cases) {
      SCOPED_TRACE(c.length);
      device->ClearRecord();
      if (c.ok) family->AnswerNextWrite(reply);
      char buffer[16];
      std::memset(buffer, '#', sizeof buffer);
      EXPECT_EQ(c.ok, printer.Get_iSerialNumber(link.get(), buffer, c.length));
      const size_t n = c.length > 0 ? static_cast<size_t>(c.length) : 0;
      EXPECT_EQ(c.expected, std::string(buffer, n));
      EXPECT_EQ('#', buffer[n]);
      if (!c.ok) {
        EXPECT_EQ(201, printer.GetLastError());
        EXPECT_TRUE(Sent().empty());
      }
    }
  }

  std::shared_ptr<sim::ScriptedFamily> family;
  std::shared_ptr<sim::DeviceFunction> device;
  int32_t usbNo = -1;
  QXDIDinfo id{};
  std::unique_ptr<printctl::CUSBPrinterCtrlBaseMtx> link;
  Printer printer;

 private:
  const char* serial_;
  uint16_t productId_;
  int16_t printerId_;
};

}  // namespace qx::testing
