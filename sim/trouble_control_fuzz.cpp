// The simulator's control request, as a host sends it: parsed, then carried out on a simulator's
// devices (a printer and a plain device), which must stay sound whatever the request.
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "sim/device_registry.h"
#include "sim/model16/family16.h"
#include "sim/trouble_control.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qx::sim::ControlRequest request;
  std::string error;
  const bool parsed = qx::sim::ParseControlRequest(text, &request, &error);
  if (parsed == !error.empty() && !parsed) std::abort();
  if (parsed && (request.serial.empty() || request.serial.find_first_of(" \t") != std::string::npos)) std::abort();

  static qx::sim::DeviceRegistry registry;
  static const bool added = [] {
    qx::sim::DeviceSpec printer;
    printer.serial = "P1";
    qx::sim::FunctionSpec function;
    function.family = std::make_shared<qx::sim::Family16>();
    printer.functions.push_back(function);
    qx::sim::DeviceSpec plain;
    plain.serial = "E1";
    plain.functions.emplace_back();
    return registry.Add(printer) && registry.Add(plain);
  }();
  if (!added) std::abort();
  const qx::sim::ControlAnswer answer = qx::sim::AnswerControlRequest(registry, text);
  if (answer.status == qx::sim::wire::kOk && !parsed) std::abort();
  if (answer.text.empty()) std::abort();
  // Whatever was asked, both devices come back to normal.
  for (const char* serial : {"P1", "E1"}) {
    if (!qx::sim::SetTrouble(registry, serial, qx::sim::Trouble::kNone, &error) || !registry.Find(serial)) std::abort();
  }
  return 0;
}
