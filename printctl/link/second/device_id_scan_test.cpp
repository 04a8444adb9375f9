// The model scan over device-ID replies, as the printer sends them: a binary length first, then the
// text, with the count the read reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/second/device_id_scan.h"

namespace qx::printctl {
namespace {

// A reply: a two-byte big-endian length (high byte 0 for any text below 256 bytes), then the text.
std::vector<uint8_t> DeviceIdReply(const std::string& text) {
  // The length counts its own two bytes: a 20-character text gives 0x00, 0x16, and that leading
  // zero means the reply cannot be read as a C string.
  std::vector<uint8_t> bytes = {static_cast<uint8_t>((text.size() + 2) >> 8), static_cast<uint8_t>(text.size() + 2)};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

struct DeviceIdCase {
  const char* name;
  std::vector<uint8_t> reply;
  // kWhole is replaced by the reply's size before the scan.
  uint32_t returned;  // the count the read reports; the reply's size when kWhole
  int16_t printerID;
};

constexpr uint32_t kWhole = 0xFFFFFFFFu;

std::string Filler(size_t n) { return std::string(n, 'x'); }

TEST(DeviceIdScanTest, TheModelComesFromTheBytesWithinTheCount) {
  const std::string mdl4000 = "MDL:QX4000D ;";
  // "cut short" counts 2 + 7 + 12 = 21 bytes, one short of the model text's final ";"; 22 takes it
  // all.
  const std::vector<DeviceIdCase> cases = {
      {"no bytes", DeviceIdReply("MFG:QX;MDL:QX4000D ;"), 0, -1},
      {"length head with a zero byte", DeviceIdReply("MFG:QX;CMD:QX;MDL:QX4000D ;CLS:PRINTER;"), kWhole, 14},
      {"model 4620DZ is not 4620D", DeviceIdReply("MDL:QX4620DZ;"), kWhole, 18},
      {"model 4620D", DeviceIdReply("MDL:QX4620D ;"), kWhole, 17},
      {"model 400DID is not 400D", DeviceIdReply("MDL:QX400DID;"), kWhole, 6},
      {"model 400D", DeviceIdReply("MDL:QX400D;"), kWhole, 3},
      {"underscores are literal", DeviceIdReply("MDL:QX47__D ;"), kWhole, 26},
      {"model 4700D", DeviceIdReply("MDL:QX4700D ;"), kWhole, 22},
      {"model 1460DA is not 1460D", DeviceIdReply("MDL:QX1460DA;"), kWhole, 19},
      {"model 6300D", DeviceIdReply("MDL:QX6300D;"), kWhole, 1},
      {"no blank is no match", DeviceIdReply("MDL:QX4000D;"), kWhole, -1},
      {"the first position wins", DeviceIdReply("MDL:QX470D;MDL:QX4000D ;"), kWhole, 4},
      {"unknown model", DeviceIdReply("MFG:QX;MDL:QX9999D;"), kWhole, -1},
      {"cut short by the count", DeviceIdReply("MFG:QX;" + mdl4000), 2 + 7 + 12, -1},
      {"whole at the count's end", DeviceIdReply("MFG:QX;" + mdl4000), 2 + 7 + 13, 14},
      {"more than 256 bytes: the model after them is not read",
       DeviceIdReply(Filler(250) + mdl4000 + Filler(40)), 300, -1},
      {"more than 256 bytes: the model before them is", DeviceIdReply(Filler(200) + mdl4000 + Filler(80)), 300,
       14},
      {"ending at byte 256", DeviceIdReply(Filler(241) + mdl4000 + Filler(40)), 1000, 14},
  };
  for (const DeviceIdCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The buffer the transport reads into holds 256 bytes; a count beyond it is clamped.
    std::vector<uint8_t> buffer(c.reply.begin(), c.reply.end());
    // The reply is cut or zero-padded to 256 bytes, the size of the buffer the read fills.
    buffer.resize(kDeviceIdSize);
    // A count above 256, such as 300 or 1000, is clamped before the scan.
    const uint32_t returned = c.returned == kWhole ? static_cast<uint32_t>(c.reply.size()) : c.returned;
    EXPECT_EQ(FindModelInDeviceId(buffer.data(), ClampDeviceIdCount(returned)), c.printerID);
  }
}

TEST(DeviceIdScanTest, TheCountIsClampedToTheBuffer) {
  EXPECT_EQ(ClampDeviceIdCount(0), 0u);
  EXPECT_EQ(ClampDeviceIdCount(255), 255u);
  EXPECT_EQ(ClampDeviceIdCount(256), 256u);
  EXPECT_EQ(ClampDeviceIdCount(257), 256u);
  EXPECT_EQ(ClampDeviceIdCount(0xFFFFFFFFu), 256u);
}

TEST(DeviceIdScanTest, ATextIsLookedForAsBytesPastAZeroHead) {
  const std::vector<uint8_t> reply = DeviceIdReply("MFG:QX;MDL:QX4620D ;");
  EXPECT_TRUE(ContainsDeviceIdText(reply.data(), reply.size(), "MDL:QX4620D ;"));
  EXPECT_TRUE(ContainsDeviceIdText(reply.data(), reply.size(), ""));
  EXPECT_TRUE(ContainsDeviceIdText(nullptr, 0, ""));
  EXPECT_FALSE(ContainsDeviceIdText(reply.data(), reply.size(), "MDL:QX4620DZ;"));
  // One byte fewer leaves out the final ";", so the text does not stand wholly within the count.
  EXPECT_FALSE(ContainsDeviceIdText(reply.data(), reply.size() - 1, "MDL:QX4620D ;"));
  EXPECT_FALSE(ContainsDeviceIdText(nullptr, 0, "MDL:"));
  // A null buffer yields -1 even with a nonzero count.
  EXPECT_EQ(FindModelInDeviceId(nullptr, 10), -1);
}

}  // namespace
}  // namespace qx::printctl
