// The daemon's config file and flags.
#include "sim/daemon_config.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/testing/isolated_env.h"
#include "sim/echo_family.h"
#include "sim/family_catalog.h"

namespace qx::sim {
namespace {

// Covers a comment line, a blank line, leading blanks and a tab, lower-case hex, a driver= option,
// and a device whose two function lines make it composite.
TEST(DaemonConfigTest, ReadsDevicesAndTheirFunctions) {
  DaemonConfig config;
  std::string error;
  ASSERT_TRUE(ParseConfigLines({"# two printers, one with a sorter",
                                "socket /tmp/qx-sim-test.sock",
                                "",
                                "device 5A1234",
                                "  function echo 7F3E:0101 rev=0200 id=MFG:QX;MDL:QX4000D ;",
                                "device 7K3321 driver=qormant",
                                "function echo 7f3e:131",
                                "\tfunction echo 2C51:03E8 id=MDL:SORTER;"},
                               &config, &error))
      << error;
  EXPECT_EQ(config.socketPath, "/tmp/qx-sim-test.sock");
  ASSERT_EQ(config.devices.size(), 2u);
  const DeviceSpec& a = config.devices[0];
  EXPECT_EQ(a.serial, "5A1234");
  ASSERT_EQ(a.functions.size(), 1u);
  // Worked: "7F3E:0101" splits at the colon into vendor 0x7F3E and product 0x0101, and rev=0200
  // gives revision 0x0200.
  EXPECT_EQ(a.functions[0].vendorId, 0x7F3E);
  EXPECT_EQ(a.functions[0].productId, 0x0101);
  EXPECT_EQ(a.functions[0].revision, 0x0200);
  EXPECT_EQ(a.functions[0].deviceId, "MFG:QX;MDL:QX4000D ;");  // blanks inside the text stay
  EXPECT_NE(dynamic_cast<EchoFamily*>(a.functions[0].family.get()), nullptr);
  // A device line with no driver= gets the printer driver.
  EXPECT_EQ(a.driver, DeviceDriver::kPrinter);
  const DeviceSpec& b = config.devices[1];
  EXPECT_EQ(b.driver, DeviceDriver::kQormant);
  ASSERT_EQ(b.functions.size(), 2u);
  // "7f3e:131" reads with lower-case digits and only three of them, giving 0x0131; with no rev=
  // the revision is 0x0100, and with no id= the device ID stays empty.
  EXPECT_EQ(b.functions[0].productId, 0x0131);
  EXPECT_EQ(b.functions[0].revision, 0x0100);
  EXPECT_EQ(b.functions[0].deviceId, "");
  EXPECT_EQ(b.functions[1].vendorId, 0x2C51);
  EXPECT_EQ(b.functions[1].deviceId, "MDL:SORTER;");
}

TEST(DaemonConfigTest, NamesTheLineOfAMistake) {
  struct Case {
    std::vector<std::string> lines;
    std::string error;
  } cases[] = {
      {{"function echo 7F3E:0101"}, "line 1: function before any device"},
      {{"device 5A", "function laser 7F3E:0101"}, "line 2: unknown family \"laser\""},
      {{"device 5A", "function echo 7F3E"}, "line 2: expected <vid>:<pid> in hexadecimal, got \"7F3E\""},
      {{"device 5A", "function echo 7F3E:10000"}, "line 2: expected <vid>:<pid> in hexadecimal, got \"7F3E:10000\""},
      {{"device 5A", "function echo 7F3E:01G1"}, "line 2: expected <vid>:<pid> in hexadecimal, got \"7F3E:01G1\""},
      {{"device 5A", "function echo 7F3E:0101 rev=XY"}, "line 2: unexpected \"rev=XY\""},
      {{"device 5A", "function echo 7F3E:0101 colour=red"}, "line 2: unexpected \"colour=red\""},
      {{"", "device"}, "line 2: device needs a serial"},
      {{"device 5A driver=usb", "function echo 7F3E:0101"}, "line 1: unknown driver \"usb\" (printer or qormant)"},
      {{"socket"}, "line 1: socket needs a path"},
      // A blank ends the path: the rest is refused rather than a socket made at the path's first word.
      {{"socket /tmp/qx sim.sock"}, "line 1: unexpected \"sim.sock\""},
      {{"device 5A driver=qormant driver=printer", "function echo 7F3E:0101"}, "line 1: unexpected \"driver=printer\""},
      {{"device 5A 7F3E:0101"}, "line 1: unexpected \"7F3E:0101\""},
      {{"printer 5A"}, "line 1: unknown statement \"printer\""},
      {{"device 5A", "device 6B", "function echo 7F3E:0101"}, "device 5A has no function"},
  };
  // Each case gets a fresh config, so devices read in an earlier case cannot change the outcome of
  // a later one.
  for (const Case& k : cases) {
    DaemonConfig config;
    std::string error;
    EXPECT_FALSE(ParseConfigLines(k.lines, &config, &error));
    EXPECT_EQ(error, k.error);
  }
}

// The file uses CRLF line ends, which read like plain ones. The file's device comes first because
// --config is given before the two --device flags, which follow in their order. The socket flag is
// given before --config and still wins over the file's socket line.
TEST(DaemonConfigTest, FlagsAddDevicesAndTheSocketFlagWins) {
  qx::testing::TempFolder folder;
  const std::string file = folder.path() + "sim.conf";
  const std::string text = "socket /tmp/from-file.sock\r\ndevice 5A1234\r\nfunction echo 7F3E:0101\r\n";
  ASSERT_TRUE(plat::WriteWholeFile(file, text.data(), text.size()));

  DaemonConfig config;
  std::string error;
  ASSERT_TRUE(ParseDaemonArguments({"--socket", "/tmp/from-flag.sock", "--config", file, "--device",
                                    "6B0001 echo 7F3E:0102 id=MDL:QX470D;", "--device",
                                    "6B0002 driver=qormant echo 7F3E:2140"},
                                   &config, &error))
      << error;
  EXPECT_EQ(config.socketPath, "/tmp/from-flag.sock");
  ASSERT_EQ(config.devices.size(), 3u);
  EXPECT_EQ(config.devices[0].serial, "5A1234");
  EXPECT_EQ(config.devices[0].functions[0].productId, 0x0101);
  EXPECT_EQ(config.devices[1].serial, "6B0001");
  EXPECT_EQ(config.devices[1].functions[0].deviceId, "MDL:QX470D;");
  EXPECT_EQ(config.devices[1].driver, DeviceDriver::kPrinter);
  EXPECT_EQ(config.devices[2].driver, DeviceDriver::kQormant);
  EXPECT_EQ(config.devices[2].functions[0].productId, 0x2140);
  EXPECT_FALSE(config.help);

  // Each of these must fail with a message: a config file that is missing, a flag without its
  // value, an unknown flag, a --device with a serial only, an empty --device, and a driver= with
  // nothing after it.
  const std::vector<std::string> bad[] = {
      {"--config", folder.path() + "missing.conf"}, {"--socket"}, {"--verbose"}, {"--device", "5A1234"},
      {"--device", ""}, {"--device", "5A1234 driver= echo 7F3E:0101"}};
  for (const auto& args : bad) {
    DaemonConfig c;
    // error is shared across cases, so it is cleared first; otherwise a message left from an
    // earlier case would hide a failure that gave no message.
    error.clear();
    EXPECT_FALSE(ParseDaemonArguments(args, &c, &error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
  // --help on its own parses successfully and only sets help; printing the usage is left to the
  // caller.
  DaemonConfig help;
  ASSERT_TRUE(ParseDaemonArguments({"--help"}, &help, &error));
  EXPECT_TRUE(help.help);
}

// A device or an endless stream named by mistake is refused, not read until the memory is gone.
TEST(DaemonConfigTest, AConfigFileThatIsNoneIsRefused) {
  // The file's last line has no line end after it and must still be read. /dev/zero is refused at
  // the 1048576-byte size limit rather than read without end. A folder and a missing file both
  // give "cannot read".
  qx::testing::TempFolder folder;
  const std::string last = "function echo 7F3E:0101";  // no line end after the last line
  const std::string file = folder.path() + "sim.conf";
  const std::string text = "device 5A1234\n" + last;
  ASSERT_TRUE(plat::WriteWholeFile(file, text.data(), text.size()));
  const struct {
    std::string path;
    std::string error;  // empty: read
  } cases[] = {
      {file, ""},
      {"/dev/zero", "/dev/zero is no config file: it holds more than 1048576 bytes"},
      {folder.path(), "cannot read " + folder.path()},
      {folder.path() + "missing.conf", "cannot read " + folder.path() + "missing.conf"},
  };
  for (const auto& k : cases) {
    DaemonConfig config;
    std::string error;
    // The return value and the message must agree: true with an empty error, or false with exactly
    // the expected text.
    EXPECT_EQ(ParseDaemonArguments({"--config", k.path}, &config, &error), k.error.empty()) << k.path;
    EXPECT_EQ(error, k.error);
    if (k.error.empty()) {
      EXPECT_EQ(config.devices.size(), 1u);
    }
  }
}

// SocketPathProblem only reports a problem: the regular file that takes the path must still be
// there afterwards.
TEST(DaemonConfigTest, ASocketPathThatCannotBeListenedAtIsExplained) {
  qx::testing::TempFolder folder;
  const std::string file = folder.path() + "notes.txt";
  ASSERT_TRUE(plat::WriteWholeFile(file, "kept", 4));
  // Worked: the 120 's' characters plus ".sock" already make 125 bytes, more than the 107 allowed,
  // whatever the folder path adds.
  const std::string tooLong = folder.path() + std::string(120, 's') + ".sock";
  const struct {
    std::string path;
    std::optional<std::string> problem;
  } cases[] = {
      {folder.path() + "free.sock", std::nullopt},
      {file, "\"" + file + "\" is taken by something that is not a socket"},
      {folder.path(), "\"" + folder.path() + "\" is taken by something that is not a socket"},
      {tooLong, "socket path \"" + tooLong + "\" is too long (" + std::to_string(tooLong.size()) +
                    " bytes, at most 107)"},
  };
  for (const auto& k : cases) EXPECT_EQ(SocketPathProblem(k.path), k.problem) << k.path;
  EXPECT_TRUE(plat::FileExists(file));
}

// Each function is read both ways, as a config file line and as a --device flag; both must accept
// or refuse it alike, with the same reason behind a different prefix.
TEST(DaemonConfigTest, APrinterFamilyTakesOnlyItsOwnProductId) {
  struct Case {
    std::string function;
    std::string error;  // empty: taken
  } cases[] = {
      {"23 7F3E:2100", ""},
      {"23-2131 7F3E:2100", ""},
      {"r85-36 7F3E:2140", ""},
      {"41 7F3E:2300", ""},
      {"4k-156 7F3E:0151", ""},
      {"4k-182 7F3E:0180", ""},
      {"echo 7F3E:2100", ""},  // a plain device may stand anywhere
      {"23 7F3E:2140", "family \"23\" serves product id 2100, not 2140"},
      {"r85 7F3E:0101", "family \"r85\" serves product id 2140, not 0101"},
      {"4k-14 7F3E:2100", "family \"4k-14\" serves product id 0014, not 2100"},
      {"4k-183 7F3E:0151", "family \"4k-183\" serves product id 0180, not 0151"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.function);
    DaemonConfig file, flags;
    std::string fileError, flagError;
    EXPECT_EQ(ParseConfigLines({"device 5A1234", "function " + k.function}, &file, &fileError), k.error.empty());
    EXPECT_EQ(ParseDaemonArguments({"--device", "5A1234 " + k.function}, &flags, &flagError), k.error.empty());
    // Only the refused cases have messages to compare.
    if (k.error.empty()) continue;
    EXPECT_EQ(fileError, "line 2: " + k.error);
    EXPECT_EQ(flagError, "--device \"5A1234 " + k.function + "\": " + k.error);
  }
}

TEST(DaemonConfigTest, HelpNamesEveryFamilyAfterTheProductIdItServesAndTheLibrariesThatFindIt) {
  const std::string usage = DaemonUsage();
  // The line of each product id, up to its end.
  const auto lineOf = [&](const std::string& id) {
    // Searching for "\n  <id>  " matches an id only at the start of a line, so a product id inside
    // another line's text is not found. The line is returned without its newline, or empty when
    // the id is absent. Worked: the substring starts at at + 1 and runs up to the next '\n'.
    const size_t at = usage.find("\n  " + id + "  ");
    return at == std::string::npos ? std::string() : usage.substr(at + 1, usage.find('\n', at + 1) - at - 1);
  };
  EXPECT_EQ(lineOf("any"), "  any   Qorvane only      echo");
  EXPECT_EQ(lineOf("2140"), "  2140  Fendral, Pelvant  r85-35, r85-36, r85, r85-2140, r85-2141");
  EXPECT_EQ(lineOf("0151"), "  0151  Fendral           4k-151, 4k-156");
  EXPECT_EQ(lineOf("0180"), "  0180  Fendral           4k-180, 4k-181, 4k-182, 4k-183, 4k-184, 4k-185");
  EXPECT_EQ(lineOf("1000"), "  1000  Fendral           sorter");
  EXPECT_EQ(lineOf("0025"), "  0025  Fendral           16, 16-second");
  // Models of the 4k series that no model table names.
  EXPECT_EQ(lineOf("0016"), "  0016  Qorvane only      4k-16");
  EXPECT_EQ(lineOf("0017"), "  0017  Qorvane only      4k-17, 4k-18");
  // A name followed by a comma or by a line end sits in some family list, whether it comes last in
  // its line or not.
  for (const std::string& name : FamilyNames()) {
    EXPECT_TRUE(usage.find(" " + name + ",") != std::string::npos ||
                usage.find(" " + name + "\n") != std::string::npos)
        << name;
  }
}

}  // namespace
}  // namespace qx::sim
