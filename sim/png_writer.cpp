#include "sim/png_writer.h"

#include <png.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/files.h"

namespace qx::sim {

namespace {

// A folder holding this many pictures of one stem is taken to be full.
constexpr uint32_t kMaxPictureNumber = 10000;

// Something stands at the path, even a symbolic link to nothing.
bool Taken(const std::string& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

}  // namespace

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
  plat::FileOptions options;
  options.ownerOnly = true;
  switch (plat::WriteNewFile(path, encoded.data(), size, options)) {
    case plat::NewFileWrite::kWritten: return PngWrite::kWritten;
    case plat::NewFileWrite::kTaken: return PngWrite::kTaken;
    case plat::NewFileWrite::kFailed: break;
  }
  *error = "cannot write " + path;
  return PngWrite::kFailed;
}

std::string PictureFileStem(const std::string& device) {
  std::string name;
  for (char c : device) name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
  return name.empty() ? "printer" : name;
}

std::string NumberedPictureName(const std::string& stem, bool matte, uint32_t number) {
  return stem + (number > 1 ? "-" + std::to_string(number) : "") + (matte ? "_matte.png" : ".png");
}

bool WriteNumberedPictures(const std::string& folder, const std::string& stem, const PngPicture& colour,
                           const PngPicture* matte, std::vector<std::string>* files, std::string* error) {
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (uint32_t number = 1; number <= kMaxPictureNumber; ++number) {
    const std::string colourPath = base + NumberedPictureName(stem, false, number);
    const std::string mattePath = base + NumberedPictureName(stem, true, number);
    if (matte != nullptr && Taken(mattePath)) continue;
    switch (WritePng(colourPath, colour.width, colour.height, colour.colour, colour.pixels, error)) {
      case PngWrite::kTaken:
        continue;
      case PngWrite::kFailed:
        return false;
      case PngWrite::kWritten:
        break;
    }
    files->push_back(colourPath);
    if (matte == nullptr) return true;
    const PngWrite written = WritePng(mattePath, matte->width, matte->height, matte->colour, matte->pixels, error);
    if (written == PngWrite::kTaken) *error = mattePath + " was taken meanwhile";
    if (written != PngWrite::kWritten) return false;
    files->push_back(mattePath);
    return true;
  }
  *error = "no free name for the pictures " + stem + " in " + folder;
  return false;
}

}  // namespace qx::sim
