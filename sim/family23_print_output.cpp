#include "family23_print_output.h"

#include <cctype>
#include <filesystem>

#include "png_writer.h"

namespace qx::sim {

namespace {

uint8_t Level8(uint16_t sample) { return static_cast<uint8_t>(sample >> 8); }
// The light a plane's ink leaves.
uint8_t Light8(uint16_t ink) { return static_cast<uint8_t>(255 - (ink >> 8)); }

// A folder holding this many pictures of one job and sequence is taken to be full.
constexpr uint32_t kMaxPictureNumber = 10000;

// Something stands at the path, even a symbolic link to nothing.
bool Taken(const std::string& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

std::string SafeName(const std::string& device) {
  std::string name;
  for (char c : device) name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
  return name.empty() ? "printer" : name;
}

}  // namespace

std::vector<uint8_t> PrintPictureRgb23(const ReceivedPrint23& print) {
  const auto& [yellow, magenta, cyan] = print.planes;
  std::vector<uint8_t> rgb;
  rgb.reserve(yellow.size() * 3);
  for (size_t i = 0; i < yellow.size() && i < magenta.size() && i < cyan.size(); ++i) {
    rgb.push_back(Light8(cyan[i]));
    rgb.push_back(Light8(magenta[i]));
    rgb.push_back(Light8(yellow[i]));
  }
  return rgb;
}

std::vector<uint8_t> MattePictureGrey23(const ReceivedPrint23& print) {
  std::vector<uint8_t> grey;
  grey.reserve(print.matte.size());
  for (uint16_t sample : print.matte) grey.push_back(Level8(sample));
  return grey;
}

std::string PrintPictureName23(const std::string& device, const ReceivedPrint23& print, bool matte,
                               uint32_t number) {
  return SafeName(device) + "_job" + std::to_string(print.jobNo) + "_" + std::to_string(print.sequence) +
         (number > 1 ? "-" + std::to_string(number) : "") + (matte ? "_matte.png" : ".png");
}

bool WritePrintPictures23(const std::string& folder, const std::string& device, ReceivedPrint23* print,
                          std::string* error) {
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  const bool matte = !print->matte.empty();
  for (uint32_t number = 1; number <= kMaxPictureNumber; ++number) {
    const std::string colourPath = base + PrintPictureName23(device, *print, false, number);
    const std::string mattePath = base + PrintPictureName23(device, *print, true, number);
    if (matte && Taken(mattePath)) continue;
    switch (WritePng(colourPath, print->width, print->height, PngColour::kRgb, PrintPictureRgb23(*print), error)) {
      case PngWrite::kTaken:
        continue;
      case PngWrite::kFailed:
        return false;
      case PngWrite::kWritten:
        break;
    }
    print->files.push_back(colourPath);
    if (!matte) return true;
    const PngWrite written = WritePng(mattePath, print->header.matteWidth, print->header.matteHeight,
                                      PngColour::kGrey, MattePictureGrey23(*print), error);
    if (written == PngWrite::kTaken) *error = mattePath + " was taken meanwhile";
    if (written != PngWrite::kWritten) return false;
    print->files.push_back(mattePath);
    return true;
  }
  *error = "no free name for the pictures of job " + std::to_string(print->jobNo) + " in " + folder;
  return false;
}

}  // namespace qx::sim
