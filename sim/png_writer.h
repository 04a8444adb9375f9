// Pictures of what the simulator's printers took, as PNG files a person can look at.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qx::sim {

enum class PngColour { kGrey, kRgb };

// One picture to write: 8-bit samples, rows from the top, no row padding (width x height x 1 or 3
// bytes).
struct PngPicture {
  uint32_t width = 0, height = 0;
  PngColour colour = PngColour::kRgb;
  std::vector<uint8_t> pixels;
};

// The PNG file of `picture`; nothing, with a message, for a picture whose samples do not match its
// size or that the encoder refuses.
std::optional<std::vector<uint8_t>> EncodePng(const PngPicture& picture, std::string* error);

// A device name as it may stand in a picture's file name: letters, digits and "-" kept, anything else
// "_" ("printer" when empty).
std::string PictureFileStem(const std::string& device);

// "<stem>.png", or "<stem>-<number>.png" from the second on; "_matte" before ".png" for a matte picture.
std::string NumberedPictureName(const std::string& stem, bool matte, uint32_t number);

// Where one writer's numbering of each stem in each folder has got to, so that the next picture of a
// stem tries the number after the last one it took, not every number from 1 again; and how many
// numbers it has tried, which is what a picture costs beside its encoding.
class PictureNumbers {
 public:
  uint32_t FirstToTry(const std::string& folderAndStem) const;
  void Took(const std::string& folderAndStem, uint32_t number);
  void CountTry() { ++tried_; }
  uint64_t tried() const { return tried_; }

 private:
  std::unordered_map<std::string, uint32_t> next_;
  uint64_t tried_ = 0;
};

// Writes a print's picture, and its matte picture when there is one, each encoded once, into `folder`
// (which must exist), created owner-only under the first number from `numbers` on at which neither
// name is taken (by a file, a folder or a symbolic link). Each file is created only where nothing
// stands, so that a picture of an earlier run, or of another writer, is never replaced. Adds their
// paths to `files`. False with a message when one could not be written.
bool WriteNumberedPictures(const std::string& folder, const std::string& stem, const PngPicture& colour,
                           const PngPicture* matte, PictureNumbers* numbers, std::vector<std::string>* files,
                           std::string* error);

}  // namespace qx::sim
