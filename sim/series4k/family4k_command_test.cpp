// How the 4k-series printer reads a transfer: the exact bytes of every command it knows, and the
// transfers that are one byte off.
#include "sim/series4k/family4k_command.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace qx::sim {
namespace {

using Bytes = std::vector<uint8_t>;
using Kind = Command4kKind;

// Grows or cuts `head` to exactly `total` bytes, filling any added bytes with `fill`; a 4-byte
// page head grown to 50 gives the 2 command bytes plus a 48-byte page whose first byte is the page
// number.
Bytes WithTail(Bytes head, size_t total, uint8_t fill = 0) {
  head.resize(total, fill);
  return head;
}

// Bytes placed at the very end of a readable page, an unreadable page after them: a decoder that
// reads one byte past the transfer crashes here in any build.
class GuardedTransfer {
 public:
  // If mapping or protecting fails, base_ stays null, ok() reports false, and the test stops at
  // its ASSERT_TRUE instead of writing through a null pointer.
  GuardedTransfer() : page_(static_cast<size_t>(::sysconf(_SC_PAGESIZE))) {
    void* p = ::mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
    // The second page is made unreadable; if that fails, both pages are released at once so the
    // destructor has nothing left to unmap.
    if (base_ != nullptr && ::mprotect(base_ + page_, page_, PROT_NONE) != 0) {
      ::munmap(base_, 2 * page_);
      base_ = nullptr;
    }
  }
  ~GuardedTransfer() {
    if (base_ != nullptr) ::munmap(base_, 2 * page_);
  }
  bool ok() const { return base_ != nullptr; }
  std::span<const uint8_t> Place(std::span<const uint8_t> bytes) {
    // The bytes end exactly at the guard: with a 4096-byte page, a 3-byte cut sits at offsets 4093
    // to 4095, so reading a fourth byte touches the protected page. Callers pass at most one page
    // of bytes, and each call overwrites the bytes of the one before.
    uint8_t* at = base_ + page_ - bytes.size();
    // An empty input is not copied, so memcpy never gets a possibly null source; the span returned
    // then has size zero and starts at the guard.
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    return {at, bytes.size()};
  }

 private:
  size_t page_;
  uint8_t* base_ = nullptr;
};

// Fields a kind does not use are expected to stay zero. Worked cases: access code A5 5A reads low
// byte first as 0x5AA5; the sharpening table's length field 00 20 gives value 32 and a 32-byte
// body, 6 + 32 = 38 bytes; the contrast table is 4 + 768 = 772 bytes yet has an empty body, its
// tables being read from the transfer itself.
TEST(Command4kTest, DecodesEveryCommandOfTheSeriesFromItsExactBytes) {
  struct Case {
    const char* name;
    Bytes bytes;
    Kind kind;
    uint8_t code;
    uint16_t value;
    size_t bodySize;
  } cases[] = {
      {"status block", {0x1B, 0x56, 0x30, 0x00}, Kind::InfoBlock, '0', 0, 0},
      {"counter block", {0x1B, 0x56, 0x23, 0x00}, Kind::InfoBlock, '#', 0, 0},
      {"serial", {0x1B, 0x72, 0x6E, 0x00}, Kind::IndexedData, 110, 0, 0},
      {"kind code", {0x1B, 0x4B, 0x7F, 0x00}, Kind::PrinterValue, 0x7F, 0, 0},
      {"access code, low byte first", {0x1B, 0x53, 0xA5, 0x5A}, Kind::AccessMode, 0, 0x5AA5, 0},
      {"test mode on", {0x1B, 0x76, 0x31, 0x00}, Kind::TestMode, '1', 0, 0},
      {"test mode off", {0x1B, 0x76, 0x30, 0x00}, Kind::TestMode, '0', 0, 0},
      {"error history", {0x1B, 0x6A, 0x36, 0x45}, Kind::ErrorHistory, 0, 0, 0},
      {"printer number", WithTail({0x1B, 0x45, 0x53, 0x90, 0x00, 0x0A}, 16, 'N'), Kind::SetPrinterNumber, 0,
       0, 10},
      {"parameter page", WithTail({0x1B, 0x57, 0x22, 0x2E}, 50), Kind::ParameterPage, 0x22, 0, 48},
      {"sharpening table", WithTail({0x1B, 0x63, 0x07, 0x00, 0x00, 0x20}, 38), Kind::SharpnessTable, 0, 32,
       32},
      {"contrast table", WithTail({0x1B, 0x47, 0x51, 0x00}, 772), Kind::ContrastTableSet, 'Q', 0, 0},
      {"contrast table read", {0x1B, 0x52, 0xFF, 0x00}, Kind::ContrastTableGet, 0xFF, 0, 0},
      {"image header, 16-bit",
       {0x1B, 0x5A, 0x54, 0x10, 0, 0, 0, 0, 0x03, 0xE8, 0x01, 0x2C},
       Kind::ImageHeader,
       0x10,
       0,
       0},
      {"memory clear", {0x1B, 0x5A, 0x43, 0x00}, Kind::MemoryClear, 0, 0, 0},
      {"release memory", {0x1B, 0x44}, Kind::ReleaseMemory, 0, 0, 0},
      {"print-out", {0x1B, 0x50, 0x4E, 0x00}, Kind::PrintOut, 'N', 0, 0},
      {"print command with a value",
       {0x1B, 0x50, 0x55, 0x00, 0x01, 0x02},
       Kind::PrintCommandEx,
       'U',
       0x0102,
       0},
      {"job cancel", {0x1B, 0x71, 0x75, 0x69, 0x74, 0x31}, Kind::JobCancel, 0, 0, 0},
  };
  // SCOPED_TRACE tags every failure with the case name, since one loop checks all the cases.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Command4k c = DecodeCommand4k(k.bytes);
    EXPECT_EQ(c.kind, k.kind);
    EXPECT_EQ(c.code, k.code);
    EXPECT_EQ(c.value, k.value);
    EXPECT_EQ(c.body.size(), k.bodySize);
  }
}

