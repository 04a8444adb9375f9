// The qx-printer-sim daemon as a process of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/files.h"
#include "platform/testing/child_process.h"
#include "platform/testing/isolated_env.h"
#include "sim/wire_test_client.h"

namespace qx::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// In the child: its output to the file of the first argument (its errors to "<file>.err"), becomes the daemon with the others.
QX_CHILD_BODY(BecomesTheDaemon) {
  // Exit code 126 means the output could not be redirected, and 127 that execv returned. args[0]
  // is the output file, and the rest follow the program name as the daemon's own arguments.
  if (args.empty() || !std::freopen(args[0].c_str(), "w", stdout)) return 126;
  if (!std::freopen((args[0] + ".err").c_str(), "w", stderr)) return 126;
  // argv[0] is the program name, and the list ends with a null entry as execv requires.
  std::vector<char*> argv = {const_cast<char*>("qx-printer-sim")};
  for (size_t i = 1; i < args.size(); ++i) argv.push_back(const_cast<char*>(args[i].c_str()));
  argv.push_back(nullptr);
  ::execv(QX_PRINTER_SIM_PATH, argv.data());
  return 127;
}

// In the child: becomes the daemon with the arguments, its output going to a pipe nobody reads.
QX_CHILD_BODY(BecomesTheDaemonThatNobodyHears) {
  // After dup2, both pipe ends are closed, so stdout is the write end of a pipe with no reader
  // left, and every write the daemon makes there fails.
  int ends[2];
  if (::pipe(ends) != 0 || ::dup2(ends[1], STDOUT_FILENO) < 0) return 126;
  ::close(ends[0]);
  ::close(ends[1]);
  std::vector<char*> argv = {const_cast<char*>("qx-printer-sim")};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(QX_PRINTER_SIM_PATH, argv.data());
  return 127;
}

// Runs the daemon with `args`, its output going to `outputFile`.
std::unique_ptr<ChildProcess> StartDaemon(const std::vector<std::string>& args, const std::string& outputFile) {
  // The output file goes first and the daemon's arguments follow, in the order BecomesTheDaemon
  // reads them.
  std::vector<ChildArg> childArgs = {outputFile};
  childArgs.insert(childArgs.end(), args.begin(), args.end());
  return std::make_unique<ChildProcess>("BecomesTheDaemon", childArgs);
}

