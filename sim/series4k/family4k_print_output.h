// Pictures of a print a 4k-series printer took, for a person to look at.
//
// The colour picture is 8-bit RGB, rows from the top: 8-bit planes come red, green, blue and are
// taken as they are; 16-bit planes come blue, green, red and carry 12-bit ink levels (yellow against
// blue, magenta against green, cyan against red), so a level becomes 255 - (level >> 4), levels above
// 4095 counting as 4095. The matte plane becomes a grey picture of its own, grey = sample >> 8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/picture_writer.h"
#include "sim/series4k/family4k_print_record.h"

namespace qx::sim {

// The colour picture's rows, from the top, 3 bytes a pixel; empty without three planes.
std::vector<uint8_t> PrintPictureRgb4k(const ReceivedPrint4k& print);
std::vector<uint8_t> MattePictureGrey4k(const ReceivedPrint4k& print);

// The print's pictures for `folder` (which must exist), as a picture writer takes them:
// "<device>_print<sequence>.png", and "..._matte.png" for the matte plane, numbered like the 23
// family's pictures when an earlier picture holds the name; an earlier picture is never replaced.
PictureRequest PrintPictures4k(const std::string& folder, const std::string& device, const ReceivedPrint4k& print);

}  // namespace qx::sim
