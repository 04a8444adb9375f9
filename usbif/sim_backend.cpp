/*
 * Treats a running simulator, reached at its socket, as the machine's USB. Enumerate opens one
 * connection, sends an enumerate request and reads a status, a count and three texts per
 * interface; any connect, transport or parse failure gives an empty list. Open turns the endpoint
 * into its wire value, binds a SimChannel to the device and registers it in the platform handle
 * table.
 */
#include "usbif/sim_backend.h"

#include "sim/wire_protocol.h"
#include "usbif/sim_channel.h"
#include "usbif/sim_connection.h"

namespace qx::usb {

namespace wire = sim::wire;

namespace {

uint8_t WireEndpoint(Endpoint endpoint) {
  switch (endpoint) {
    case Endpoint::BulkOut:
      return wire::kBulkOut;
    case Endpoint::BulkIn:
      return wire::kBulkIn;
    case Endpoint::Control:
      break;
  }
  // Control, and any value outside the listed cases, maps to the control endpoint.
  return wire::kControl;
}

}  // namespace

std::vector<DeviceInterface> SimBackend::Enumerate() {
  auto connection = SimConnection::Connect(socketPath_);
  if (!connection) {
    return {};
  }
  FrameBuilder request;
  request.U8(wire::kEnumerate);
  auto answer = connection->Transact(request);
  if (!answer) {
    return {};
  }
  FrameReader reader(*answer);
  uint8_t status = 0;
  uint32_t count = 0;
  if (!reader.U8(&status) || status != wire::kOk || !reader.U32(&count)) {
    return {};
  }
  std::vector<DeviceInterface> found;
  for (uint32_t i = 0; i < count; ++i) {
    DeviceInterface device;
    if (!reader.Text(&device.hardwareId) || !reader.Text(&device.devicePath) || !reader.Text(&device.deviceId)) {
      return {};  // a malformed list names no device reliably
    }
    found.push_back(std::move(device));
  }
  return found;
}

OpenedHandle SimBackend::Open(const std::string& devicePath, Endpoint endpoint) {
  OpenedHandle opened;
  auto channel = SimChannel::Open(socketPath_, devicePath, WireEndpoint(endpoint), &opened.error);
  if (channel) {
    // Only a bound channel is registered. On failure the handle is left as it was, and the error
    // holds the refusal that SimChannel::Open reported.
    opened.handle = plat::RegisterHandle(std::move(channel));
  }
  return opened;
}

}  // namespace qx::usb