// Line `index` of what the daemon printed, once it has printed it (empty after five seconds).
std::string PrintedLine(const std::string& outputFile, size_t index = 0) {
  // Up to 250 tries, 20 ms apart, which is about five seconds. The file is read again on each try
  // because the daemon writes its lines in its own time.
  for (int i = 0; i < 250; ++i) {
    std::vector<std::string> lines;
    if (plat::ReadTextLines(outputFile, &lines) && lines.size() > index) return lines[index];
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}

TEST(DaemonTest, ServesTheDevicesOfItsConfigFileUntilSigterm) {
  TempFolder folder;
  const std::string socket = folder.path() + "daemon.sock";
  const std::string config = folder.path() + "sim.conf";
  const std::string text = "# demo printers\nsocket " + socket +
                           "\ndevice 5A1234\nfunction echo 7F3E:0101 id=MFG:QX;MDL:QX400D;\n"
                           "device 7K3321\nfunction echo 7F3E:0131\nfunction echo 7F3E:03E8\n";
  ASSERT_TRUE(plat::WriteWholeFile(config, text.data(), text.size()));
  const std::string output = folder.path() + "out.txt";
  auto daemon = StartDaemon({"--config", config}, output);
  // The socket path is printed only once the daemon listens, so a client can connect as soon as it
  // is seen.
  ASSERT_EQ(PrintedLine(output), socket);
  EXPECT_TRUE(plat::FileExists(socket));

  WireClient c(socket);
  ASSERT_TRUE(c.connected());
  std::vector<Listed> listed;
  ASSERT_EQ(c.Enumerate(&listed), wire::kOk);
  ASSERT_EQ(listed.size(), 3u);
  // The function line has no rev=, so the hardware id carries REV_0100.
  EXPECT_EQ(listed[0].hardwareId, "USB\\VID_7F3E&PID_0101&REV_0100");
  EXPECT_EQ(listed[0].deviceId, "MFG:QX;MDL:QX400D;");
  EXPECT_NE(listed[1].devicePath.find("#7K3321&0#"), std::string::npos);
  EXPECT_NE(listed[2].devicePath.find("#7K3321&1#"), std::string::npos);

  // Two connections to the second function of the composite device, one opened for bulk out and
  // one for bulk in: what is written to the first must come back from the second.
  WireClient out(socket), in(socket);
  ASSERT_EQ(out.Open(listed[2].devicePath, wire::kBulkOut), wire::kOk);
  ASSERT_EQ(in.Open(listed[2].devicePath, wire::kBulkIn), wire::kOk);
  ASSERT_EQ(out.Write({0x1B, 0x50, 0x43, 0x53}), wire::kOk);
  Bytes got;
  ASSERT_EQ(in.Read(16, &got), wire::kOk);
  EXPECT_EQ(got, (Bytes{0x1B, 0x50, 0x43, 0x53}));

  // A read left waiting does not hold up the end.
  std::thread waiting([&] {
    Bytes none;
    EXPECT_EQ(in.Read(16, &none), std::nullopt);
  });
  // The pause gives the waiting read time to reach the daemon before SIGTERM is sent.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(::kill(daemon->pid(), SIGTERM), 0);
  // A SIGTERM ends the daemon with code 0, the waiting read returns nullopt, and the socket file
  // is removed.
  EXPECT_EQ(daemon->Wait(), 0);
  waiting.join();
  EXPECT_FALSE(plat::FileExists(socket));
}

TEST(DaemonTest, WithoutASocketPathItPicksOneAndPrintsIt) {
  TempFolder folder;
  const std::string output = folder.path() + "out.txt";
  auto daemon = StartDaemon({"--device", "6B0001 echo 7F3E:0102"}, output);
  const std::string socket = PrintedLine(output);
  ASSERT_FALSE(socket.empty());
  EXPECT_TRUE(plat::FileExists(socket));
  WireClient c(socket);
  std::vector<Listed> listed;
  ASSERT_EQ(c.Enumerate(&listed), wire::kOk);
  ASSERT_EQ(listed.size(), 1u);
  // The picked path is served, and the device path carries the ids in lower case, then the serial
  // with the function index &0.
  EXPECT_NE(listed[0].devicePath.find("vid_7f3e&pid_0102#6B0001&0#"), std::string::npos);
  // SIGINT ends the daemon just as SIGTERM does.
  ASSERT_EQ(::kill(daemon->pid(), SIGINT), 0);
  EXPECT_EQ(daemon->Wait(), 0);
  EXPECT_FALSE(plat::FileExists(socket));
}

TEST(DaemonTest, ABadConfigEndsItWithAnError) {
  TempFolder folder;
  const std::string output = folder.path() + "out.txt";
  auto daemon = StartDaemon({"--device", "6B0001 laser 7F3E:0102"}, output);
  // The unknown family "laser" fails while the arguments are read, before any listening, so the
  // exit code is 2 and stdout stays empty.
  EXPECT_EQ(daemon->Wait(), 2);
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadTextLines(output, &lines));
  EXPECT_TRUE(lines.empty());  // no socket path printed
}

TEST(DaemonTest, AnOutputFolderThatIsNotThereEndsItAtStart) {
  TempFolder folder;
  const std::string output = folder.path() + "out.txt";
  const std::string missing = folder.path() + "prints";
  auto daemon = StartDaemon({"--device", "5C2100 23 7F3E:2100", "--output", missing}, output);
  EXPECT_EQ(daemon->Wait(), 2);
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadTextLines(output + ".err", &lines));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "qx-printer-sim: output folder \"" + missing + "\" does not exist");
  ASSERT_TRUE(plat::ReadTextLines(output, &lines));
  EXPECT_TRUE(lines.empty());
}

