// The models of the 4k series as the printers present themselves: which series each printer id
// belongs to, and the identity values a printer answers when the host asks what exact model it is.
#pragma once

#include <cstdint>
#include <span>

namespace qx::sim {

struct Printer4kModel {
  int16_t printerID;
  int16_t seriesID;
  char kindCharacter;  // low byte of the kind code (printer value 0x7F); 0 for models without variants
  uint16_t modelCode;  // printer value 0: what the series 7, 12 and 13 printers report about themselves
  uint16_t productId;  // the USB product id it is found at; the models told apart by their answers share one
  // The IEEE 1284 device-ID text it answers; null for a model that answers none.
  const char* deviceId = nullptr;
};

// Every model of the series, in printer-id order.
std::span<const Printer4kModel> Printer4kModels();
// The model of `printerID`; null when the id is not of the series.
const Printer4kModel* FindPrinter4kModel(int16_t printerID);

}  // namespace qx::sim
