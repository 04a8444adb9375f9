// Pictures of what the simulator's printers took, as PNG files a person can look at.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qx::sim {

enum class PngColour { kGrey, kRgb };
enum class PngWrite { kWritten, kTaken, kFailed };

// Writes `pixels` (8-bit samples, rows from the top, no row padding: width x height x 1 or 3 bytes)
// as a new PNG file at `path`, created owner-only; the folder must exist. A path already taken (by a
// file, a folder or a symbolic link) is left as it is: kTaken. kFailed with a message.
PngWrite WritePng(const std::string& path, uint32_t width, uint32_t height, PngColour colour,
                  std::span<const uint8_t> pixels, std::string* error);

// A device name as it may stand in a picture's file name: letters, digits and "-" kept, anything else
// "_" ("printer" when empty).
std::string PictureFileStem(const std::string& device);

// One picture to write: 8-bit samples as WritePng takes them.
struct PngPicture {
  uint32_t width = 0, height = 0;
  PngColour colour = PngColour::kRgb;
  std::vector<uint8_t> pixels;
};

// "<stem>.png", or "<stem>-<number>.png" from the second on; "_matte" before ".png" for a matte picture.
std::string NumberedPictureName(const std::string& stem, bool matte, uint32_t number);

// Writes a print's picture, and its matte picture when there is one, into `folder` (which must exist)
// under the first number at which neither name is taken, so that a picture of an earlier run (whose
// job numbers started again) is never replaced; adds their paths to `files`. False with a message
// when one could not be written.
bool WriteNumberedPictures(const std::string& folder, const std::string& stem, const PngPicture& colour,
                           const PngPicture* matte, std::vector<std::string>* files, std::string* error);

}  // namespace qx::sim