// A second daemon started at the path of a running one ends with the reason, and the first keeps its
// socket and serves on.
TEST(DaemonTest, ASocketPathARunningDaemonListensAtIsNotTakenOver) {
  TempFolder folder;
  const std::string socket = folder.path() + "daemon.sock";
  const std::string firstOutput = folder.path() + "first.txt", secondOutput = folder.path() + "second.txt";
  auto first = StartDaemon({"--socket", socket, "--device", "6B0001 echo 7F3E:0102"}, firstOutput);
  ASSERT_EQ(PrintedLine(firstOutput), socket);
  auto second = StartDaemon({"--socket", socket, "--device", "6B0002 echo 7F3E:0102"}, secondOutput);
  // The second daemon ends with code 1 and prints no socket path, while the first one keeps
  // serving only its own device, 6B0001.
  EXPECT_EQ(second->Wait(), 1);
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadTextLines(secondOutput + ".err", &lines));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "qx-printer-sim: cannot listen: a simulator already listens at \"" + socket + "\"");
  ASSERT_TRUE(plat::ReadTextLines(secondOutput, &lines));
  EXPECT_TRUE(lines.empty());

  WireClient c(socket);
  std::vector<Listed> listed;
  ASSERT_EQ(c.Enumerate(&listed), wire::kOk);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_NE(listed[0].devicePath.find("#6B0001&0#"), std::string::npos);
  // Killed, it leaves its socket behind, which is no hindrance to the next.
  ASSERT_EQ(::kill(first->pid(), SIGKILL), 0);
  first->Wait();
  ASSERT_TRUE(plat::FileExists(socket));
  auto third = StartDaemon({"--socket", socket, "--device", "6B0003 echo 7F3E:0102"}, secondOutput);
  EXPECT_EQ(PrintedLine(secondOutput), socket);
  ASSERT_EQ(::kill(third->pid(), SIGTERM), 0);
  EXPECT_EQ(third->Wait(), 0);
}

// Its lines are for whoever reads them: a reader that has gone (a script that took the socket path and
// closed the pipe) does not end it.
TEST(DaemonTest, ItServesOnWhenNobodyReadsWhatItPrints) {
  TempFolder folder;
  const std::string socket = folder.path() + "daemon.sock";
  // Nothing printed can be read here, so the test polls the socket instead, with a fresh client on
  // each try, until the daemon lists its device.
  ChildProcess daemon("BecomesTheDaemonThatNobodyHears", {"--socket", socket, "--device", "6B0001 echo 7F3E:0102"});
  std::vector<Listed> listed;
  for (int i = 0; i < 250 && listed.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    WireClient c(socket);
    // A connection that gets no listing clears listed, so the loop keeps trying.
    if (c.connected() && c.Enumerate(&listed) != wire::kOk) listed.clear();
  }
  ASSERT_EQ(listed.size(), 1u);
  ASSERT_EQ(::kill(daemon.pid(), SIGTERM), 0);
  EXPECT_EQ(daemon.Wait(), 0);
}

// A print the printer would not take is said, on a line after the socket path.
TEST(DaemonTest, APrintThePrinterRefusesIsPrintedWithItsReason) {
  TempFolder folder;
  const std::string output = folder.path() + "out.txt";
  auto daemon = StartDaemon({"--device", "5C2100 23 7F3E:2100"}, output);
  const std::string socket = PrintedLine(output);
  ASSERT_FALSE(socket.empty());
  WireClient c(socket);
  std::vector<Listed> listed;
  ASSERT_EQ(c.Enumerate(&listed), wire::kOk);
  ASSERT_EQ(listed.size(), 1u);
  WireClient out(socket);
  ASSERT_EQ(out.Open(listed[0].devicePath, wire::kBulkOut), wire::kOk);
  // ESC Z T, job 1, as is, 7000 x 5000 pixels: more than the printer holds.
  Bytes header(512, 0);
  const Bytes head = {0x1B, 0x5A, 0x54, 0x00, 0x00, 0x01, 0x01, 0x01};
  std::copy(head.begin(), head.end(), header.begin());
  // Each size is written as two bytes, high byte first. Worked: 7000 >> 8 is 27 and 7000 & 0xFF is
  // 88. 7000 x 5000 is 35000000 pixels, more than the 32000000 the printer holds.
  header[16] = 7000 >> 8, header[17] = 7000 & 0xFF, header[18] = 5000 >> 8, header[19] = 5000 & 0xFF;
  EXPECT_EQ(out.Write(header), wire::kFailed);
  EXPECT_EQ(PrintedLine(output, 1),
            "printer 5C2100 refused a print: header: print size 7000 x 5000 beyond the printer's memory of "
            "32000000 pixels");
  ASSERT_EQ(::kill(daemon->pid(), SIGTERM), 0);
  EXPECT_EQ(daemon->Wait(), 0);
}

