/*
 * Turns a received print's 16-bit planes into 8-bit pictures and names them. The colour picture
 * combines the yellow, magenta and cyan planes pixel by pixel into RGB, and the matte plane
 * becomes a separate grey picture. PrintPictures23 packs both into one request for a picture
 * writer, under a single stem built from the device, the printer job number and the sequence, so a
 * print's colour and matte files are always named together.
 */
#include "sim/family23/family23_print_output.h"

#include "sim/png_writer.h"

namespace qx::sim {

namespace {

// Keeps only the high byte, so 0x40FF becomes 0x40.
uint8_t Level8(uint16_t sample) { return static_cast<uint8_t>(sample >> 8); }
// The light a plane's ink leaves.
uint8_t Light8(uint16_t ink) { return static_cast<uint8_t>(255 - (ink >> 8)); }

}  // namespace

std::vector<uint8_t> PrintPictureRgb23(const ReceivedPrint23& print) {
  const auto& [yellow, magenta, cyan] = print.planes;
  std::vector<uint8_t> rgb;
  rgb.reserve(yellow.size() * 3);
  // Stops at the shortest plane. Bytes go out as R, G, B with cyan giving red: cyan 0x3000 gives
  // 0xFF - 0x30 = 0xCF.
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

namespace {

// For job 12 with sequence 1, this ends in "_job12_1".
std::string PictureStem23(const std::string& device, const ReceivedPrint23& print) {
  return PictureFileStem(device) + "_job" + std::to_string(print.jobNo) + "_" + std::to_string(print.sequence);
}

}  // namespace

std::string PrintPictureName23(const std::string& device, const ReceivedPrint23& print, bool matte,
                               uint32_t number) {
  return NumberedPictureName(PictureStem23(device, print), matte, number);
}

PictureRequest PrintPictures23(const std::string& folder, const std::string& device, const ReceivedPrint23& print) {
  PictureRequest request{folder, PictureStem23(device, print),
                         {print.width, print.height, PngColour::kRgb, PrintPictureRgb23(print)}, std::nullopt,
                         "printer " + device};
  // The matte picture uses the header's matte size, not the print's size, so an 8x4 print can
  // carry an 8x6 matte.
  if (!print.matte.empty()) {
    request.matte =
        PngPicture{print.header.matteWidth, print.header.matteHeight, PngColour::kGrey, MattePictureGrey23(print)};
  }
  return request;
}

}  // namespace qx::sim
