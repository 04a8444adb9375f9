#include "sim/png_writer.h"

#include <png.h>

#include <cctype>
#include <cstring>
#include <filesystem>

#include "platform/files.h"

namespace qx::sim {

namespace {

// A folder holding this many pictures of one stem is taken to be full.
constexpr uint32_t kMaxPictureNumber = 10000;
// Stems whose numbering a writer remembers; most printers name every print afresh, and one that
// names its prints alike keeps its one stem.
constexpr size_t kRememberedStems = 64;

// Something stands at the path, even a symbolic link to nothing.
bool Taken(const std::string& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

// Created only where nothing stands, so that an earlier picture is never replaced and a symbolic
// link is never followed.
plat::NewFileWrite WriteNew(const std::string& path, const std::vector<uint8_t>& file) {
  plat::FileOptions options;
  options.ownerOnly = true;
  return plat::WriteNewFile(path, file.data(), file.size(), options);
}

}  // namespace

std::optional<std::vector<uint8_t>> EncodePng(const PngPicture& picture, std::string* error) {
  const uint32_t channels = picture.colour == PngColour::kRgb ? 3 : 1;
  const uint64_t rowBytes = uint64_t{picture.width} * channels;
  if (picture.width == 0 || picture.height == 0 || rowBytes > INT32_MAX ||
      picture.pixels.size() != rowBytes * picture.height) {
    *error = "no picture of " + std::to_string(picture.width) + " x " + std::to_string(picture.height) + " in " +
             std::to_string(picture.pixels.size()) + " bytes";
    return std::nullopt;
  }
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = picture.width;
  image.height = picture.height;
  image.format = picture.colour == PngColour::kRgb ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
  // The encoder's bound on its output, so that one pass writes the whole file.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  std::vector<uint8_t> encoded(size);
  if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, picture.pixels.data(),
                                 static_cast<png_int_32>(rowBytes), nullptr)) {
    *error = std::string("PNG encoding failed: ") + image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  encoded.resize(size);
  return encoded;
}

std::string PictureFileStem(const std::string& device) {
  std::string name;
  for (char c : device) name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
  return name.empty() ? "printer" : name;
}

std::string NumberedPictureName(const std::string& stem, bool matte, uint32_t number) {
  return stem + (number > 1 ? "-" + std::to_string(number) : "") + (matte ? "_matte.png" : ".png");
}

uint32_t PictureNumbers::FirstToTry(const std::string& folderAndStem) const {
  const auto it = next_.find(folderAndStem);
  return it == next_.end() ? 1 : it->second;
}

void PictureNumbers::Took(const std::string& folderAndStem, uint32_t number) {
  // Forgetting only costs the next picture of a forgotten stem a search from 1.
  if (next_.size() >= kRememberedStems && !next_.contains(folderAndStem)) next_.clear();
  next_[folderAndStem] = number + 1;
}

bool WriteNumberedPictures(const std::string& folder, const std::string& stem, const PngPicture& colour,
                           const PngPicture* matte, PictureNumbers* numbers, std::vector<std::string>* files,
                           std::string* error) {
  const std::optional<std::vector<uint8_t>> colourFile = EncodePng(colour, error);
  if (!colourFile) return false;
  std::optional<std::vector<uint8_t>> matteFile;
  if (matte != nullptr && !(matteFile = EncodePng(*matte, error))) return false;
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  const std::string key = base + stem;
  for (uint32_t number = numbers->FirstToTry(key); number <= kMaxPictureNumber; ++number) {
    numbers->CountTry();
    const std::string colourPath = base + NumberedPictureName(stem, false, number);
    const std::string mattePath = base + NumberedPictureName(stem, true, number);
    if (matteFile && Taken(mattePath)) continue;
    switch (WriteNew(colourPath, *colourFile)) {
      case plat::NewFileWrite::kTaken:
        continue;
      case plat::NewFileWrite::kFailed:
        *error = "cannot write " + colourPath;
        return false;
      case plat::NewFileWrite::kWritten:
        break;
    }
    const plat::NewFileWrite matteWritten = matteFile ? WriteNew(mattePath, *matteFile) : plat::NewFileWrite::kWritten;
    if (matteWritten == plat::NewFileWrite::kTaken) {
      // Another writer took the matte's name meanwhile: both go under a number of their own.
      plat::DeleteFile(colourPath);
      continue;
    }
    numbers->Took(key, number);
    files->push_back(colourPath);
    if (!matteFile) return true;
    if (matteWritten == plat::NewFileWrite::kFailed) {
      *error = "cannot write " + mattePath;
      return false;
    }
    files->push_back(mattePath);
    return true;
  }
  *error = "no free name for the pictures " + stem + " in " + folder;
  return false;
}

}  // namespace qx::sim