// Bodies are views into the caller's buffer, not copies: the printer number is transfer bytes 6 to
// 15, and a page body starts at transfer byte 2 with the page number itself.
TEST(Command4kTest, BodiesPointAtTheDataAfterTheCommandHead) {
  Bytes number = {0x1B, 0x45, 0x53, 0x90, 0x00, 0x0A, 'A', '1', '2', '3', '4', '5', '6', '7', '8', 'Z'};
  const Command4k c = DecodeCommand4k(number);
  ASSERT_EQ(c.body.size(), 10u);
  EXPECT_EQ(Bytes(c.body.begin(), c.body.end()), Bytes(number.begin() + 6, number.end()));

  Bytes page = WithTail({0x1B, 0x57, 0x21, 0x2E}, 50);
  // Page byte 44 lies at transfer offset 2 + 44, because the page starts after ESC W.
  page[2 + 44] = 0x85;
  const Command4k p = DecodeCommand4k(page);
  ASSERT_EQ(p.body.size(), 48u);
  EXPECT_EQ(p.body[0], 0x21);
  EXPECT_EQ(p.body[44], 0x85);
}

// Commands are written exactly as long as they are: a byte of padding, a byte missing or a wrong
// fixed byte makes a transfer the printer does not take as the command.
TEST(Command4kTest, ATransferOffByOneByteIsMalformed) {
  // Each case starts with the bytes of a known command, then adds, drops or changes one byte, so
  // the decoder must report Malformed rather than Unknown.
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"status block padded", {0x1B, 0x56, 0x30, 0x00, 0x00}},
      {"status block cut", {0x1B, 0x56, 0x30}},
      {"block with a non-zero last byte", {0x1B, 0x56, 0x30, 0x01}},
      {"indexed data padded", {0x1B, 0x72, 0x10, 0x00, 0x00}},
      {"printer value cut", {0x1B, 0x4B, 0x00}},
      {"access code cut", {0x1B, 0x53, 0xA5}},
      {"test mode with another character", {0x1B, 0x76, 0x32, 0x00}},
      {"error history with a wrong tail", {0x1B, 0x6A, 0x36, 0x46}},
      {"printer number one short", WithTail({0x1B, 0x45, 0x53, 0x90, 0x00, 0x0A}, 15)},
      {"printer number with a wrong length field", WithTail({0x1B, 0x45, 0x53, 0x90, 0x00, 0x0B}, 17)},
      {"page without its dot", WithTail({0x1B, 0x57, 0x21, 0x00}, 50)},
      {"page one long", WithTail({0x1B, 0x57, 0x21, 0x2E}, 51)},
      {"sharpening table longer than its length", WithTail({0x1B, 0x63, 0x07, 0x00, 0x00, 0x20}, 39)},
      {"contrast table one short", WithTail({0x1B, 0x47, 0xFF, 0x00}, 771)},
      {"image header with an unknown depth", {0x1B, 0x5A, 0x54, 0x08, 0, 0, 0, 0, 0, 1, 0, 1}},
      {"image header cut", {0x1B, 0x5A, 0x54, 0x00, 0, 0, 0, 0, 0, 1, 0}},
      {"release memory padded", {0x1B, 0x44, 0x00, 0x00}},
      {"print-out with five bytes", {0x1B, 0x50, 0x4E, 0x00, 0x00}},
      {"job cancel misspelt", {0x1B, 0x71, 0x75, 0x69, 0x74, 0x32}},
  };
  // Malformed, not Unknown: the opening bytes name a known command whose length or shape is wrong.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(DecodeCommand4k(k.bytes).kind, Kind::Malformed);
  }
}

