#include "png_writer.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace qx::sim {

PngWrite WritePng(const std::string& path, uint32_t width, uint32_t height, PngColour colour,
                  std::span<const uint8_t> pixels, std::string* error) {
  const uint32_t channels = colour == PngColour::kRgb ? 3 : 1;
  const uint64_t rowBytes = uint64_t{width} * channels;
  if (width == 0 || height == 0 || rowBytes > INT32_MAX || pixels.size() != rowBytes * height) {
    *error = "no picture of " + std::to_string(width) + " x " + std::to_string(height) + " in " +
             std::to_string(pixels.size()) + " bytes";
    return PngWrite::kFailed;
  }
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = colour == PngColour::kRgb ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
  // The encoder's bound on its output, so that one pass writes the whole file.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  std::vector<uint8_t> encoded(size);
  if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, pixels.data(), static_cast<png_int_32>(rowBytes),
                                 nullptr)) {
    *error = std::string("PNG encoding failed: ") + image.message;
    png_image_free(&image);
    return PngWrite::kFailed;
  }
  // Created only when nothing stands at the path: an earlier picture is never replaced, and a
  // symbolic link is never followed.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return PngWrite::kTaken;
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return PngWrite::kFailed;
  }
  size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(fd, encoded.data() + written, size - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  const bool closed = ::close(fd) == 0;
  if (written < size || !closed) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    ::unlink(path.c_str());
    return PngWrite::kFailed;
  }
  return PngWrite::kWritten;
}

}  // namespace qx::sim