// In the child: "qx-printer-sim trouble" with the arguments, its output and errors to the file of the
// first argument.
QX_CHILD_BODY(SendsATrouble) {
  if (args.empty() || !std::freopen(args[0].c_str(), "w", stdout) || ::dup2(STDOUT_FILENO, STDERR_FILENO) < 0) {
    return 126;
  }
  // A first argument of "trouble" makes the program send a request to a running simulator instead
  // of serving one.
  std::vector<char*> argv = {const_cast<char*>("qx-printer-sim"), const_cast<char*>("trouble")};
  for (size_t i = 1; i < args.size(); ++i) argv.push_back(const_cast<char*>(args[i].c_str()));
  argv.push_back(nullptr);
  ::execv(QX_PRINTER_SIM_PATH, argv.data());
  return 127;
}

TEST(DaemonTest, ATroubleFromItsConfigFileAndFromTheTroubleCommand) {
  TempFolder folder;
  const std::string socket = folder.path() + "daemon.sock";
  const std::string config = folder.path() + "sim.conf";
  const std::string text = "socket " + socket + "\ndevice 5A1234\nfunction echo 7F3E:0101\ntrouble unplugged\n" +
                           "device 6B0001\nfunction echo 7F3E:0102\n";
  ASSERT_TRUE(plat::WriteWholeFile(config, text.data(), text.size()));
  const std::string output = folder.path() + "out.txt";
  auto daemon = StartDaemon({"--config", config}, output);
  ASSERT_EQ(PrintedLine(output), socket);
  auto listed = [&] {
    WireClient c(socket);
    std::vector<Listed> all;
    EXPECT_EQ(c.Enumerate(&all), wire::kOk);
    return all.size();
  };
  // The trouble unplugged in the config hides 5A1234 from the start, so only one of the two
  // devices is listed.
  EXPECT_EQ(1u, listed());  // started unplugged

  struct Case {
    std::vector<ChildArg> args;
    int exit;
    const char* said;
    size_t listed;
  };
  const std::string said = folder.path() + "said.txt";
  // The cases run in order, and each leaves the state for the next. none plugs 5A1234 back in, so
  // two are listed. An unknown serial and a trouble the echo device cannot show end with 1 and
  // change nothing. Unplugging 6B0001 drops the count to one. A socket nobody listens at gives 1,
  // and an unknown state gives 2 without reaching the daemon.
  const Case cases[] = {
      {{said, "--socket", socket, "5A1234", "none"}, 0, "5A1234: none", 2},
      {{said, "--socket", socket, "5A1234", "failed-transfer"}, 0, "5A1234: failed-transfer", 2},
      {{said, "--socket", socket, "9Z9999", "busy"}, 1, "qx-printer-sim: no device \"9Z9999\"", 2},
      {{said, "--socket", socket, "5A1234", "paper-out"}, 1,
       "qx-printer-sim: device \"5A1234\" has no printer that shows paper-out", 2},
      {{said, "--socket", socket, "6B0001", "unplugged"}, 0, "6B0001: unplugged", 1},
      {{said, "--socket", socket + ".none", "6B0001", "none"}, 1,
       "qx-printer-sim: no simulator listens at ", 1},
      {{said, "--socket", socket, "6B0001", "lid"}, 2, "qx-printer-sim: unknown state \"lid\"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    EXPECT_EQ(c.exit, RunInChild("SendsATrouble", c.args));
    std::vector<std::string> lines;
    ASSERT_TRUE(plat::ReadTextLines(said, &lines));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(0u, lines[0].find(c.said)) << lines[0];
    EXPECT_EQ(c.listed, listed());
  }
  ASSERT_EQ(::kill(daemon->pid(), SIGTERM), 0);
  EXPECT_EQ(daemon->Wait(), 0);
}

}  // namespace
}  // namespace qx::testing
