// An effect parameter file beside the library, as a user may replace it.
#include <cstdlib>
#include <memory>
#include <string>

#include "imaging/effect_csv_reader.h"
#include "platform/testing/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qx::fuzzing::UsePrivateEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = qx::fuzzing::PrivateFolder() + "effect.csv";
  qx::fuzzing::WriteWholeFile(path, {data, size});
  auto params = std::make_unique<qx::EffectParams>();
  const int result = qx::ReadEffectParameterCsv(path.c_str(), params.get());
  if (result != 0 && result != 4) std::abort();
  return 0;
}
