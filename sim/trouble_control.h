// Putting a device into a trouble (sim/trouble.h) and back to normal, and the control request that asks
// for it over the simulator's socket (sim/wire_protocol.h): the text "trouble SERIAL STATE".
//
// A device has one trouble at a time: a new one first clears the last. A status trouble is shown by
// every function whose family has that state (a sorter beside a printer has none); a transfer
// trouble hits the bulk transfers of every function (the device-ID request still answers, so the
// search still lists the printer); "unplugged" removes the device as an unplug does, and any other
// state, "none" too, plugs it back first.
#pragma once

#include <string>
#include <string_view>

#include "sim/device_registry.h"
#include "sim/trouble.h"
#include "sim/wire_protocol.h"

namespace qx::sim {

struct ControlRequest {
  std::string serial;
  Trouble trouble = Trouble::kNone;
};

// The longest request taken: a serial is a handful of characters.
inline constexpr size_t kMaxControlRequest = 256;

// "trouble SERIAL STATE", words separated by blanks. False with why.
bool ParseControlRequest(std::string_view text, ControlRequest* request, std::string* error);
// The text of a request.
std::string FormatControlRequest(const ControlRequest& request);

// Puts the device with `serial` into `trouble`. False with why (no such device, or no function of
// it has that state: it is then left normal). `status`, when given, is the wire status of the answer.
bool SetTrouble(DeviceRegistry& registry, const std::string& serial, Trouble trouble, std::string* problem,
                wire::Status* status = nullptr);

struct ControlAnswer {
  wire::Status status = wire::kOk;
  std::string text;  // what was done, or why nothing was
};
// Parses and carries out one control request.
ControlAnswer AnswerControlRequest(DeviceRegistry& registry, std::string_view text);

}  // namespace qx::sim
