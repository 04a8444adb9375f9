// Bringing ColorTable3D grids in unchanged from the library's resources or from a file.
#pragma once

#include <cstdint>
#include <span>

#include "imaging/imaging_types.h"

namespace qx {

// Copies the 14,739 bytes of the resource into `buffer`; false when it is missing or too short.
bool Load3DColorTableResource(uint8_t* buffer, int resourceId);
// Reads the first 14,739 bytes of the file; false for no path or buffer, a file that cannot be opened or
// one that is shorter (the buffer is then left as it was). No signature: the files are raw grids.
bool Load3DColorTableFile(uint8_t* buffer, const char* path);
// The grid of resource 137 for the printer series of `seriesWithGrid`; false for any other series. The
// builds number their series apart and list their own. The colour-table selection is not consulted.
bool Get3DColorTable(uint8_t* buffer, int colorTableSelection, int printerSeries,
                     std::span<const int32_t> seriesWithGrid);

}  // namespace qx
