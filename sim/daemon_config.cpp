/*
 * Turns the daemon's command-line arguments and its config file into a DaemonConfig, and builds
 * the usage text. ParseDaemonArguments either hands the whole line to the trouble subcommand or
 * walks flag-value pairs. Config files go through ParseConfigLines, which takes one statement per
 * line and ties each function and trouble line to the latest device. Socket and output flags win
 * over config lines whatever their order. Only after all arguments are read is the output folder
 * checked, each device's sorters linked, and every family given the picture folder. Parsing stops
 * at the first problem and names it, with a line number for config lines.
 */
#include "sim/daemon_config.h"

#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/files.h"
#include "platform/local_socket.h"
#include "sim/family_catalog.h"
#include "sim/sorter/family_sorter.h"

namespace qx::sim {

namespace {

// Only blanks and tabs are trimmed; other whitespace stays part of a word.
std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// The next blank-separated word of `s`, which loses it.
std::string_view NextWord(std::string_view* s) {
  *s = TrimLeft(*s);
  // With no blank left, npos makes the word the whole rest and empties the rest. For example, "  a
  // b" gives "a" and leaves " b".
  const size_t end = s->find_first_of(" \t");
  std::string_view word = s->substr(0, end);
  s->remove_prefix(end == std::string_view::npos ? s->size() : end);
  return word;
}

std::optional<uint16_t> ParseHex16(std::string_view text) {
  unsigned value = 0;
  // At most four digits keeps the value in 16 bits, so "10000" is refused rather than cut.
  if (text.empty() || text.size() > 4) return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // The digits must run to the end: "12G" stops early and is refused.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return static_cast<uint16_t>(value);
}

std::string Hex4(uint16_t value) {
  char text[5];
  // Four upper-case digits, zero-padded: 0x2c5 gives "02C5". The buffer holds the four digits and
  // the terminator.
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

// The folder pictures go to exists and takes files; else why not.
std::optional<std::string> OutputFolderProblem(const std::string& folder) {
  std::error_code ec;
  // The error-code overloads do not throw; a check that fails reads as false and is reported as
  // such.
  if (!std::filesystem::exists(folder, ec)) return "output folder \"" + folder + "\" does not exist";
  if (!std::filesystem::is_directory(folder, ec)) return "output \"" + folder + "\" is not a folder";
  // Creating files in a folder needs both write and search rights.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return "output folder \"" + folder + "\" cannot be written";
  return std::nullopt;
}

// "<family> <vid>:<pid> [rev=<rrrr>] [id=<text>]"
bool ParseFunction(std::string_view text, FunctionSpec* function, std::string* error) {
  const std::string family(NextWord(&text));
  // The family is checked first, so an unknown family is reported before the ids are looked at.
  function->family = MakeFamily(family);
  if (!function->family) {
    *error = "unknown family \"" + family + "\"";
    return false;
  }
  const std::string_view ids = NextWord(&text);
  const size_t colon = ids.find(':');
  std::optional<uint16_t> vid, pid;
  // Without a colon both ids stay empty and are reported as malformed.
  if (colon != std::string_view::npos) {
    vid = ParseHex16(ids.substr(0, colon));
    pid = ParseHex16(ids.substr(colon + 1));
  }
  if (!vid || !pid) {
    *error = "expected <vid>:<pid> in hexadecimal, got \"" + std::string(ids) + "\"";
    return false;
  }
  // A printer the host finds at another family's id would be taken for that family's.
  if (const std::optional<uint16_t> served = FamilyProductId(family); served && *served != *pid) {
    *error = "family \"" + family + "\" serves product id " + Hex4(*served) + ", not " + Hex4(*pid);
    return false;
  }
  function->vendorId = *vid;
  function->productId = *pid;
  // Each pass takes one option. A repeated rev= keeps the last value, and id= ends the loop
  // because its text runs to the end of the line, blanks included.
  for (text = TrimLeft(text); !text.empty(); text = TrimLeft(text)) {
    if (text.starts_with("id=")) {
      function->deviceId = std::string(text.substr(3));
      break;
    }
    const std::string_view word = NextWord(&text);
    std::optional<uint16_t> rev;
    // Any word that is not rev= with valid hexadecimal leaves `rev` empty and fails.
    if (word.starts_with("rev=")) rev = ParseHex16(word.substr(4));
    if (!rev) {
      *error = "unexpected \"" + std::string(word) + "\"";
      return false;
    }
    function->revision = *rev;
  }
  return true;
}

// An optional "driver=<printer|qormant>" after a device's serial.
bool ParseDriver(std::string_view* rest, DeviceDriver* driver, std::string* problem) {
  std::string_view peek = TrimLeft(*rest);
  constexpr std::string_view kKey = "driver=";
  // Without the key, the caller's default driver stays and `rest` is untouched.
  if (peek.substr(0, kKey.size()) != kKey) return true;
  // NextWord works on the copy `peek`, so `rest` advances only once the name is known.
  const std::string_view name = NextWord(&peek).substr(kKey.size());
  if (name == "printer") {
    *driver = DeviceDriver::kPrinter;
  } else if (name == "qormant") {
    *driver = DeviceDriver::kQormant;
  } else {
    *problem = "unknown driver \"" + std::string(name) + "\" (printer or qormant)";
    return false;
  }
  *rest = peek;
  return true;
}

// A config file is a few dozen lines: the bound keeps a device or an endless pipe named by mistake
// from filling the memory.
constexpr size_t kMaxConfigBytes = size_t{1} << 20;

// A word after a statement's last one is a mistake (a path with a blank, a second driver), not
// something to drop.
bool NothingLeft(std::string_view rest, std::string* problem) {
  rest = TrimLeft(rest);
  if (rest.empty()) return true;
  *problem = "unexpected \"" + std::string(NextWord(&rest)) + "\"";
  return false;
}

}  // namespace

bool ParseConfigLines(const std::vector<std::string>& lines, DaemonConfig* config, std::string* error) {
  // Each device line sets this to the device just pushed; later function and trouble lines attach
  // to it.
  DeviceSpec* device = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view rest = TrimLeft(lines[i]);
    // Blank lines, and lines whose first non-blank character is #, are skipped.
    if (rest.empty() || rest.front() == '#') continue;
    const std::string_view keyword = NextWord(&rest);
    std::string problem;
    if (keyword == "socket") {
      // A later socket line replaces an earlier one.
      config->socketPath = std::string(NextWord(&rest));
      if (config->socketPath.empty()) {
        problem = "socket needs a path";
      } else {
        // The result is not needed, because `problem` is filled exactly when a word is left.
        NothingLeft(rest, &problem);
      }
    } else if (keyword == "device") {
      const std::string serial(NextWord(&rest));
      DeviceDriver driver = DeviceDriver::kPrinter;
      if (serial.empty()) {
        problem = "device needs a serial";
      } else if (ParseDriver(&rest, &driver, &problem) && NothingLeft(rest, &problem)) {
        // The device is added only when its driver and line end parse, so a bad device line never
        // becomes the target of later lines.
        config->devices.push_back({serial, {}, driver});
        device = &config->devices.back();
      }
    } else if (keyword == "output") {
      // The folder runs to the end of the line: it may hold blanks.
      rest = TrimLeft(rest);
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
      config->printOutputFolder = std::string(rest);
      if (config->printOutputFolder.empty()) problem = "output needs a folder";
    } else if (keyword == "trouble") {
      const std::string_view state = NextWord(&rest);
      const std::optional<Trouble> trouble = TroubleNamed(state);
      // A missing device is reported before an unknown state.
      if (!device) {
        problem = "trouble before any device";
      } else if (!trouble) {
        problem = "unknown trouble \"" + std::string(state) + "\" (" + TroubleNames() + ")";
      } else if (NothingLeft(rest, &problem)) {
        // Troubles are kept by serial, in config order, apart from the device.
        config->troubles.push_back({device->serial, *trouble});
      }
    } else if (keyword == "function") {
      FunctionSpec function;
      if (!device) {
        problem = "function before any device";
      } else if (ParseFunction(rest, &function, &problem)) {
        device->functions.push_back(std::move(function));
      }
    } else {
      problem = "unknown statement \"" + std::string(keyword) + "\"";
    }
    if (!problem.empty()) {
      *error = "line " + std::to_string(i + 1) + ": " + problem;
      return false;
    }
  }
  // A device without a function is refused only after all lines are read, since its functions come
  // on the lines below it.
  for (const DeviceSpec& d : config->devices) {
    if (d.functions.empty()) {
      *error = "device " + d.serial + " has no function";
      return false;
    }
  }
  return true;
}

namespace {

// "trouble [--socket PATH] SERIAL STATE", after its first word.
bool ParseTroubleCommand(const std::vector<std::string>& args, DaemonConfig* config, std::string* error) {
  std::vector<std::string> words;
  // Starts at 1 to skip the word trouble itself.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--socket") {
      if (i + 1 == args.size() || args[i + 1].empty()) {
        *error = "--socket needs a value";
        return false;
      }
      // The value is consumed, so it is not taken for the serial.
      config->socketPath = args[++i];
    } else if (args[i] == "--help" || args[i] == "-h") {
      // Help ends parsing at once, even with words missing or left over.
      config->help = true;
      return true;
    } else {
      words.push_back(args[i]);
    }
  }
  if (words.size() != 2) {
    *error = "trouble needs a serial and a state (" + TroubleNames() + ")";
    return false;
  }
  for (const std::string& word : words) {
    // A word with a blank would split the request text built below.
    if (word.find_first_of(" \t") != std::string::npos || word.empty()) {
      *error = "unexpected \"" + word + "\"";
      return false;
    }
  }
  ControlRequest request;
  // The words are joined into the text a control request carries and checked by the same parser,
  // so only a request that parses is sent.
  if (!ParseControlRequest("trouble " + words[0] + " " + words[1], &request, error)) return false;
  config->troubleToSend = request;
  return true;
}

}  // namespace

