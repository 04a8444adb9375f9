/*
 * Turns a received 23-family print into PNG pictures: the three 16-bit ink planes become an R-G-B
 * picture and the optional matte plane a grey one, keeping only each sample's top byte.
 * WritePrintPictures23 names the files, writes them and records their paths on the print.
 */
#include "family23_print_output.h"

#include "png_writer.h"

namespace qx::sim {

namespace {

// Keeps the high byte, so 0xABCD becomes 0xAB.
uint8_t Level8(uint16_t sample) { return static_cast<uint8_t>(sample >> 8); }
// The light a plane's ink leaves.
uint8_t Light8(uint16_t ink) { return static_cast<uint8_t>(255 - (ink >> 8)); }

}  // namespace

// Builds each pixel from the complement of its inks: cyan gives red, magenta green and yellow
// blue, so an ink of 0xFFFF gives 0 light. The shortest plane sets the pixel count.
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

std::string PrintPictureName23(const std::string& device, const ReceivedPrint23& print, bool matte) {
  return PictureFileStem(device) + "_job" + std::to_string(print.jobNo) + "_" + std::to_string(print.sequence) +
         (matte ? "_matte.png" : ".png");
}

bool WritePrintPictures23(const std::string& folder, const std::string& device, ReceivedPrint23* print,
                          std::string* error) {
  // Adds a slash only when the folder lacks one; an empty folder leaves the name relative.
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  const std::string colourPath = base + PrintPictureName23(device, *print, false);
  if (!WritePng(colourPath, print->width, print->height, PngColour::kRgb, PrintPictureRgb23(*print), error)) {
    return false;
  }
  // A path is recorded only after its file is written, so a failed matte still leaves the colour
  // file listed.
  print->files.push_back(colourPath);
  // A print without matte samples gets only the colour picture.
  if (print->matte.empty()) return true;
  const std::string mattePath = base + PrintPictureName23(device, *print, true);
  if (!WritePng(mattePath, print->header.matteWidth, print->header.matteHeight, PngColour::kGrey,
                MattePictureGrey23(*print), error)) {
    return false;
  }
  print->files.push_back(mattePath);
  return true;
}

}  // namespace qx::sim
