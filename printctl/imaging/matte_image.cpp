/*
 * Reads a raw 16-bit matte file from the library's folder into a newly allocated band block. It
 * checks the requested size first, then the file's length, and only then allocates and reads.
 * Results are codes: 2 for a bad requested size, 1 for file or argument errors, 3 when the block
 * cannot be allocated.
 */
#include "imaging/matte_image.h"

#include <cstdio>
#include <memory>
#include <string>

#include "imaging/band_image.h"
#include "imaging/band_layout.h"
#include "imaging/own_module.h"
#include "platform/files.h"

namespace qx {

int LoadMatteImage(const MatteSpec& matte, const QXImageSize& requested, QXDBandImageParams* out) {
  if (requested.width > matte.width || requested.height > matte.height || requested.width <= 0 ||
      requested.height <= 0) {
    return 2;
  }
  // The requested size is positive and within the matte's, so the matte's size is too.
  size_t bytes = 0;
  if (out == nullptr || matte.fileName == nullptr || !CheckedBlockSize({matte.width, matte.height, 2}, &bytes)) {
    return 1;
  }
  const std::string folder = OwnModuleFolder();
  if (folder.empty()) {
    return 1;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen((folder + matte.fileName).c_str(), "rb"), &std::fclose);
  if (!file) {
    return 1;
  }
  if (std::fseek(file.get(), 0, SEEK_END) != 0) {
    return 1;
  }
  const long length = std::ftell(file.get());
  // A file shorter than width x height x 2 bytes fails; a longer one is accepted and read only up
  // to that count.
  if (length < 0 || static_cast<unsigned long>(length) < bytes || std::fseek(file.get(), 0, SEEK_SET) != 0) {
    return 1;
  }
  uint8_t* pixels = AllocateBandPixels(bytes);
  if (pixels == nullptr) {
    return 3;
  }
  if (std::fread(pixels, 1, bytes, file.get()) != bytes) {
    delete[] pixels;
    return 1;
  }
  out->baseAddr = pixels;
  // The stride keeps the matte's full row even when fewer columns are requested: a 5-wide matte
  // always gives -10.
  out->rowBytes = -2 * matte.width;
  out->bounds = QXRect{0, 0, requested.width, requested.height};
  return 0;
}

}  // namespace qx
