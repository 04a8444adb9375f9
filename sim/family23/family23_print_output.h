// Pictures of a print the 23 family took, for a person to look at.
//
// The colour picture is 8-bit RGB: each plane holds its ink's amount (yellow against blue, magenta
// against green, cyan against red), so red = 255 - (cyan >> 8), green = 255 - (magenta >> 8) and
// blue = 255 - (yellow >> 8), with no colour management. The matte plane becomes a grey picture of its
// own, grey = sample >> 8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/family23/family23_print_intake.h"
#include "sim/picture_writer.h"

namespace qx::sim {

// The colour picture's rows, from the top, 3 bytes a pixel.
std::vector<uint8_t> PrintPictureRgb23(const ReceivedPrint23& print);
std::vector<uint8_t> MattePictureGrey23(const ReceivedPrint23& print);

// "<device>_job<printer job number>_<sequence>.png", and "..._matte.png" for the matte plane; the
// device name keeps letters, digits and "-", anything else becomes "_" ("printer" when empty). A
// picture whose name an earlier one holds is numbered after its sequence: "..._<sequence>-2.png".
std::string PrintPictureName23(const std::string& device, const ReceivedPrint23& print, bool matte,
                               uint32_t number = 1);

// The print's pictures for `folder` (which must exist), as a picture writer takes them. Pictures
// already there (of an earlier run of the printer, whose job numbers and sequence started again)
// stay: the print takes the first number free for all its pictures.
PictureRequest PrintPictures23(const std::string& folder, const std::string& device, const ReceivedPrint23& print);

}  // namespace qx::sim
