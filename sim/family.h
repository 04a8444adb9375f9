// The plug-in interface of a printer family's command set: what a device function does with the
// transfers and I/O controls a host sends it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "sim/device_id_answer.h"
#include "sim/trouble.h"

namespace qx::sim {

// The control code the host's device-ID request (its code 0) arrives as.
inline constexpr uint32_t kDeviceIdControlCode = 0x22000C;

// What a function is, as enumerated.
struct FunctionIdentity {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  std::string serial;       // the device's serial: the instance part up to its last "&"
  std::string hardwareId;   // "USB\VID_7F3E&PID_0101&REV_0100"
  std::string devicePath;   // "\\?\usb#vid_7f3e&pid_0101#5A1234&0#{...}"
  std::string deviceId;     // IEEE 1284 device-ID text
};

// A family's view of its function during one call. Valid only for the duration of that call; every
// call into a family is made under the function's lock, so a family needs no lock of its own for
// state it touches only from these calls.
class FamilyContext {
 public:
  FamilyContext(const FunctionIdentity& identity, std::deque<uint8_t>& bulkIn,
                DeviceIdAnswer deviceIdAnswer = {})
      : identity_(identity), bulkIn_(bulkIn), deviceIdAnswer_(deviceIdAnswer) {}

  // Makes bytes pending for bulk-in reads, after whatever is pending already.
  void Reply(std::span<const uint8_t> data) { bulkIn_.insert(bulkIn_.end(), data.begin(), data.end()); }
  void Reply(const std::vector<uint8_t>& data) { Reply(std::span<const uint8_t>(data)); }
  size_t pendingBytes() const { return bulkIn_.size(); }
  // Drops whatever the host has not read yet.
  void DiscardPending() { bulkIn_.clear(); }
  const FunctionIdentity& identity() const { return identity_; }
  // The shape the function's device-ID answer is given.
  const DeviceIdAnswer& deviceIdAnswer() const { return deviceIdAnswer_; }
  // The platform clock (scaled by QX_TIME_SCALE), for state that advances with time.
  uint32_t nowTicks() const;

 private:
  const FunctionIdentity& identity_;
  std::deque<uint8_t>& bulkIn_;
  DeviceIdAnswer deviceIdAnswer_;
};

class Family {
 public:
  virtual ~Family() = default;

  // One bulk-out transfer, whole. False makes the transfer fail (the device refused it).
  virtual bool OnBulkOut(std::span<const uint8_t> data, FamilyContext& context) = 0;

  // Called each time a bulk-in read looks for pending data: when it arrives and again while it waits.
  // A family whose answers depend on time or on polls produces them here.
  virtual void OnBulkInRead(uint32_t maxBytes, FamilyContext& context);

  // One I/O control. Fills `output` (cut to `outMax` by the caller) and answers true, or answers false
  // for a failed request. The default answers the device-ID request with the IEEE 1284 form of
  // DeviceIdText, in the function's answer shape, and fails every other code.
  virtual bool OnIoControl(uint32_t code, std::span<const uint8_t> input, uint32_t outMax,
                           std::vector<uint8_t>* output, FamilyContext& context);

  // The device-ID text the printer answers: the function's own, else its model's.
  std::string DeviceIdText(const FamilyContext& context) const;
  // The device-ID text of the family's model; empty for one that has none.
  virtual std::string ModelDeviceIdText() const { return {}; }

  // The host's bulk-out connection ended (its handle closed, or its process gone). A printer forgets a
  // print whose data stopped coming part-way, so that the next host's print starts afresh.
  virtual void OnBulkOutEnded(FamilyContext& context) { (void)context; }

  // Whether a read with nothing pending waits for data (until the host gives up, the device goes or
  // the simulator stops); when false such a read answers at once with no bytes.
  virtual bool ReadWaitsForData() const { return true; }

  // Where a printer that takes prints writes a picture of each from now on (a folder that exists;
  // empty: nowhere). A family that takes no prints has nothing to write (the default).
  virtual void SetPictureFolder(const std::string& folder) { (void)folder; }

  // From now on the status replies report `trouble` (a status trouble, IsStatusTrouble), as the
  // family's real printer reports that state, over whatever its own state is; kNone shows its own
  // state again. False for a trouble the family has no state for (the default: none).
  virtual bool ShowTrouble(Trouble trouble) { return trouble == Trouble::kNone; }
};

}  // namespace qx::sim
