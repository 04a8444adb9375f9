// The WMAM filter of the 12-bit path: two recursive branches run down the rows, each blending a sample
// toward a state smoothed from the row before; the mean of the two corrected samples is the result, and
// what leaves the 12-bit range is partly folded into the row above. Double precision throughout.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/imaging_types.h"
#include "data/modules/wmam_preset_table.h"

namespace qx {

class CWMam {
 public:
  CWMam();
  virtual ~CWMam();
  CWMam(const CWMam&) = delete;
  CWMam& operator=(const CWMam&) = delete;

  // Copies the coefficients: A / 256, B / 255, C / 256, D / 64, E / 64, taps P and Q as they are.
  int SetParams(const WMamSection& section);
  // Filters a band of 12-bit samples (three 16-bit samples a pixel) in place; 1 done, 0 for a band of
  // 5 pixels or fewer a row, no rows, a zero stride or no memory for the line buffers (band unchanged).
  int Process(QXDBandImageParams* band, int topDown);

  // Table indexes of a difference (-128..127), of a value below the range (128..255) and of the part of
  // a value above the range (0..127). Each truncates its argument toward zero first.
  static int QuantizeDifference(double value);
  static int QuantizeUnderflow(double value);
  static int QuantizeOverflow(double value);

 private:
  class ChannelPass;

  double m_A[256];
  double m_B[256];
  double m_P[5];
  double m_C[256];
  double m_D[256];
  double m_Q[5];
  double m_E[256];
  // The line buffers of one run, one set per channel: S1, S2, Y, the row's samples, L1 and L2 (with
  // mirrored ends).
  std::vector<double> m_lines;
  std::vector<uint16_t> m_levels;  // one line a channel
};

}  // namespace qx
