// A colour grid file beside the library, as a calibrated one may replace it; the grid is taken as it
// is, so the file's length is what matters.
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "imaging/color_table_3d_loader.h"
#include "imaging/imaging_types.h"
#include "platform/testing/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qx::fuzzing::UsePrivateEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = qx::fuzzing::PrivateFolder() + "grid.lut";
  qx::fuzzing::WriteWholeFile(path, {data, size});
  static std::array<uint8_t, qx::kColorTable3DSize + 1> buffer;
  buffer.fill(0x5A);
  const bool read = qx::Load3DColorTableFile(buffer.data(), path.c_str());
  if (read != (size >= qx::kColorTable3DSize)) std::abort();
  if (read && std::memcmp(buffer.data(), data, qx::kColorTable3DSize) != 0) std::abort();
  if (buffer[qx::kColorTable3DSize] != 0x5A) std::abort();
  return 0;
}