bool ParseDaemonArguments(const std::vector<std::string>& args, DaemonConfig* config, std::string* error) {
  // Only a first word "trouble" switches to the subcommand; anywhere else it is an unknown
  // argument.
  if (!args.empty() && args[0] == "trouble") return ParseTroubleCommand(args, config, error);
  // Flag values are held to the end so they win over config lines whatever the order. For example,
  // with --socket a --config f, where f has a socket line, the socket is still a.
  std::string socketFlag, outputFlag;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--help" || flag == "-h") {
      config->help = true;
      // Help is noted and parsing goes on, so later mistakes are still reported.
      continue;
    }
    if (flag != "--socket" && flag != "--config" && flag != "--device" && flag != "--output") {
      *error = "unknown argument \"" + flag + "\"";
      return false;
    }
    // An empty path (a script's unset variable) would quietly mean none: no pictures, a socket elsewhere.
    if (i + 1 == args.size() || ((flag == "--socket" || flag == "--output") && args[i + 1].empty())) {
      *error = flag + " needs a value";
      return false;
    }
    // An empty --device value fails below as needing a serial.
    const std::string& value = args[++i];
    if (flag == "--socket") {
      socketFlag = value;
    } else if (flag == "--output") {
      outputFlag = value;
    } else if (flag == "--config") {
      std::vector<std::string> lines;
      // EFBIG marks a file over the bound, which is reported apart from one that cannot be read.
      if (!plat::ReadTextLines(value, &lines, kMaxConfigBytes)) {
        *error = errno == EFBIG ? value + " is no config file: it holds more than " + std::to_string(kMaxConfigBytes) +
                                      " bytes"
                                : "cannot read " + value;
        return false;
      }
      // Config errors get the file path in front, giving "path: line n: problem".
      if (!ParseConfigLines(lines, config, error)) {
        *error = value + ": " + *error;
        return false;
      }
    } else {
      std::string_view rest(value);
      const std::string serial(NextWord(&rest));
      FunctionSpec function;
      DeviceDriver driver = DeviceDriver::kPrinter;
      // ParseDriver and ParseFunction leave their reason in *error, which is wrapped with the
      // flag's value.
      if (serial.empty() || !ParseDriver(&rest, &driver, error) || !ParseFunction(rest, &function, error)) {
        *error = "--device \"" + value + "\": " + (serial.empty() ? "needs a serial" : *error);
        return false;
      }
      // Each --device flag makes a device with exactly one function; a composite device needs a
      // config file.
      config->devices.push_back({serial, {}, driver});
      config->devices.back().functions.push_back(std::move(function));
    }
  }
  if (!socketFlag.empty()) config->socketPath = socketFlag;
  if (!outputFlag.empty()) config->printOutputFolder = outputFlag;
  // The folder is checked only once flags and files have settled it, so a config folder that a
  // flag replaced is never checked.
  if (!config->printOutputFolder.empty()) {
    if (auto problem = OutputFolderProblem(config->printOutputFolder)) {
      *error = *problem;
      return false;
    }
  }
  for (DeviceSpec& device : config->devices) {
    // Runs once per device, after every device and function has been read.
    LinkSortersOfDevice(device);
    for (FunctionSpec& function : device.functions) {
      // The folder is passed even when it is empty, that is, when no output is set.
      if (function.family) function.family->SetPictureFolder(config->printOutputFolder);
    }
  }
  return true;
}