// A transfer cut anywhere inside a command (ESC Z T alone, say) is read within its own bytes.
TEST(Command4kTest, EveryCutOfACommandIsReadWithinTheTransfer) {
  // Complete commands of every known kind; each is cut below to every shorter length.
  const Bytes commands[] = {
      {0x1B, 0x56, 0x30, 0x00},
      {0x1B, 0x72, 0x6E, 0x00},
      {0x1B, 0x4B, 0x7F, 0x00},
      {0x1B, 0x53, 0xA5, 0x5A},
      {0x1B, 0x76, 0x31, 0x00},
      {0x1B, 0x6A, 0x36, 0x45},
      WithTail({0x1B, 0x45, 0x53, 0x90, 0x00, 0x0A}, 16, 'N'),
      WithTail({0x1B, 0x57, 0x22, 0x2E}, 50),
      WithTail({0x1B, 0x63, 0x07, 0x00, 0x00, 0x20}, 38),
      WithTail({0x1B, 0x47, 0x51, 0x00}, 772),
      {0x1B, 0x52, 0xFF, 0x00},
      {0x1B, 0x5A, 0x54, 0x10, 0, 0, 0, 0, 0x03, 0xE8, 0x01, 0x2C},
      {0x1B, 0x5A, 0x43, 0x00},
      {0x1B, 0x44},
      {0x1B, 0x50, 0x4E, 0x00},
      {0x1B, 0x71, 0x75, 0x69, 0x74, 0x31},
  };
  // Every cut is placed against the guard page, so a decoder reading past the cut crashes instead
  // of passing by chance.
  GuardedTransfer guarded;
  ASSERT_TRUE(guarded.ok());
  for (const Bytes& command : commands) {
    // n runs from 0 to one byte short, so the complete command itself is never decoded here, and n
    // == 0 decodes an empty transfer.
    for (size_t n = 0; n < command.size(); ++n) {
      SCOPED_TRACE(::testing::PrintToString(Bytes(command.begin(), command.begin() + static_cast<std::ptrdiff_t>(n))));
      const Command4k c = DecodeCommand4k(guarded.Place(std::span(command).first(n)));
      // A cut too short to name a command (empty, or ESC alone) is Unknown; a longer one is
      // Malformed; neither may carry a code or a body.
      EXPECT_TRUE(c.kind == Kind::Malformed || c.kind == Kind::Unknown);
      EXPECT_EQ(c.code, 0);
      EXPECT_TRUE(c.body.empty());
    }
  }
}

// Unknown cases: an empty transfer, a lone ESC, bytes without the ESC lead, the reply lead 0xE4 in
// place of ESC, an ESC with an unassigned opcode, and a doubled ESC.
TEST(Command4kTest, BytesThatOpenNoCommandAreUnknown) {
  const Bytes cases[] = {{},
                         {0x1B},
                         {0x56, 0x30, 0x00, 0x00},
                         {0xE4, 0x56, 0x30, 0x00},
                         {0x1B, 0x01, 0x00, 0x00},
                         {0x1B, 0x1B, 0x56, 0x30}};
  for (const Bytes& bytes : cases) {
    EXPECT_EQ(DecodeCommand4k(bytes).kind, Kind::Unknown) << ::testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace qx::sim
