/*
 * Runs a band through chains of colour and sharpening stages and reports one status code per
 * chain. The first DoConvert applies a 3D colour table, a LUT and a sharpening block, each only
 * when given. The second DoConvert picks its colour conversion and sharpening levels from the
 * printer series, print mode and printer id. DoWMAM converts a 24-bit band through gamma tables
 * into a 16-bit band and then filters it. The sharpening and WMAM objects are created per call in
 * m_pAptM or m_pWMam and released before the call returns, so the members hold nothing between
 * calls.
 */
#include "imaging/image_filter.h"

#include <new>

#include "imaging/band_layout.h"
#include "imaging/band_lut.h"
#include "imaging/color_conv_3d.h"
#include "imaging/color_tbl_conv.h"
#include "imaging/gamma_conv.h"
#include "imaging/sharpness_params.h"
#include "imaging/short_mam.h"

namespace qx {
namespace {

constexpr int kSeries8 = 8;
constexpr int kPrinterId18 = 18;

}  // namespace

CImageFilter::CImageFilter() = default;

CImageFilter::~CImageFilter() = default;

int CImageFilter::ApplyLUT(QXDBandImageParams* band, const uint8_t* table) {
  if (band == nullptr) return 2;
  // ApplyBandLUT reports success as 1; this maps it to 0 and any other result to 2.
  return ApplyBandLUT(band, table) == 1 ? 0 : 2;
}

bool CImageFilter::IsSeries8(int seriesId) { return seriesId == kSeries8; }

int CImageFilter::DoConvert(QXDBandImageParams* band, const uint8_t* colorTable3D, const uint8_t* lut,
                            const AptMParams* aptm, int orientation) {
  BandLayout layout;
  const BandStatus status = GetBandLayout(band, 3, &layout);
  // A null band, or a band whose layout is invalid and whose stride is nonzero, returns 3 before
  // any stage runs.
  if (status == BandStatus::Invalid && (band == nullptr || band->rowBytes != 0)) return 3;
  // The 3D conversion needs a layout that is Ok, because it uses the layout's width and height
  // together with the band's own signed stride.
  if (colorTable3D != nullptr && status == BandStatus::Ok) {
    std::unique_ptr<CColorConv3D> conv(new (std::nothrow) CColorConv3D);
    if (conv == nullptr || !conv->LoadTable(colorTable3D) ||
        !conv->ConvertImage(band->baseAddr, layout.width, layout.height, band->rowBytes, true)) {
      return 3;
    }
  }
  // The LUT's result is ignored, so a refused LUT does not stop the chain.
  if (lut != nullptr) ApplyLUT(band, lut);
  if (aptm == nullptr) return 0;
  m_pAptM.reset(new (std::nothrow) CAptM);
  if (m_pAptM == nullptr) return 3;
  // The block is applied in the caller's orientation, and the object is dropped on success and on
  // failure alike.
  const int done = m_pAptM->DoAptMwithParams(band, aptm, orientation);
  m_pAptM.reset();
  return done == 1 ? 0 : 3;
}

bool CImageFilter::Colour(QXDBandImageParams* band, int16_t colorSelection, int seriesId) {
  if (colorSelection < 0) return true;
  // Series 7 with selection 0 takes the table conversion; every other selection for series 7 uses
  // the 3D grid below.
  if (seriesId == 7 && colorSelection == 0) {
    std::unique_ptr<CColorTblConv> conv(new (std::nothrow) CColorTblConv);
    return conv != nullptr && conv->DoColConvert(band, 1);
  }
  if (seriesId == 7 || seriesId == 9 || seriesId == kSeries8) {
    std::unique_ptr<CColorConv3D> conv(new (std::nothrow) CColorConv3D);
    // Series 8 passes 0 to DoColConvert2 and series 7 and 9 pass 1; other series skip the colour
    // step and report success.
    return conv != nullptr && conv->DoColConvert2(band, seriesId == kSeries8 ? 0 : 1);
  }
  return true;
}

bool CImageFilter::Sharpen(QXDBandImageParams* band, int level, int orientation, int seriesId, bool ramp) {
  m_pAptM.reset(new (std::nothrow) CAptM);
  if (m_pAptM == nullptr) return false;
  m_pAptM->SetRampFlag(ramp ? 1 : 0);
  const int done = m_pAptM->DoAptM(band, level, orientation, seriesId);
  m_pAptM.reset();
  return done == 1;
}

int CImageFilter::DoConvert(QXDBandImageParams* band, int16_t colorSelection, const uint8_t* lut, int16_t firstLevel,
                            int16_t secondLevel, int16_t lineLevel, int printMode, int printerId, int seriesId) {
  if (band == nullptr) return 1;
  if (!Colour(band, colorSelection, seriesId)) return 1;
  if (lut != nullptr) ApplyLUT(band, lut);
  // Series 8 turns both sharpening steps and the AptM block of the line level; every other series
  // uses orientation 0.
  const int orientation = IsSeries8(seriesId) ? 1 : 0;

  if ((seriesId == 7 || seriesId == 9) && firstLevel >= 0) {
    if (!Sharpen(band, firstLevel, orientation, seriesId, true)) return 1;
  }
  if (secondLevel >= 0) {
    int level = secondLevel;
    // Example: series 7 at level 3 becomes 13 in any nonzero print mode or on printer 18, and 23
    // otherwise; series 5 or 6 at level 4 in print mode 1 becomes 14.
    if ((seriesId == 5 || seriesId == 6) && printMode == 1) level += 10;
    if (seriesId == 7) level += (printMode != 0 || printerId == kPrinterId18) ? 10 : 20;
    if (!Sharpen(band, level, orientation, seriesId, false)) return 1;
  }
  if (lineLevel >= 0) {
    AptMParams aptm;
    ShortMamParams shortMam;
    // One line level yields both the AptM block and the row filter's parameters; an unknown level
    // fails before the band is touched.
    if (!GetSharpnessParams(&aptm, &shortMam, lineLevel, seriesId)) return 1;
    m_pAptM.reset(new (std::nothrow) CAptM);
    if (m_pAptM == nullptr) return 1;
    const int done = m_pAptM->DoAptMwithParams(band, &aptm, orientation);
    m_pAptM.reset();
    if (done != 1) return 1;
    std::unique_ptr<CShortMam> rowFilter(new (std::nothrow) CShortMam);
    // The last argument is false only for series 8.
    if (rowFilter == nullptr || rowFilter->DoShortMam(band, shortMam, !IsSeries8(seriesId)) == 0) return 1;
  }
  return 0;
}

int CImageFilter::DoWMAM(const QXDBandImageParams* band24, QXDBandImageParams* band16, const WMAMParams* params,
                         QXImageSize size) {
  if (params == nullptr) return 1;
  // The gamma tables are adjusted in a copy, so the caller's parameter block keeps its tables.
  WMAMGammaParams working = params->gamma;
  CGammaConv gamma;
  // A refused adjustment leaves the tables as they were.
  gamma.AdjustTables(&working, params->adjust, band24, size.width, size.height, true);
  gamma.SetTables(working);
  if (gamma.Convert(band24, band16, size.width, size.height, true) == 0) return 1;

  m_pWMam.reset(new (std::nothrow) CWMam);
  if (m_pWMam == nullptr) return 3;
  m_pWMam->SetParams(params->wmam);
  const int done = m_pWMam->Process(band16, 1);
  m_pWMam.reset();
  // CWMam::Process reports failure as 0, which becomes 1; any other result becomes 0.
  return done == 0 ? 1 : 0;
}

}  // namespace qx
