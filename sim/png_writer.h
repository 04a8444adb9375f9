// Pictures of what the simulator's printers took, as PNG files a person can look at.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace qx::sim {

enum class PngColour { kGrey, kRgb };

// Writes `pixels` (8-bit samples, rows from the top, no row padding: width x height x 1 or 3 bytes)
// as a PNG file at `path`, created owner-only and never through a symbolic link; the folder must
// exist. False with a message.
bool WritePng(const std::string& path, uint32_t width, uint32_t height, PngColour colour,
              std::span<const uint8_t> pixels, std::string* error);

// A device name as it may stand in a picture's file name: letters, digits and "-" kept, anything else
// "_" ("printer" when empty).
std::string PictureFileStem(const std::string& device);

}  // namespace qx::sim
