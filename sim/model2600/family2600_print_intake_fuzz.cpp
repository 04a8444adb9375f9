// A model 2600 print as the printer takes it: a settings block, an image header, then the pixels cut
// into transfers. The first input byte says how they are cut; the header's size fields follow.
#include <cstdlib>
#include <vector>

#include "platform/testing/fuzz/fuzz_input.h"
#include "sim/model2600/family2600_command.h"
#include "sim/model2600/family2600_print_intake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::fuzzing::FuzzInput input(data, size);
  const size_t cut = 1 + input.Byte() * 13;
  std::vector<uint8_t> settings(qx::sim::kBlockSize2600, 0);
  settings[0] = 0x1B;
  settings[1] = 'S';
  settings[2] = 'P';
  settings[3] = '0';
  std::vector<uint8_t> header(qx::sim::kBlockSize2600, 0);
  header[0] = 0x1B;
  header[1] = 'Z';
  header[2] = 'T';
  header[3] = 0x01;
  const auto fields = input.Block<9>();
  std::copy(fields.begin(), fields.end(), header.begin() + 4);
  qx::sim::PrintIntake2600 intake;
  using Result = qx::sim::PrintIntake2600::Result;
  if (intake.Feed(settings) != Result::Taken) std::abort();
  Result result = intake.Feed(header);
  const uint64_t expected = uint64_t{header[8] * 256u + header[9]} * (header[10] * 256u + header[11]) * 3;
  if (result != (expected == 0 ? Result::Completed : Result::Taken)) std::abort();
  uint64_t fed = 0;
  while (result == Result::Taken && input.remaining() > 0) {
    const auto part = input.Take(cut);
    fed += part.size();
    result = intake.Feed(part);
    if (result == Result::Refused && fed <= expected) std::abort();
  }
  if (result == Result::Completed) {
    const qx::sim::Print2600 print = intake.TakePrint();
    if (print.pixels.size() != expected) std::abort();
  }
  return 0;
}
