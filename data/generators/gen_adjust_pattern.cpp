// Writes the position adjustment tool's print pattern, image/adjptn1.bmp, into the folder given as the
// only argument: a 24-bit bottom-up bitmap (rows padded to 4 bytes) of 1864 x 1218 pixels, the R85
// line's 4 x 6 print, black on white.
//
// The sheet holds ten numbered patterns, 1 to 5 in the upper row and 6 to 10 in the lower row, each in
// a cell of 372 x 609 pixels (the cells start 2 pixels in from the left edge). In each cell:
//  - the pattern's number, drawn as block glyphs of a 5 x 7 grid of 8-pixel squares, the glyphs 8
//    pixels apart, centred 40 pixels below the cell's top;
//  - the alignment marks below it: an upper comb of 7 vertical bars (8 pixels wide, 120 high, 32
//    pixels apart, centred in the cell) and a lower comb of the same bars directly under it, moved
//    right by the pattern's offset. A step is 2 pixels; pattern n is moved by (n - 5.5) steps, that is
//    2n - 11 pixels: -4.5 steps (9 pixels left) for pattern 1 to +4.5 steps (9 pixels right) for
//    pattern 10. The combs of the pattern whose printed bars line up best tell the adjustment.
//  - a frame of 2 pixels around the cell.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/generators/product_file.h"

namespace {

constexpr int kWidth = 1864;
constexpr int kHeight = 1218;
constexpr int kColumns = 5;
constexpr int kCellWidth = 372;
constexpr int kCellHeight = 609;
constexpr int kLeftMargin = (kWidth - kColumns * kCellWidth) / 2;
constexpr int kFrame = 2;
constexpr int kGlyphSquare = 8;
constexpr int kGlyphGap = 8;
constexpr int kNumberTop = 40;
constexpr int kBars = 7;
constexpr int kBarWidth = 8;
constexpr int kBarHeight = 120;
constexpr int kBarPitch = 32;
constexpr int kCombTop = 180;
constexpr int kStepPixels = 2;

// The digits as 5 x 7 grids, top row first, '#' a black square.
constexpr std::array<std::array<const char*, 7>, 10> kDigits = {{
    {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."},
    {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},
    {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},
    {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."},
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},
    {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},
    {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."},
    {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},
    {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."},
    {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."},
}};

class Sheet {
 public:
  Sheet() : black_(static_cast<size_t>(kWidth) * kHeight, false) {}
  // A black rectangle, clipped to the sheet; y counts from the top.
  void Fill(int x, int y, int w, int h) {
    for (int row = std::max(y, 0); row < std::min(y + h, kHeight); ++row) {
      for (int col = std::max(x, 0); col < std::min(x + w, kWidth); ++col) black_[Index(col, row)] = true;
    }
  }
  bool Black(int x, int y) const { return black_[Index(x, y)]; }

 private:
  static size_t Index(int x, int y) { return static_cast<size_t>(y) * kWidth + x; }
  std::vector<bool> black_;
};

void DrawDigit(Sheet& sheet, int digit, int x, int y) {
  for (int row = 0; row < 7; ++row) {
    for (int col = 0; col < 5; ++col) {
      if (kDigits[digit][row][col] == '#') {
        sheet.Fill(x + col * kGlyphSquare, y + row * kGlyphSquare, kGlyphSquare, kGlyphSquare);
      }
    }
  }
}

void DrawPattern(Sheet& sheet, int number) {
  const int left = kLeftMargin + (number - 1) % kColumns * kCellWidth;
  const int top = (number - 1) / kColumns * kCellHeight;
  sheet.Fill(left, top, kCellWidth, kFrame);
  sheet.Fill(left, top + kCellHeight - kFrame, kCellWidth, kFrame);
  sheet.Fill(left, top, kFrame, kCellHeight);
  sheet.Fill(left + kCellWidth - kFrame, top, kFrame, kCellHeight);

  const std::string text = std::to_string(number);
  const int glyphWidth = 5 * kGlyphSquare;
  const int textWidth = static_cast<int>(text.size()) * (glyphWidth + kGlyphGap) - kGlyphGap;
  int x = left + (kCellWidth - textWidth) / 2;
  for (char c : text) {
    DrawDigit(sheet, c - '0', x, top + kNumberTop);
    x += glyphWidth + kGlyphGap;
  }

  const int combWidth = (kBars - 1) * kBarPitch + kBarWidth;
  const int combLeft = left + (kCellWidth - combWidth) / 2;
  const int offset = (2 * number - 11) * kStepPixels / 2;  // (n - 5.5) steps
  for (int bar = 0; bar < kBars; ++bar) {
    sheet.Fill(combLeft + bar * kBarPitch, top + kCombTop, kBarWidth, kBarHeight);
    sheet.Fill(combLeft + bar * kBarPitch + offset, top + kCombTop + kBarHeight, kBarWidth, kBarHeight);
  }
}

void PutU16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  PutU16(out, at, value & 0xFFFF);
  PutU16(out, at + 2, value >> 16);
}

std::vector<uint8_t> BitmapFile(const Sheet& sheet) {
  constexpr uint32_t kHeaders = 54;
  constexpr uint32_t kRowBytes = (kWidth * 3 + 3) / 4 * 4;
  constexpr uint32_t kPixelBytes = kRowBytes * kHeight;
  std::vector<uint8_t> file(kHeaders + kPixelBytes, 0);
  PutU16(file, 0, 0x4D42);
  PutU32(file, 2, kHeaders + kPixelBytes);
  PutU32(file, 10, kHeaders);
  PutU32(file, 14, 40);
  PutU32(file, 18, kWidth);
  PutU32(file, 22, kHeight);
  PutU16(file, 26, 1);
  PutU16(file, 28, 24);
  PutU32(file, 34, kPixelBytes);
  PutU32(file, 38, 11811);  // 300 pixels an inch
  PutU32(file, 42, 11811);
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* row = file.data() + kHeaders + static_cast<size_t>(kHeight - 1 - y) * kRowBytes;  // bottom-up
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t level = sheet.Black(x, y) ? 0 : 255;
      row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = level;
    }
  }
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  Sheet sheet;
  for (int number = 1; number <= 10; ++number) DrawPattern(sheet, number);
  const std::vector<uint8_t> file = BitmapFile(sheet);
  const std::string folder = std::string(argv[1]) + "/image";
  const std::string path = folder + "/adjptn1.bmp";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error || !qx::data::WriteProductFile(path, file.data(), file.size())) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
    return 1;
  }
  return 0;
}
