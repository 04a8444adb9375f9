// The parameter pages of the 4k series, built from the three parameter records of the exported
// interface: which fields a series takes, and where each goes on its page.
#include <cstring>
#include <initializer_list>

#include "link/model_tables.h"
#include "link/series4k/usb_printer_ctrl4k.h"

QX_PRINTCTL_BEGIN

namespace {


// QX4PrinterParams.flags1, and the same bits of QXAPrinterParams.flags1.
constexpr int32_t kFlagPrintCount = 0x01;
constexpr int32_t kFlagSharpness = 0x02;
constexpr int32_t kFlagGamma = 0x04;
constexpr int32_t kFlagMarginCut = 0x10;
constexpr int32_t kFlagMultiCut = 0x20;
constexpr int32_t kFlagMirror = 0x40;
constexpr int32_t kFlagOverCoat = 0x80;
constexpr int32_t kFlagColorTable = 0x100;
constexpr int32_t kFlagContrastTable = 0x200;
constexpr int32_t kFlagPrintMode = 0x400;
constexpr uint32_t kFlagMultipanel = 0x800;

// A count of 0xFFFF passes both count limits below, the 680 of the QX4 record and the 50 of the A
// record.
constexpr uint16_t kPrintCountUnlimited = 0xFFFF;
constexpr uint16_t kMaxPrintCount4k = 680;
constexpr uint16_t kMaxPrintCountA = 50;
constexpr int16_t kDefault = -1;  // an effect field left to the printer
// Bounds both the cut count every caller accepts and the index into kCutCodes, which has one code
// for each count from 0 through 7.
constexpr int16_t kMaxCuts = 7;
// Cut codes of page 0x21 byte 30 by cut count.
constexpr uint8_t kCutCodes[kMaxCuts + 1] = {0x00, 0x80, 0x01, 0x81, 0x82, 0x83, 0x84, 0x85};
// The printer id whose cut and print-mode bytes follow rules of their own.
constexpr int16_t kPrinterID18 = 18;

// Byte length of the table copied after the six-byte ESC 'c' header. It is also that header's last
// byte. The A interface uses 38 bytes.
constexpr uint32_t kSharpnessTable4k = 32;
constexpr uint32_t kSharpnessTableA = 38;

// One 48-byte page: its name and '.', then the bytes the rules set.
struct Page {
  // Value-initialised, so every byte no rule sets is sent as zero.
  uint8_t b[CUSBPrinterCtrl4k::kInfoBlockSize] = {};
  explicit Page(uint8_t name) {
    b[0] = name;
    b[1] = '.';
  }
  // Stores the value high byte first: a width of 1844 (0x0734) becomes 0x07 at `at` and 0x34 at
  // `at + 1`.
  void Put16(size_t at, uint16_t value) {
    b[at] = static_cast<uint8_t>(value >> 8);
    b[at + 1] = static_cast<uint8_t>(value);
  }
};

bool IsSeriesOf(int16_t series, std::initializer_list<int16_t> list) {
  for (int16_t s : list) {
    if (s == series) return true;
  }
  return false;
}

bool IsGiven(int16_t effectField) { return effectField != kDefault; }

// Series 12 counts only where the 4k series serves it.
bool IsSeries12Of4k(int16_t series) { return BuildProfile::k4kServesSeries12 && series == 12; }
// The newer printers of the series, which take the print mode and cuts of their own.
bool IsNewerSeries(int16_t series) { return series == 10 || series == 13 || IsSeries12Of4k(series); }
// The printers of the over-coat and multipanel pages.
bool IsPanelSeries(int16_t series) { return series == 13 || IsSeries12Of4k(series); }

// Page 0x20 always carries 0x0A and 0x10 at bytes 3 and 4, with width and height high byte first
// at 12 and 14. A negative pixel count is sent as its 16-bit two's complement.
Page SizePage(const int16_t* printPixel) {
  Page page(0x20);
  page.b[3] = 0x0A;
  page.b[4] = 0x10;
  page.Put16(12, static_cast<uint16_t>(printPixel[0]));
  page.Put16(14, static_cast<uint16_t>(printPixel[1]));
  page.b[19] = 0;
  return page;
}

// Marks bit 0x20 of byte 5 and writes the count high byte first at bytes 26 and 27; a count of 2
// puts 0x02 at byte 27.
void PutPrintCount(Page* page, uint16_t printCount) {
  page->b[5] |= 0x20;
  page->Put16(26, printCount);
}

// Bit 0x80 of byte 3 is set for any over-coat value, but only an over-coat of 0 writes withoutCoat
// to byte 8. The QX4 and 4/7 pages OR in 0x40, and the A page overwrites byte 8 with 0x02.
void PutOverCoat(Page* page, int16_t overCoat, uint8_t withoutCoat, bool orIn) {
  page->b[3] |= 0x80;
  if (overCoat != 0) return;
  page->b[8] = orIn ? static_cast<uint8_t>(page->b[8] | withoutCoat) : withoutCoat;
}

// Bit 0x02 of byte 7 is set for any mirror value. A nonzero mirror also sets bit 0x10 of byte 46.
void PutMirror(Page* page, int16_t mirror) {
  page->b[7] |= 0x02;
  if (mirror != 0) page->b[46] |= 0x10;
}

// Requires 0 <= cuts <= kMaxCuts, since the count indexes kCutCodes; every caller checks this
// first. Seven cuts on a printer without sevenCuts gives code 0, so series 9 sends 0x00 and series
// 13 sends 0x85. Three cuts gives 0x81.
void PutCuts(Page* page, int16_t cuts, bool sevenCuts) {
  if (cuts != 0) {
    page->b[7] |= 0x01;
    page->b[47] |= 0x01;
  }
  page->b[30] = cuts == kMaxCuts && !sevenCuts ? 0 : kCutCodes[cuts];
}

}  // namespace

