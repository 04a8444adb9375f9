// Transfers of any content through model 16's decoders and its state: nothing may read past a
// transfer or crash, a plane taken has the size its header gives, and every reply is well framed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <span>

#include "sim/model16/family16.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qx::sim;
  const std::span<const uint8_t> transfer(data, size);
  if (const auto command = DecodeCommand16(transfer)) {
    if (command->name.size() > 6 || command->argument.size() > 16) std::abort();
    if (command->dataLength && *command->dataLength > 99999999u) std::abort();
  }
  if (const auto plane = DecodePlane16(transfer, nullptr)) {
    if (plane->samples.size() != static_cast<size_t>(kPlaneWidth16) * plane->height) std::abort();
  }
  DecodeSetting16(transfer);

  // The same bytes as a run of transfers to one printer, split where a byte says.
  Family16 printer;
  FunctionIdentity identity;
  std::deque<uint8_t> pending;
  FamilyContext context(identity, pending);
  size_t at = 0;
  while (at < size) {
    const size_t length = std::min<size_t>(size - at, 1 + data[at] % 64);
    printer.OnBulkOut(transfer.subspan(at, length), context);
    at += length;
  }
  // Replies are eight digits and as many bytes as they give, one after the other.
  while (!pending.empty()) {
    if (pending.size() < 8) std::abort();
    size_t n = 0;
    for (size_t i = 0; i < 8; ++i) {
      if (pending[i] < '0' || pending[i] > '9') std::abort();
      n = n * 10 + (pending[i] - '0');
    }
    if (pending.size() < 8 + n || pending[8 + n - 1] != '\r') std::abort();
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(8 + n));
  }
  return 0;
}
