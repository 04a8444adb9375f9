// The print parameters: the three parameter pages, printer 5's page set-up, the sharpening switch
// and the linear contrast table.
#include <cstring>

#include "link/oldest/usb_printer_ctrl.h"

QX_PRINTCTL_BEGIN

namespace {

// Bits of flags1: each one makes its fields count, both in the check and in the pages.
constexpr int32_t kFlagCount = 0x01;
constexpr int32_t kFlagSharpness = 0x02;
constexpr int32_t kFlagGamma = 0x04;
constexpr int32_t kFlagMode = 0x08;
constexpr int32_t kFlagMarginCut = 0x10;
constexpr int32_t kFlagCuts = 0x20;
// A sharpness of 3 also sends the two sharpness parameters in a block of their own.
constexpr int16_t kSharpnessWithParams = 3;
// Bits of the ESC Z F byte, for a turned page and for a long page.
constexpr uint8_t kTurnedBit = 0x40;
constexpr uint8_t kLongPageBit = 0x04;

// A cut position: big-endian with the high byte's top bit marking it used.
void PutCut(uint8_t* at, int16_t position) {
  CUSBPrinterCtrl::PutBE16(at, position);
  // Adding 0x80 sets the top bit of the high byte for positions up to 0x7FFF: 300 goes out as 0x81
  // 0x2C.
  at[0] = static_cast<uint8_t>(at[0] + 0x80);
}

bool UsesSharpnessParams(const QXXPrinterParams* p) {
  return (p->flags1 & kFlagSharpness) != 0 && p->sharpness == kSharpnessWithParams;
}

// Writes two mode bytes at `at` for printers 1, 2, 3, 4 and 6 with modes 0 to 2; any other printer
// or mode leaves them as they were, which is zero on a fresh page. Printer 2 with mode 2 gives
// 0x80 0x00.
void ModeBytes(int16_t printerID, int16_t mode, uint8_t* at) {
  // Rows: printer ids 1, 2, 3 and 4, 6; columns: modeSelect 0, 1, 2.
  static constexpr uint8_t kModes[4][3][2] = {
      {{0x80, 0x01}, {0x00, 0x00}, {0x00, 0x00}},
      {{0x80, 0x01}, {0x00, 0x00}, {0x80, 0x00}},
      {{0x00, 0x00}, {0x00, 0x00}, {0x80, 0x00}},
      {{0x00, 0x00}, {0x00, 0x00}, {0x00, 0x00}},
  };
  int row;
  switch (printerID) {
    case 1:
      row = 0;
      break;
    case 2:
      row = 1;
      break;
    case 3:
    case 4:
      row = 2;
      break;
    case 6:
      row = 3;
      break;
    default:
      return;
  }
  if (mode < 0 || mode > 2) return;
  at[0] = kModes[row][mode][0];
  at[1] = kModes[row][mode][1];
}

// Negative counts become 1, 255 stays 255, 241 to 254 are capped at 240, and 0 to 240 pass
// unchanged.
uint8_t PageCopies(int16_t count) {
  if (count < 0) return 1;
  if (count == 255) return 255;
  if (count > 240) return 240;
  return static_cast<uint8_t>(count);
}

// Printers 1 and 2 send gamma 2 as 1, and printers 3, 4 and 6 send gamma 1 as 0; every other value
// goes out as it is.
uint8_t GammaByte(int16_t printerID, int16_t gamma) {
  if ((printerID == 1 || printerID == 2) && gamma == 2) return 1;
  if ((printerID == 3 || printerID == 4 || printerID == 6) && gamma == 1) return 0;
  return static_cast<uint8_t>(gamma);
}

}  // namespace

// Each range is checked only when its flag is set, so the fields of unused features may hold
// anything. With sharpness 3 the parameters must be 0 to 31 and 0 to 15; the count must be 0 to
// 255; the cut count must be 0 to 3, with each used position strictly above the one before.
bool CUSBPrinterCtrl::CheckPrintParams(const QXXPrinterParams* p) {
  if (p == nullptr) return false;
  if (UsesSharpnessParams(p) &&
      (p->sharpnessParam1 < 0 || p->sharpnessParam1 > 31 || p->sharpnessParam2 < 0 || p->sharpnessParam2 > 15)) {
    return false;
  }
  if ((p->flags1 & kFlagCount) != 0 && (p->printCount < 0 || p->printCount > 255)) return false;
  if ((p->flags1 & kFlagCuts) != 0) {
    // A negative count would switch the cut on with no position to cut at.
    if (p->multiCutNum < 0 || p->multiCutNum > 3) return false;
    if (p->multiCutNum >= 2 && p->multiCutPos1 >= p->multiCutPos2) return false;
    if (p->multiCutNum == 3 && p->multiCutPos2 >= p->multiCutPos3) return false;
  }
  return true;
}

