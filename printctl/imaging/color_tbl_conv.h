// Colour conversion through a luminance / colour-difference decomposition and six 256 x 256 tables, all
// taken from the library's resources for each call.
#pragma once

#include <cstdint>

#include "imaging/imaging_types.h"

namespace qx {

class CColorTblConv {
 public:
  CColorTblConv() = default;
  virtual ~CColorTblConv();
  CColorTblConv(const CColorTblConv&) = delete;
  CColorTblConv& operator=(const CColorTblConv&) = delete;

  // A new copy of the whole resource in `*out` (freed with delete[]); false when the resource is missing
  // or the copy cannot be allocated.
  bool LoadTable(int resourceId, uint8_t** out);
  // Converts the band in place with table set 1 (type 1), 2 (type 2) or 0 (any other type). False, with
  // the band unchanged, when a table is missing, too short or cannot be copied, or the band is invalid.
  bool DoColConvert(QXDBandImageParams* band, int16_t type);

 private:
  bool LoadChecked(int resourceId, size_t minimumSize, uint8_t** out);
  void FreeTables();

  uint8_t* weights_[3] = {};  // luminance, blue difference, red difference
  uint8_t* tables_[6] = {};   // the set's tables in id order
};

}  // namespace qx
