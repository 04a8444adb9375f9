#include "sim/binary/binary_family.h"

#include "sim/notices.h"
#include "sim/png_writer.h"

namespace qx::sim {

void WriteBinaryPicture(const std::string& folder, const FamilyContext& context, uint32_t width, uint32_t height,
                        const std::vector<uint8_t>& pixels, std::vector<std::string>* files,
                        std::vector<std::string>* errors) {
  if (folder.empty() || width == 0 || height == 0) return;
  PngPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels = pixels;
  std::string error;
  if (!WriteNumberedPictures(folder, PictureFileStem(context.identity().serial), picture, nullptr, files, &error)) {
    Notice("printer " + context.identity().serial + ": picture not written: " + error);
    errors->push_back(error);
  }
}

}  // namespace qx::sim
