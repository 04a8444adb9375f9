// A matte image file beside the library, as a user may replace it. The first four input bytes are the
// matte's size and the size asked for (each at most 63 x 63 pixels); the rest is the file.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "imaging/band_image.h"
#include "imaging/matte_image.h"
#include "imaging/own_module.h"
#include "platform/testing/fuzz/fuzz_input.h"

namespace {

std::string g_fileName;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qx::fuzzing::UsePrivateEnvironment();
  // The reader looks only beside the library, here the harness itself.
  g_fileName = "fuzz-matte-" + std::to_string(getpid()) + ".raw";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::fuzzing::FuzzInput input(data, size);
  const qx::MatteSpec matte{g_fileName.c_str(), static_cast<int16_t>(input.Byte() % 64),
                            static_cast<int16_t>(input.Byte() % 64)};
  const qx::QXImageSize requested{static_cast<int16_t>(input.Byte() % 64), static_cast<int16_t>(input.Byte() % 64)};
  const std::string path = qx::OwnModuleFolder() + g_fileName;
  qx::fuzzing::WriteWholeFile(path, input.Rest());
  QXDBandImageParams band{};
  const int result = qx::LoadMatteImage(matte, requested, &band);
  unlink(path.c_str());
  if (result == 0) {
    const size_t need = size_t{2} * matte.width * matte.height;
    if (size < 4 + need || band.baseAddr == nullptr || band.rowBytes != -2 * matte.width ||
        band.bounds.right - band.bounds.left != requested.width ||
        band.bounds.bottom - band.bounds.top != requested.height) {
      std::abort();
    }
    qx::DeleteBandImage(&band);
  } else if (result != 1 && result != 2) {
    std::abort();
  }
  return 0;
}