// Each range is checked only when its flag is set, so 681 copies with the count flag clear passes.
// A refusal sets Error_FuncParamError, and success leaves the last error as it was.
bool CUSBPrinterCtrl4k::CheckPrintParams(const QX4PrinterParams* p) {
  const auto refuse = [this] {
    m_lastError = Error_FuncParamError;
    return false;
  };
  if (p == nullptr) return refuse();
  const int32_t f = p->flags1;
  if ((f & kFlagPrintCount) && p->printCount > kMaxPrintCount4k && p->printCount != kPrintCountUnlimited) {
    return refuse();
  }
  if ((f & kFlagMultiCut) && (p->multiCutNum < 0 || p->multiCutNum > kMaxCuts)) return refuse();
  if ((f & kFlagPrintMode) && (p->printMode < 0 || p->printMode > 2)) return refuse();
  if ((f & kFlagSharpness) && (p->sharpness < 0 || p->sharpness > 8)) return refuse();
  if ((f & kFlagGamma) && p->gamma != 0 && p->gamma != 1) return refuse();
  if ((f & kFlagColorTable) && (p->colorTabel < 0 || p->colorTabel > 3)) return refuse();
  if ((f & kFlagContrastTable) && p->contrastTabel != 0 && p->contrastTabel != 1) return refuse();
  return true;
}

