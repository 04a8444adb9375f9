// The daemon's output folder for the pictures of what its printers print.
#include <gtest/gtest.h>

#include "daemon_config.h"
#include "family23.h"
#include "platform/files.h"
#include "platform/testing/isolated_env.h"

namespace qx::sim {
namespace {

// The output folder of each function that takes prints, in order.
std::vector<std::string> OutputFolders(const DaemonConfig& config) {
  std::vector<std::string> folders;
  for (const DeviceSpec& device : config.devices) {
    for (const FunctionSpec& function : device.functions) {
      if (auto printer = std::dynamic_pointer_cast<Family23>(function.family)) {
        folders.push_back(printer->config().printOutputFolder);
      }
    }
  }
  return folders;
}

class DaemonPrintOutputTest : public ::testing::Test {
 protected:
  std::string WriteConfig(const std::string& text) {
    const std::string path = folder_.path() + "sim.conf";
    EXPECT_TRUE(plat::WriteWholeFile(path, text.data(), text.size()));
    return path;
  }
  qx::testing::TempFolder folder_;
};

TEST_F(DaemonPrintOutputTest, OutputStatementReachesEveryPrinterOfTheFile) {
  // The statement may stand anywhere: it is for every printer that takes prints.
  const std::string file = WriteConfig(
      "device 5A1234\nfunction 23-2131 7F3E:0101\n"
      "output  /tmp/qx prints \n"
      "device 5B5678\nfunction echo 7F3E:0102\nfunction r85 7F3E:0103\n");
  DaemonConfig config;
  std::string error;
  ASSERT_TRUE(ParseDaemonArguments({"--config", file}, &config, &error)) << error;
  EXPECT_EQ(config.printOutputFolder, "/tmp/qx prints");
  EXPECT_EQ(OutputFolders(config), (std::vector<std::string>{"/tmp/qx prints", "/tmp/qx prints"}));
}

TEST_F(DaemonPrintOutputTest, OutputFlagWinsOverTheFileAndCoversFlagDevices) {
  const std::string file = WriteConfig("output /tmp/from-file\ndevice 5A1234\nfunction 23 7F3E:0101\n");
  DaemonConfig config;
  std::string error;
  ASSERT_TRUE(ParseDaemonArguments({"--output", "/tmp/from-flag", "--config", file, "--device", "7K3321 41 7F3E:0104"},
                                   &config, &error))
      << error;
  EXPECT_EQ(OutputFolders(config), (std::vector<std::string>{"/tmp/from-flag", "/tmp/from-flag"}));
}

TEST_F(DaemonPrintOutputTest, NoOutputMeansNoPictures) {
  DaemonConfig config;
  std::string error;
  ASSERT_TRUE(ParseDaemonArguments({"--device", "5A1234 23 7F3E:0101"}, &config, &error)) << error;
  EXPECT_EQ(OutputFolders(config), (std::vector<std::string>{""}));
}

TEST_F(DaemonPrintOutputTest, OutputWithoutAFolderIsAnError) {
  DaemonConfig config;
  std::string error;
  EXPECT_FALSE(ParseConfigLines({"device 5A1234", "output", "function 23 7F3E:0101"}, &config, &error));
  EXPECT_EQ(error, "line 2: output needs a folder");
  error.clear();
  EXPECT_FALSE(ParseDaemonArguments({"--output"}, &config, &error));
  EXPECT_EQ(error, "--output needs a value");
}

}  // namespace
}  // namespace qx::sim