// Fills three zeroed pages, numbered 0x20, 0x21 and 0x22 and each followed by '.': size, print and
// image. The two page sizes go big-endian into bytes 12 to 15 of the size page.
void CUSBPrinterCtrl::BuildParameterPages(const QXXPrinterParams* p, int16_t printerID,
                                          uint8_t pages[3][kBlockSize]) {
  std::memset(pages, 0, 3 * kBlockSize);
  for (int i = 0; i < 3; ++i) {
    pages[i][0] = static_cast<uint8_t>(0x20 + i);
    pages[i][1] = '.';
  }
  uint8_t* size = pages[0];
  size[3] = 0x0A;
  size[4] = 0x10;
  PutBE16(size + 12, p->printPixel[0]);
  PutBE16(size + 14, p->printPixel[1]);
  size[19] = 'Q';

  uint8_t* print = pages[1];
  print[5] = 0x80;
  // Printer 6 tells side print 1 from side print 2 by byte 24; other printers set byte 25 for any
  // non-zero value.
  if (printerID == 6 && p->sidePrint == 1) {
    print[25] = 1;
  } else if (printerID == 6 && p->sidePrint == 2) {
    print[24] = print[25] = 1;
  } else if (printerID != 6 && p->sidePrint != 0) {
    print[25] = 1;
  }
  if ((p->flags1 & kFlagCount) != 0) {
    // Assigns byte 5 outright, replacing the 0x80 set above; the cut bit ORed in below keeps its
    // effect only because it comes after this.
    print[5] = 0xA0;
    print[26] = PageCopies(p->printCount);
  }
  if ((p->flags1 & kFlagMode) != 0) {
    print[6] |= 0x08;
    ModeBytes(printerID, p->modeSelect, print + 36);
  }
  if ((p->flags1 & kFlagMarginCut) != 0) {
    print[7] |= 0x01;
    // Byte 7 bit 0 follows the flag alone, byte 47 bit 0 only a non-zero marginCut; the cut block
    // below sets both when multiCutNum is non-zero.
    if (p->marginCut != 0) print[47] |= 0x01;
  }
  if ((p->flags1 & kFlagCuts) != 0) {
    print[5] |= 0x02;
    print[6] |= 0xA0;
    if (p->multiCutNum != 0) {
      print[7] |= 0x01;
      print[47] |= 0x01;
    }
    // Cut positions go to bytes 30, 32 and 34, as many of them as multiCutNum says.
    if (p->multiCutNum >= 1) PutCut(print + 30, p->multiCutPos1);
    if (p->multiCutNum >= 2) PutCut(print + 32, p->multiCutPos2);
    if (p->multiCutNum >= 3) PutCut(print + 34, p->multiCutPos3);
  }

  uint8_t* image = pages[2];
  if ((p->flags1 & kFlagSharpness) != 0) {
    image[3] |= 0x80;
    image[8] = static_cast<uint8_t>(p->sharpness);
  }
  if ((p->flags1 & kFlagGamma) != 0) {
    image[3] |= 0x20;
    // Printer 5 gets the gamma bit with byte 10 left at 0.
    if (printerID != 5) image[10] = GammaByte(printerID, p->gamma);
  }
}

// ESC W, then the page as a full block; the page is not sent if the header write fails.
bool CUSBPrinterCtrl::WriteParameterPage(const uint8_t* page) {
  const uint8_t head[] = {kEsc, 'W'};
  return WriteBlock(head, sizeof(head)) && WriteFullBlock(page, kBlockSize);
}

