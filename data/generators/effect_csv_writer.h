// The text of effect parameter files: two header lines, then 2730 data lines of a label and up to 20
// columns. A column that a line does not hold is left as an empty cell, which the reader skips.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qx::data {

inline constexpr int kEffectCsvLines = 2730;
inline constexpr int kEffectCsvColumns = 20;

// The number of data lines (from line 0) that hold column 1..20.
inline int EffectColumnLines(int column) {
  static constexpr int kLines[kEffectCsvColumns] = {kEffectCsvLines, kEffectCsvLines, kEffectCsvLines,
                                                    256, 256, 256, 256, 128, 128, 128, 128, 11, 11, 4, 3, 5,
                                                    72, 101, 13, 76};
  return kLines[column - 1];
}

// One data line: the label, then column 1..20 as value(column) where line c holds it, else empty.
inline std::string EffectCsvLine(int c, const std::function<std::string(int column)>& value) {
  std::string line = std::to_string(c);
  for (int column = 1; column <= kEffectCsvColumns; ++column) {
    line += ',';
    if (c < EffectColumnLines(column)) line += value(column);
  }
  return line + "\n";
}

inline const char* const kEffectCsvHeader[2] = {
    "effect parameters\n",
    "line,A,B,C,table0,table1,table2,D,E0,E1,E2,E3,F,G,H,I,J,K,L,M,N\n"};

// Region set fields: x1, x2, y, then per region level, count, alone, support.
inline constexpr int kNeutralRegionSet[19] = {200,    1664,   1365,   65000,  100000, 100000, 100000,
                                              65000,  100000, 100000, 100000, 65000,  100000, 100000,
                                              100000, 65000,  100000, 100000, 100000};

// The neutral value of a column on line c (see gen_effect_files.cpp for why it leaves images unchanged).
inline std::string NeutralEffectValue(int column, int c) {
  switch (column) {
    case 4: case 5: case 6: return std::to_string((255 - c) * 257);
    case 7: return "1";
    case 14: return c == 0 ? "0.5" : "0";
    case 16: return c < 2 ? "1" : "0";
    case 18: return "1";
    case 20: return std::to_string(kNeutralRegionSet[c % 19]);
    default: return "0";
  }
}

// The whole neutral file, header lines included.
inline std::vector<std::string> NeutralEffectFile() {
  std::vector<std::string> lines(kEffectCsvHeader, kEffectCsvHeader + 2);
  for (int c = 0; c < kEffectCsvLines; ++c) {
    lines.push_back(EffectCsvLine(c, [c](int column) { return NeutralEffectValue(column, c); }));
  }
  return lines;
}

}  // namespace qx::data