// All refusals, including the one that needs a printer read for series 7, happen before any page
// is written. The pages then go in the order size, print, image, and an optional sharpness table
// follows.
bool CUSBPrinterCtrl4k::SendPrinterParams4k(const QX4PrinterParams* p, int16_t id) {
  if (!NeedsOutPipe()) return false;
  if (!CheckPrintParams(p)) return false;
  const int16_t series = GetSeriesID(id);
  const int32_t f = p->flags1;
  // More than two cuts needs series 7, series 9 or a newer series; series 7 must also pass the
  // model check below.
  const bool manyCuts = (f & kFlagMultiCut) && p->multiCutNum > 2;
  if (series == 7 && (manyCuts || (f & kFlagGamma))) {
    // These printers take many cuts and the gamma switch only as the exact model they are.
    int16_t code = 0;
    // A failed read returns with the read's own error left in place, which is Error_Busy when the
    // printer does not answer.
    if (!GetPrinterValue(0, &code)) return false;
    if (!IsExpectedPrinterCode(id, code)) {
      m_lastError = Error_FuncParamError;
      return false;
    }
  }
  const bool newer = IsNewerSeries(series);
  if ((manyCuts && !IsSeriesOf(series, {7, 9}) && !newer) ||
      (!newer && (f & kFlagPrintMode) && p->printMode > 1)) {
    m_lastError = Error_FuncParamError;
    return false;
  }

  const Page size = SizePage(p->printPixel);

  Page print(0x21);
  if (f & kFlagPrintCount) PutPrintCount(&print, p->printCount);
  if (f & kFlagMarginCut) {
    print.b[7] |= 0x01;
    // Series 5 always sets the cut bit at byte 47, printer id 18 never sets it, and any other
    // printer sets it only for a nonzero marginCut.
    if (series == 5 || (id != kPrinterID18 && p->marginCut != 0)) print.b[47] |= 0x01;
  }
  if (f & kFlagMultiCut) {
    print.b[5] |= 0x02;
    // Series 5 and printer id 18 get the cut flag in byte 5 but no cut bytes.
    if (series != 5 && id != kPrinterID18) PutCuts(&print, p->multiCutNum, IsPanelSeries(series));
  }
  if (f & kFlagOverCoat) PutOverCoat(&print, p->overCoat, 0x40, true);
  if ((f & kFlagMirror) && !newer) PutMirror(&print, p->mirror);
  // Series 9 takes no print mode, even when the flag is set.
  if ((f & kFlagPrintMode) && series != 9) {
    print.b[6] |= 0x08;
    if (newer) {
      // For newer series, mode 2 gives 0x80 and mode 1 gives 0x10. For older ones, mode 1 or
      // printer id 18 writes 0x8000, which puts 0x80 at byte 36.
      print.b[36] = p->printMode == 2 ? 0x80 : p->printMode == 1 ? 0x10 : 0x00;
    } else {
      print.Put16(36, p->printMode == 1 || id == kPrinterID18 ? 0x8000 : 0x0000);
    }
  }

  Page image(0x22);
  // Only series 5 and 6 get sharpness, colour table and contrast table on the image page. Other
  // series send page 0x22 without them.
  const bool oldest = series == 5 || series == 6;
  if (oldest) {
    if (f & kFlagSharpness) {
      image.b[3] |= 0x80;
      image.b[8] = static_cast<uint8_t>(p->sharpness & 0x0F);
    }
    if (f & kFlagColorTable) {
      image.b[3] |= 0x20;
      image.b[10] = static_cast<uint8_t>(p->colorTabel);
    }
    if (f & kFlagContrastTable) {
      image.b[3] |= 0x10;
      image.b[11] = p->contrastTabel != 0 ? 1 : 0;
    }
  }
  if (!newer && (f & kFlagGamma)) {
    image.b[3] |= 0x40;
    image.b[9] = p->gamma != 0 ? 1 : 0;
  }

  // The writes stop at the first page that fails, so a refused print page means the image page is
  // never sent.
  if (!WriteParameterPage(size.b) || !WriteParameterPage(print.b) || !WriteParameterPage(image.b)) return false;
  // Depends only on the sharpness value of 8 and a non-null table, not on the sharpness flag. The
  // result of WriteCommand becomes the call's result.
  if (oldest && p->sharpness == 8 && p->pSharpnessTbl != nullptr) {
    uint8_t block[6 + kSharpnessTable4k] = {kEsc, 'c', 0x07, 0x00, 0x00, kSharpnessTable4k};
    std::memcpy(block + 6, p->pSharpnessTbl, kSharpnessTable4k);
    return WriteCommand(block, sizeof(block));
  }
  return true;
}

// Refuses a null record, more than 50 copies unless 0xFFFF, and any positive cut count while the
// cut flag is set. The A pages carry no margin cut, cuts or print mode.
bool CUSBPrinterCtrl4k::SendPrinterParamsA(const QXAPrinterParams* setP, const QXAImageEffectParams* piep) {
  if (!NeedsOutPipe()) return false;
  if (setP == nullptr || piep == nullptr ||
      ((setP->flags1 & kFlagPrintCount) && setP->printCount > kMaxPrintCountA &&
       setP->printCount != kPrintCountUnlimited) ||
      ((setP->flags1 & kFlagMultiCut) && setP->multiCut > 0)) {
    m_lastError = Error_FuncParamError;
    return false;
  }
  const uint32_t f = setP->flags1;
  const Page size = SizePage(setP->printPixel);

  Page print(0x21);
  if (f & kFlagPrintCount) PutPrintCount(&print, setP->printCount);
  if (f & kFlagOverCoat) PutOverCoat(&print, setP->overCoat, 0x02, false);
  if (f & kFlagMirror) PutMirror(&print, setP->mirror);

  Page image(0x22);
  if (IsGiven(piep->sharpness0)) {
    const int16_t s = piep->sharpness0;
    image.b[3] |= 0x80;
    // A value of 512, or any value from 0 to 9, gives 0x20, and 528 gives 0x30. Any other value is
    // sent as its low byte, so 300 gives 0x2C.
    image.b[8] = s == 512 || (s >= 0 && s <= 9) ? 0x20 : s == 528 ? 0x30 : static_cast<uint8_t>(s & 0xFF);
  }
  // From version 101, a given line sharpness overrides byte 8 with 0x20, even when sharpness0 was
  // not given.
  if (piep->ver >= 101 && IsGiven(piep->linesharpness)) {
    image.b[3] |= 0x80;
    image.b[8] = 0x20;
  }
  if (IsGiven(piep->gamma)) {
    image.b[3] |= 0x40;
    // The low byte minus one: a gamma of 257 (0x101) gives 0x00.
    image.b[9] = static_cast<uint8_t>((piep->gamma & 0xFF) - 1);
  }
  if (IsGiven(piep->ColorTabel)) {
    image.b[3] |= 0x20;
    // Only 260 gives 1; any other given value gives 0, as 258 does for the contrast byte below.
    image.b[10] = piep->ColorTabel == 260 ? 1 : 0;
  }
  if (IsGiven(piep->ContrastTabel)) {
    image.b[3] |= 0x10;
    image.b[11] = piep->ContrastTabel == 258 ? 1 : 0;
  }

  if (!WriteParameterPage(size.b) || !WriteParameterPage(print.b) || !WriteParameterPage(image.b)) return false;
  if (piep->sharpness0 == 528 && piep->pSharpnessTbl != nullptr) {
    uint8_t block[6 + kSharpnessTableA] = {kEsc, 'c', 0x07, 0x00, 0x00, kSharpnessTableA};
    std::memcpy(block + 6, piep->pSharpnessTbl, kSharpnessTableA);
    return WriteCommand(block, sizeof(block));
  }
  return true;
}