// The pages go out as size, print, image, stopping at the first write that fails. The pipe is
// checked before the parameters, so a closed pipe reports its own error rather than
// kErrorBadParameter.
bool CUSBPrinterCtrl::SetPrintParameter(const QXXPrinterParams* params, int16_t printerID) {
  if (!NeedsOutPipe()) return false;
  if (!CheckPrintParams(params)) {
    m_lastError = kErrorBadParameter;
    return false;
  }
  uint8_t pages[3][kBlockSize];
  BuildParameterPages(params, printerID, pages);
  for (const auto& page : pages) {
    if (!WriteParameterPage(page)) return false;
  }
  if (!UsesSharpnessParams(params)) return true;
  // Sharpness block: ESC c and its header, the two parameters at bytes 76 and 77, the rest zero.
  uint8_t block[kSharpnessBlockSize] = {kEsc, 'c', 0x05, 0x00, 0x0E};
  block[76] = static_cast<uint8_t>(params->sharpnessParam1);
  block[77] = static_cast<uint8_t>(params->sharpnessParam2);
  return WriteFullBlock(block, sizeof(block));
}

// Printer 5's set-up as a run of commands: the turn and long-page byte, copies when flagged, the
// size, contrast when flagged, then ESC Y 0. When turned, printPixel[0] is the length and
// printPixel[1] the width, so printPixel 1800, 1200 turned gives width 1200 and length 1800.
bool CUSBPrinterCtrl::SendPageSetup(const QXXPrinterParams* p) {
  if (!NeedsOutPipe()) return false;
  if (!CheckPrintParams(p)) {
    m_lastError = kErrorBadParameter;
    return false;
  }
  const int32_t length = p->sidePrint != 0 ? p->printPixel[0] : p->printPixel[1];
  const int32_t width = p->sidePrint != 0 ? p->printPixel[1] : p->printPixel[0];
  const bool longPage = length > kLongPageLines;
  uint8_t turn[] = {kEsc, 'Z', 'F', 0};
  if (p->sidePrint != 0) turn[3] |= kTurnedBit;
  if (longPage) turn[3] |= kLongPageBit;
  if (!WriteBlock(turn, sizeof(turn))) return false;
  if ((p->flags1 & kFlagCount) != 0) {
    uint8_t copies = static_cast<uint8_t>(p->printCount);
    // A long page prints one copy; otherwise a negative count gives 1 and copies are capped at 50.
    if (p->printCount < 0 || longPage) {
      copies = 1;
    } else if (p->printCount > 50) {
      copies = 50;
    }
    const uint8_t head[] = {kEsc, 'N', copies};
    if (!WriteBlock(head, sizeof(head))) return false;
  }
  uint8_t sizeHead[7] = {kEsc, 'Z', 'S'};
  PutBE16(sizeHead + 3, width);
  PutBE16(sizeHead + 5, length);
  if (!WriteBlock(sizeHead, sizeof(sizeHead))) return false;
  if ((p->flags1 & kFlagGamma) != 0) {
    // Gamma 0 sends 1, and any other gamma sends 0.
    const uint8_t head[] = {kEsc, 'F', 'C', static_cast<uint8_t>(p->gamma == 0 ? 1 : 0)};
    if (!WriteBlock(head, sizeof(head))) return false;
  }
  const uint8_t mode[] = {kEsc, 'Y', 0};
  return WriteBlock(mode, sizeof(mode));
}

bool CUSBPrinterCtrl::SetPrinerSharpnessOff() {
  if (!NeedsOutPipe()) return false;
  // The image page that BuildParameterPages makes for sharpness 3, followed by a sharpness block
  // whose two parameters are zero.
  uint8_t page[kBlockSize] = {0x22, '.'};
  page[3] = 0x80;
  page[8] = 3;
  if (!WriteParameterPage(page)) return false;
  const uint8_t block[kSharpnessBlockSize] = {kEsc, 'c', 0x05, 0x00, 0x0E};
  return WriteFullBlock(block, sizeof(block));
}

bool CUSBPrinterCtrl::SetLinearContrastTable() {
  if (!NeedsOutPipe()) return false;
  const uint8_t head[] = {kEsc, 'G'};
  if (!WriteBlock(head, sizeof(head))) return false;
  uint8_t table[kTableSize];
  // Identity table: entry i is i cast to a byte, and the same table goes out three times after one
  // ESC G.
  for (uint32_t i = 0; i < kTableSize; ++i) table[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 3; ++i) {
    if (!WriteFullBlock(table, sizeof(table))) return false;
  }
  return true;
}

QX_PRINTCTL_END
