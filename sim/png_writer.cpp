#include "png_writer.h"

#include <png.h>

#include <cctype>
#include <cstring>
#include <vector>

#include "platform/files.h"

namespace qx::sim {

bool WritePng(const std::string& path, uint32_t width, uint32_t height, PngColour colour,
              std::span<const uint8_t> pixels, std::string* error) {
  const uint32_t channels = colour == PngColour::kRgb ? 3 : 1;
  const uint64_t rowBytes = uint64_t{width} * channels;
  if (width == 0 || height == 0 || rowBytes > INT32_MAX || pixels.size() != rowBytes * height) {
    *error = "no picture of " + std::to_string(width) + " x " + std::to_string(height) + " in " +
             std::to_string(pixels.size()) + " bytes";
    return false;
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
    return false;
  }
  plat::FileOptions options;
  options.ownerOnly = true;
  options.noFollowLink = true;
  if (!plat::WriteWholeFile(path, encoded.data(), size, options)) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

std::string PictureFileStem(const std::string& device) {
  std::string name;
  for (char c : device) name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
  return name.empty() ? "printer" : name;
}

}  // namespace qx::sim
