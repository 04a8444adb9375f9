// The daemon's output folder for the pictures of what its printers print.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>

#include "platform/files.h"
#include "platform/testing/isolated_env.h"
#include "sim/daemon_config.h"
#include "sim/family23/family23.h"
#include "sim/family_catalog.h"
#include "sim/model16/family16.h"
#include "sim/model2600/family2600.h"
#include "sim/model52/family52.h"
#include "sim/oldest/family_oldest.h"
#include "sim/series4k/family4k.h"
#include "sim/sorter/family_sorter.h"

namespace qx::sim {
namespace {

// The folder a printer writes its pictures into; nothing for a family not known here to take prints.
std::optional<std::string> PictureFolderOf(const std::shared_ptr<Family>& family) {
  // Each family keeps its folder in a differently shaped place: in its config, in its state, or in
  // the print part of its state. The casts are tried in turn, and the first one that matches gives
  // the answer.
  if (auto p = std::dynamic_pointer_cast<Family23>(family)) return p->config().printOutputFolder;
  if (auto p = std::dynamic_pointer_cast<Family16>(family)) return p->state().printOutputFolder;
  if (auto p = std::dynamic_pointer_cast<Family4k>(family)) return p->state().print.printOutputFolder;
  if (auto p = std::dynamic_pointer_cast<Family2600>(family)) return p->state().printOutputFolder;
  if (auto p = std::dynamic_pointer_cast<Family52>(family)) return p->state().printOutputFolder;
  if (auto p = std::dynamic_pointer_cast<FamilyOldest>(family)) return p->state().printOutputFolder;
  // Echo, the sorter, and any family not cast above give no folder.
  return std::nullopt;
}

// The output folder of each function that takes prints, in order.
std::vector<std::string> OutputFolders(const DaemonConfig& config) {
  // Only functions whose family PictureFolderOf knows to take prints add an entry, so an echo
  // function adds nothing and the folder list can be shorter than the function list.
  std::vector<std::string> folders;
  for (const DeviceSpec& device : config.devices) {
    for (const FunctionSpec& function : device.functions) {
      if (auto folder = PictureFolderOf(function.family)) folders.push_back(*folder);
    }
  }
  return folders;
}

class DaemonPrintOutputTest : public ::testing::Test {
 protected:
  // Every call writes the same sim.conf in the temporary folder, overwriting any earlier one, and
  // returns its path.
  std::string WriteConfig(const std::string& text) {
    const std::string path = folder_.path() + "sim.conf";
    EXPECT_TRUE(plat::WriteWholeFile(path, text.data(), text.size()));
    return path;
  }
  // folder_ must be declared before the three folder fields: their initializers call MadeFolder,
  // which uses folder_, and members are initialized in the order they are declared.
  qx::testing::TempFolder folder_;
  // Output folders that exist, one with a blank in its name.
  const std::string prints_ = MadeFolder("qx prints");
  const std::string fromFile_ = MadeFolder("from-file");
  const std::string fromFlag_ = MadeFolder("from-flag");