// A null printer id is refused with kErrorNullPointer4k before the other records are checked. Only
// the size and print pages are sent, with no image page.
bool CUSBPrinterCtrl4k::SendPrinterParams47(const QXAPrinterParams* setP, const QXAImageEffectParams* piep,
                                            const int16_t* printerIDp) {
  if (!NeedsOutPipe()) return false;
  if (printerIDp == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  // A cut count past the code table has no code to send.
  if (setP == nullptr || piep == nullptr ||
      ((setP->flags1 & kFlagMultiCut) && (setP->multiCut < 0 || setP->multiCut > kMaxCuts))) {
    m_lastError = Error_FuncParamError;
    return false;
  }
  const uint32_t f = setP->flags1;
  const int16_t series = GetSeriesID(*printerIDp);

  Page size = SizePage(setP->printPixel);
  if (IsPanelSeries(series)) {
    // From effect version 103, byte 4 becomes 0x90. A build with kOvercoatPageNeedsMode also needs
    // a given mode for this. A mode of 258 sets byte 16.
    if (piep->ver >= 103 && (!BuildProfile::kOvercoatPageNeedsMode || IsGiven(piep->overcoatMode))) {
      size.b[4] = 0x90;
      if (piep->overcoatMode == 258) size.b[16] = 1;
    }
    if (setP->ver >= BuildProfile::kMultipanelVersion && (f & kFlagMultipanel)) {
      // Adding 0x08 to the 0x90 above gives 0x98 on series 12.
      size.b[4] |= 0x08;
      if (setP->multipanel != 0) size.b[20] = 1;
    }
  }

  Page print(0x21);
  if (f & kFlagPrintCount) PutPrintCount(&print, setP->printCount);
  if (f & kFlagMarginCut) {
    print.b[7] |= 0x01;
    if (setP->marginCut != 0) print.b[47] |= 0x01;
  }
  if (f & kFlagMultiCut) {
    print.b[5] |= 0x02;
    // Seven cuts always get their own code here, 0x85, on any series.
    PutCuts(&print, setP->multiCut, true);
  }
  if (f & kFlagOverCoat) PutOverCoat(&print, setP->overCoat, 0x40, true);
  if (IsGiven(piep->printMode)) {
    print.b[6] |= 0x08;
    // 258 gives 0x10, 259 gives 0x80, and any other given mode gives 0x00.
    print.b[36] = piep->printMode == 258 ? 0x10 : piep->printMode == 259 ? 0x80 : 0x00;
  }
  return WriteParameterPage(size.b) && WriteParameterPage(print.b);
}

bool CUSBPrinterCtrl4k::SendPrinterParams2(const QX4PrinterParams2* p) {
  if (!NeedsOutPipe()) return false;
  if (p == nullptr) {
    m_lastError = Error_FuncParamError;
    return false;
  }
  // The series comes from the controller's own printerID, not from an argument. Series 8 loses the
  // pre-feed and transfer bytes, and series 9 loses the transfer byte. Job resume is sent on every
  // series.
  const int16_t series = GetSeriesID(printerID);
  const bool preFeedAllowed = series != 8;
  const bool transferAllowed = series != 8 && series != 9;
  Page page(0x26);
  if ((p->flags1 & 0x01) && preFeedAllowed) {
    page.b[3] |= 0x40;
    page.b[9] = p->mechaPreFeed != 0 ? 1 : 0;
  }
  if (p->flags1 & 0x02) {
    page.b[3] |= 0x20;
    page.b[10] = p->jobResume != 0 ? 1 : 0;
  }
  if ((p->flags1 & 0x04) && transferAllowed) {
    page.b[3] |= 0x10;
    page.b[11] = p->TransferOnPrinting != 0 ? 1 : 0;
  }
  return WriteParameterPage(page.b);
}

QX_PRINTCTL_END
