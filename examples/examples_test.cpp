// The example programs as a new user runs them, against a simulator in the test's process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "sim/family23/family23.h"
#include "sim/family23/family23_catalog.h"
#include "sim/testing/sim_fixture.h"

namespace qx::testing {
namespace {

struct ExampleRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

// Runs an example with `args` (and `env` assignments before it), as the shell would; `name` is one of
// the built examples, or a program's full path.
ExampleRun RunExample(const std::string& name, const std::string& args, const std::string& env = {}) {
  const std::string program = name.starts_with("/") ? name : QX_EXAMPLES_BIN "/" + name;
  const std::string command = env + " " + program + " " + args + " 2>&1";
  ExampleRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class ExamplesTest : public SimulatorTest {
 protected:
  std::shared_ptr<sim::Family23> AddPrinter23(const std::string& serial, const std::string& line = "23") {
    auto family = sim::MakeFamily23(line);
    EXPECT_NE(simulator().AddDevice({serial, {sim::MakeFunctionSpec23(family)}}), nullptr);
    return family;
  }
};

// A printer answers only its own commands: the plain device is exchanged with, the printer is not
// sent a transfer it would never answer.
TEST_F(ExamplesTest, UsbDeviceListExchangesOnlyWithThePlainDevices) {
  AddPrinter23("5C2100");
  AddPrinter("5A1234", 0x0101, nullptr, "MFG:QX;MDL:QX-DEMO-1;");
  const ExampleRun run = RunExample("usb_device_list", "", "QX_USB_TRANSFER_TIMEOUT_MS=30000");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("2 device interface(s)"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("MDL:QX-DEMO-1;"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[1]: sent 14 byte(s) on PIPE01, read back 14 on PIPE02: \"hello, printer\""),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("[0]: a printer"), std::string::npos) << run.output;
  EXPECT_TRUE(Function("5C2100")->bulkOutTransfers().empty());
  EXPECT_EQ(Function("5A1234")->bulkOutTransfers().size(), 1u);
}

TEST_F(ExamplesTest, WithNoSimulatorAtThePathTheExamplesSaySo) {
  const std::string silent = socketPath() + ".none";
  for (const char* example : {"usb_device_list", "print_picture"}) {
    SCOPED_TRACE(example);
    const ExampleRun run = RunExample(example, "", "QX_USB_SIM='" + silent + "'");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("no simulator answers at " + silent), std::string::npos) << run.output;
  }
  // A simulator that answers but serves nothing is no such case.
  const ExampleRun run = RunExample("usb_device_list", "");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output.find("no simulator answers"), std::string::npos) << run.output;
}

TEST_F(ExamplesTest, PrintPictureHasUsageText) {
  const ExampleRun help = RunExample("print_picture", "--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("usage: print_picture [--pelvant] [--printer N] [picture.bmp]"), std::string::npos)
      << help.output;
  const ExampleRun bad = RunExample("print_picture", "--printer x");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.output.find("usage:"), std::string::npos) << bad.output;
}

TEST_F(ExamplesTest, PrintPictureListsThePrintersAndPrintsOnTheOneChosen) {
  auto first = AddPrinter23("5C0001");
  auto second = AddPrinter23("5C0002");
  const ExampleRun run = RunExample("print_picture", "--printer 2");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("2 printer(s):"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("  1: slot 0, printer id 2100, serial 5C0001"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("  2: slot 1, printer id 2100, serial 5C0002"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("print ended: result 0 (no error)"), std::string::npos) << run.output;
  EXPECT_EQ(first->record().receivedPrints, 0u);
  EXPECT_EQ(second->record().receivedPrints, 1u);

  const ExampleRun none = RunExample("print_picture", "--printer 3");
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.output.find("there is no printer 3: 2 found"), std::string::npos) << none.output;
  EXPECT_EQ(second->record().receivedPrints, 1u);
}

// While another program's job keeps the printer from answering, the search lists it with printer id 0:
// the program searches again rather than send to id 0, and prints once the printer answers.
TEST_F(ExamplesTest, PrintPictureSearchesAgainWhileThePrinterIsBusy) {
  auto printer = AddPrinter23("5C0003");
  printer->SetBusy(true);
  std::thread freed([printer] {
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    printer->SetBusy(false);
  });
  const ExampleRun run = RunExample("print_picture", "");
  freed.join();
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("printer 1 is busy with another program's job; searching again"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("  1: slot 0, printer id 2100, serial 5C0003\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("print ended: result 0 (no error)"), std::string::npos) << run.output;
  EXPECT_EQ(printer->record().receivedPrints, 1u);
}

// The second library serves the R85 family; the program takes it from beside itself.
TEST_F(ExamplesTest, PrintPictureThroughPelvantPrintsOnAnR85Printer) {
  auto printer = AddPrinter23("5C0085", "r85");
  const ExampleRun run = RunExample("print_picture", "--pelvant");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("printing through Pelvant"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("printer(s):\n  1: slot 0, "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("print ended: result 0 (no error)"), std::string::npos) << run.output;
  EXPECT_EQ(printer->record().receivedPrints, 1u);
}

// Not through the search path: a copy of the program elsewhere does not find the library, even on
// the loader's path.
TEST_F(ExamplesTest, PrintPictureTakesPelvantOnlyFromBesideItself) {
  TempFolder elsewhere;
  const std::string copy = elsewhere.path() + "print_picture";
  std::filesystem::copy_file(QX_EXAMPLES_BIN "/print_picture", copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  AddPrinter23("5C0085", "r85");
  const ExampleRun run = RunExample(copy, "--pelvant", "LD_LIBRARY_PATH=" QX_EXAMPLES_BIN);
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("cannot load " + elsewhere.path() + "libpelvant.so.1"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("printer(s):"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace qx::testing
