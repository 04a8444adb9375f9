// What the qx-printer-sim daemon serves, from its flags and an optional config file.
//
// Config file, one statement a line ("#" starts a comment line):
//   socket <path>                       where to listen (a --socket flag wins)
//   device <serial> [driver=<printer|qormant>]
//                                       starts a device; the function lines below belong to it. Its
//                                       driver decides which interface libraries see it (default
//                                       printer: not Qormant; qormant: not Qorvane)
//   function <family> <vid>:<pid> [rev=<rrrr>] [id=<device-ID text to the end of the line>]
//   trouble <state>                     the device above starts in this trouble (sim/trouble.h)
//   output <folder to the end of the line>  where the printers that take prints write a PNG of
//                                       each (an --output flag wins; the folder must exist)
// Flags:
//   --socket <path>   --config <file>
//   --device "<serial> [driver=..] <family> <vid>:<pid> [rev=..] [id=..]"
//   --output <folder>   --help
// Or the command that puts a device of a running simulator into a trouble, and runs no simulator:
//   trouble [--socket <path>] <serial> <state>   (the socket: else QX_USB_SIM)
// Ids are hexadecimal. A printer family takes only the product id it serves (see --help); the plain
// device ("echo") any. A device with several function lines is a composite device (printer and
// sorter): function i has the instance id "<serial>&i".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/trouble_control.h"
#include "sim/virtual_device.h"

namespace qx::sim {

struct DaemonConfig {
  std::string socketPath;  // empty: a fresh path in the temporary folder
  std::vector<DeviceSpec> devices;
  std::string printOutputFolder;  // empty: no pictures
  bool help = false;
  // The devices' troubles from the start, in the order given.
  std::vector<ControlRequest> troubles;
  // The trouble command: the request to send to the simulator at socketPath (empty: QX_USB_SIM's).
  std::optional<ControlRequest> troubleToSend;
};

// Adds the statements of a config file's lines to `config`. False with a message naming the line.
bool ParseConfigLines(const std::vector<std::string>& lines, DaemonConfig* config, std::string* error);
// Reads the flags (and the config file they name), and gives every printer that takes prints the
// output folder, which must be a folder that can be written into. False with a message.
bool ParseDaemonArguments(const std::vector<std::string>& args, DaemonConfig* config, std::string* error);
// Why the daemon cannot listen at `path`, when it can tell beforehand: too long for a socket
// address, taken by something that is not a socket, or a socket a running simulator answers at (whose
// path it would otherwise take over). A socket nothing answers at is left behind by an ended one.
std::optional<std::string> SocketPathProblem(const std::string& path);
// The --help text.
std::string DaemonUsage();

}  // namespace qx::sim