 private:
  std::string MadeFolder(const std::string& name) {
    const std::string path = folder_.path() + name;
    EXPECT_TRUE(plat::MakeSureDirectoryPathExists(path + "/"));
    return path;
  }
};

// The output line has two blanks before the folder and one after it, yet the folder read equals
// prints_ exactly, with the blank inside "qx prints" kept. The statement comes between the devices
// and still reaches the r85 of the later device, so there are two folders; the echo function adds
// none.
TEST_F(DaemonPrintOutputTest, OutputStatementReachesEveryPrinterOfTheFile) {
  // The statement may stand anywhere: it is for every printer that takes prints.
  const std::string file = WriteConfig(
      "device 5A1234\nfunction 23-2131 7F3E:2100\n"
      "output  " + prints_ + " \n"
      "device 5B5678\nfunction echo 7F3E:0102\nfunction r85 7F3E:2140\n");
  DaemonConfig config;
  std::string error;
  ASSERT_TRUE(ParseDaemonArguments({"--config", file}, &config, &error)) << error;
  EXPECT_EQ(config.printOutputFolder, prints_);
  EXPECT_EQ(OutputFolders(config), (std::vector<std::string>{prints_, prints_}));
}

// A device of every family the daemon serves, each at its own ids.
TEST_F(DaemonPrintOutputTest, EveryFamilyThatTakesPrintsGetsTheFolder) {
  // Echo and the sorter are the only families expected to take no prints.
  const std::set<std::string> takeNoPrints = {"echo", kSorterFamilyName};
  const std::vector<std::string> names = FamilyNames();
  std::vector<std::string> args = {"--output", prints_};
  for (size_t i = 0; i < names.size(); ++i) {
    char ids[16];
    // Worked: each device uses its family's search vendor id and the product id that family
    // serves; a family with no fixed product id, such as echo, gets 0101.
    std::snprintf(ids, sizeof ids, "%04X:%04X", FamilySearchVendorId(names[i]),
                  FamilyProductId(names[i]).value_or(0x0101));
    args.insert(args.end(), {"--device", "D" + std::to_string(i) + " " + names[i] + " " + ids});
  }
  DaemonConfig config;
  std::string error;
  ASSERT_TRUE(ParseDaemonArguments(args, &config, &error)) << error;
  ASSERT_EQ(config.devices.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const std::optional<std::string> folder = PictureFolderOf(config.devices[i].functions.at(0).family);
    // A family outside takeNoPrints must get prints_; a nullopt there means PictureFolderOf does
    // not know the family, which the message says.
    if (takeNoPrints.contains(names[i])) {
      EXPECT_EQ(folder, std::nullopt) << names[i];
    } else {
      EXPECT_EQ(folder, prints_) << names[i] << (folder ? "" : ": a family this test does not know");
    }
  }
}

// The --output flag comes before --config and still wins over the file's output line; it also
// reaches the family 41 device, which was given by a flag.
TEST_F(DaemonPrintOutputTest, OutputFlagWinsOverTheFileAndCoversFlagDevices) {
  const std::string file = WriteConfig("output " + fromFile_ + "\ndevice 5A1234\nfunction 23 7F3E:2100\n");
  DaemonConfig config;
  std::string error;
  ASSERT_TRUE(ParseDaemonArguments({"--output", fromFlag_, "--config", file, "--device", "7K3321 41 7F3E:2300"},
                                   &config, &error))
      << error;
  EXPECT_EQ(OutputFolders(config), (std::vector<std::string>{fromFlag_, fromFlag_}));
}

TEST_F(DaemonPrintOutputTest, NoOutputMeansNoPictures) {
  DaemonConfig config;
  std::string error;
  ASSERT_TRUE(ParseDaemonArguments({"--device", "5A1234 23 7F3E:2100"}, &config, &error)) << error;
  // With no output given, a printer still gets an entry, and that entry is the empty folder, which
  // means no pictures.
  EXPECT_EQ(OutputFolders(config), (std::vector<std::string>{""}));
}

TEST_F(DaemonPrintOutputTest, OutputWithoutAFolderIsAnError) {
  DaemonConfig config;
  std::string error;
  EXPECT_FALSE(ParseConfigLines({"device 5A1234", "output", "function 23 7F3E:2100"}, &config, &error));
  EXPECT_EQ(error, "line 2: output needs a folder");
  // A flag whose value is empty is refused the same way as one with no value, and this holds for
  // --socket too.
  const std::vector<std::string> flags[] = {{"--output"}, {"--output", ""}, {"--socket", ""}};
  for (const auto& args : flags) {
    error.clear();
    EXPECT_FALSE(ParseDaemonArguments(args, &config, &error));
    EXPECT_EQ(error, args[0] + " needs a value");
  }
}

// A folder that is not there would take no picture: the daemon does not start with it.
TEST_F(DaemonPrintOutputTest, AnOutputFolderThatCannotTakePicturesIsRefused) {
  // The three cases are a folder that is missing, a regular file given as the folder, and a
  // missing folder named by a config file's output line.
  const std::string file = folder_.path() + "a-file";
  ASSERT_TRUE(plat::WriteWholeFile(file, "x", 1));
  const std::string missing = folder_.path() + "missing";
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--output", missing, "--device", "5A1234 23 7F3E:2100"}, "output folder \"" + missing + "\" does not exist"},
      {{"--output", file}, "output \"" + file + "\" is not a folder"},
      {{"--config", WriteConfig("output " + missing + "\ndevice 5A1234\nfunction 23 7F3E:2100\n")},
       "output folder \"" + missing + "\" does not exist"},
  };
  for (const Case& k : cases) {
    DaemonConfig config;
    std::string error;
    EXPECT_FALSE(ParseDaemonArguments(k.args, &config, &error)) << k.args[1];
    EXPECT_EQ(error, k.error);
  }
  // The flag wins over the file's folder, which then need not exist.
  DaemonConfig config;
  std::string error;
  // sim.conf here is the file WriteConfig last wrote in the cases above, whose output folder does
  // not exist; the --output flag wins over it, so the read succeeds.
  EXPECT_TRUE(ParseDaemonArguments({"--config", folder_.path() + "sim.conf", "--output", prints_}, &config, &error))
      << error;
}

}  // namespace
}  // namespace qx::sim
