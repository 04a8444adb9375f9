// Model 52's address block and printer memory: any block is decoded without a crash, one that passes
// its checks lies inside its area, and what is written at a place that passed reads back unchanged.
#include <cstdlib>
#include <vector>

#include "platform/testing/fuzz/fuzz_input.h"
#include "sim/model52/family52_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::fuzzing::FuzzInput input(data, size);
  const auto raw = input.Block<qx::sim::kAddressBlockSize52>();
  const qx::sim::AddressBlock52 block = qx::sim::DecodeAddressBlock52(raw);
  if (block.fault != qx::sim::AddressFault52::kNone) return 0;
  if (uint64_t{block.address} + block.length > qx::sim::AreaSize52(block.area)) std::abort();
  qx::sim::Printer52State state;
  qx::sim::MemoryMap52 memory;
  if (memory.Read(state, block.area, block.address, block.length).size() != block.length) std::abort();
  std::vector<uint8_t> written(block.length);
  for (uint8_t& b : written) b = input.Byte();
  memory.Write(state, block.area, block.address, written);
  if (memory.Read(state, block.area, block.address, block.length) != written) std::abort();
  return 0;
}
