// Pictures of what the simulator's printers took, as PNG files a person can look at.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace qx::sim {

enum class PngColour { kGrey, kRgb };
enum class PngWrite { kWritten, kTaken, kFailed };

// Writes `pixels` (8-bit samples, rows from the top, no row padding: width x height x 1 or 3 bytes)
// as a new PNG file at `path`, created owner-only; the folder must exist. A path already taken (by a
// file, a folder or a symbolic link) is left as it is: kTaken. kFailed with a message.
PngWrite WritePng(const std::string& path, uint32_t width, uint32_t height, PngColour colour,
                  std::span<const uint8_t> pixels, std::string* error);

}  // namespace qx::sim
