// The printer's information reply as the tool takes it: 256 bytes for both decks, 192 for one. The
// first input byte is the deck character the reply answers; the reply follows, cut or zero-filled to
// its length.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/testing/fuzz/fuzz_input.h"
#include "tool/printer_info_block23.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::fuzzing::FuzzInput input(data, size);
  const uint8_t deckChar = input.Byte();
  const size_t length = deckChar == '0' ? 256 : 192;
  // A buffer of the reply's exact length, so that a read past it shows.
  std::unique_ptr<uint8_t[]> reply(new uint8_t[length]());
  const std::span<const uint8_t> bytes = input.Take(length);
  if (!bytes.empty()) std::memcpy(reply.get(), bytes.data(), bytes.size());
  qx::tool::PrinterInfoBlock23 block;
  qx::tool::FillPrinterInfoBlock23(reply.get(), deckChar, &block);
  using B = qx::tool::PrinterInfoBlock23;
  if (std::memcmp(block.bytes + B::kCommonOffset, reply.get() + 4, B::kCommonSize) != 0) std::abort();
  if (std::memcmp(block.Deck1Status(), block.bytes + B::kDeck1Offset, B::kStatusSize) != 0) std::abort();
  qx::tool::IsInfoBusy(block.Copy());
  return 0;
}