std::optional<std::string> SocketPathProblem(const std::string& path) {
  // sun_path holds the path and its terminating zero, hence the -1.
  constexpr size_t kMaxPath = sizeof(sockaddr_un{}.sun_path) - 1;
  if (path.size() > kMaxPath) {
    return "socket path \"" + path + "\" is too long (" + std::to_string(path.size()) + " bytes, at most " +
           std::to_string(kMaxPath) + ")";
  }
  std::error_code ec;
  // symlink_status does not follow a link, so a link at the path counts as taken by something that
  // is not a socket.
  const std::filesystem::file_type type = std::filesystem::symlink_status(path, ec).type();
  // A missing path, or one whose status could not be read, is free to use.
  if (type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::none) return std::nullopt;
  if (type != std::filesystem::file_type::socket) return "\"" + path + "\" is taken by something that is not a socket";
  // Only a socket that accepts a connection is taken; one that refuses is treated as free.
  if (plat::LocalStream::Connect(path)) return "a simulator already listens at \"" + path + "\"";
  return std::nullopt;
}

std::string DaemonUsage() {
  // A line per product id: the libraries that find it, then the families served there, in catalog order.
  struct Line {
    std::string id, foundBy, names;
  };
  std::vector<Line> byId;
  // Families that share a product id collect on one line, ordered by where their first member
  // appears.
  for (const std::string& name : FamilyNames()) {
    const std::optional<uint16_t> id = FamilyProductId(name);
    const std::string served = id ? Hex4(*id) : "any";
    auto it = std::find_if(byId.begin(), byId.end(), [&](const Line& line) { return line.id == served; });
    if (it == byId.end()) {
      // The line's libraries come from its first family only.
      byId.push_back({served, FamilyFoundBy(name), name});
    } else {
      it->names += ", " + name;
    }
  }
  std::string families;
  for (const Line& line : byId) {
    // The id is padded to 6 columns and the libraries to 18, or followed by one blank when they
    // reach 18. For example, "02C5" gets two blanks and "any" three.
    families += "  " + line.id + std::string(6 - line.id.size(), ' ') + line.foundBy +
                std::string(line.foundBy.size() < 18 ? 18 - line.foundBy.size() : 1, ' ') + line.names + "\n";
  }
  return "usage: qx-printer-sim [--socket PATH] [--config FILE] [--output FOLDER] [--device \"SERIAL "
         "[driver=DRIVER] FAMILY VID:PID [rev=RRRR] [id=DEVICE-ID]\"]...\n"
         "Serves virtual printers at a local socket and prints its path; ends on SIGTERM or SIGINT.\n"
         "Config file lines: \"socket PATH\", \"output FOLDER\" (an existing folder where printers that\n"
         "take prints write a PNG of each), \"device SERIAL [driver=DRIVER]\", and below it one or more\n"
         "\"function FAMILY VID:PID [rev=RRRR] [id=DEVICE-ID]\" (several make a composite device).\n"
         "Ids are hexadecimal; the device-ID text runs to the end of the line. A line \"trouble STATE\"\n"
         "below a device starts it in that trouble.\n"
         "A device is installed with one driver: \"printer\" (the default; seen by Qorvane, not by\n"
         "Qormant) or \"qormant\" (seen by Qormant, not by Qorvane); the printer-control libraries see both.\n"
         "Families, after the product id each serves (\"any\": a plain device that answers every\n"
         "transfer with the same bytes) and the libraries whose printer search finds it there (at vendor\n"
         "7F3E, model 16 at 2C51; \"Qorvane only\": no library prints on it, Qorvane lists it as a device):\n" +
         families +
         "\n"
         "usage: qx-printer-sim trouble [--socket PATH] SERIAL STATE\n"
         "Puts the device SERIAL of the simulator running at PATH (else at $QX_USB_SIM) into a trouble, to\n"
         "try an application's error path; the simulator can also start a device in one (\"trouble STATE\").\n"
         "A device has one trouble at a time; each state replaces the last:\n"
         "  none             normal again: every trouble cleared, an unplugged device plugged back\n"
         "  paper-out        the printer's status reports that its paper ran out\n"
         "  cover-open       its status reports an open cover\n"
         "  error            its status reports a printer error (a jam)\n"
         "  busy             its status reports it busy with something of its own\n"
         "  failed-transfer  every transfer on its bulk pipes fails\n"
         "  short-transfer   every transfer on its bulk pipes moves one byte at most\n"
         "  unplugged        the device is gone, as when its cable is pulled\n"
         "The status states are shown by the printers, not by a sorter or a plain device.\n";
}

}  // namespace qx::sim
