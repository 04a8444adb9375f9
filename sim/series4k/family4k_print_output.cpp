#include "sim/series4k/family4k_print_output.h"

#include <algorithm>

#include "sim/png_writer.h"
#include "sim/series4k/family4k_print_record.h"

namespace qx::sim {

namespace {

// An 8-bit plane is the picture's own brightness; a 12-bit level is the ink the printer lays down,
// so the full level is the full colour and 0 leaves the paper white.
uint8_t Level8(const Plane4k& plane, size_t i) {
  const uint16_t sample = plane.samples[i];
  if (plane.depth != kDepth16) return static_cast<uint8_t>(sample);
  return static_cast<uint8_t>(255 - std::min(255, sample >> 4));
}

}  // namespace

std::vector<uint8_t> PrintPictureRgb4k(const ReceivedPrint4k& print) {
  std::vector<uint8_t> rgb;
  if (print.planes.size() != 3) return rgb;
  const bool bgr = print.planes[0].depth == kDepth16;
  const Plane4k& red = print.planes[bgr ? 2 : 0];
  const Plane4k& green = print.planes[1];
  const Plane4k& blue = print.planes[bgr ? 0 : 2];
  const size_t n = std::min({red.samples.size(), green.samples.size(), blue.samples.size()});
  rgb.reserve(n * 3);
  for (size_t i = 0; i < n; ++i) {
    rgb.push_back(Level8(red, i));
    rgb.push_back(Level8(green, i));
    rgb.push_back(Level8(blue, i));
  }
  return rgb;
}

std::vector<uint8_t> MattePictureGrey4k(const ReceivedPrint4k& print) {
  std::vector<uint8_t> grey;
  if (!print.matte) return grey;
  grey.reserve(print.matte->samples.size());
  for (uint16_t sample : print.matte->samples) grey.push_back(static_cast<uint8_t>(sample >> 8));
  return grey;
}

PictureRequest PrintPictures4k(const std::string& folder, const std::string& device, const ReceivedPrint4k& print) {
  // Without planes the picture is empty, which the writer refuses.
  const Plane4k none;
  const Plane4k& first = print.planes.empty() ? none : print.planes.front();
  PictureRequest request{folder, PictureFileStem(device) + "_print" + std::to_string(print.sequence),
                         {first.width, first.height, PngColour::kRgb, PrintPictureRgb4k(print)}, std::nullopt,
                         "printer " + device};
  if (print.matte) {
    request.matte = PngPicture{print.matte->width, print.matte->height, PngColour::kGrey, MattePictureGrey4k(print)};
  }
  return request;
}

}  // namespace qx::sim
