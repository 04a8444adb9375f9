#include "api/legacy_print/legacy_matte.h"

#include "api/legacy_print/legacy_image12.h"
#include "imaging/band_image.h"
#include "imaging/imaging_types.h"
#include "imaging/matte_image.h"
#include "link/api_error.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr MatteSpec kMatte{kMatteFileName, 1868, 2730};
constexpr MatteSpec kMatteMultipanel{kMatteFileNameMultipanel, 1868, 722};

}  // namespace

int32_t SendJobMatte(CPrintData& job, CUSBPrinterCtrl4k& ctrl, const LegacyTrace& trace) {
  // The multipanel matte is one panel, taken whole; the page's matte is cut to the page. The loader
  // refuses a file shorter than its size, so a damaged file never reads past its end.
  const bool multipanel = IsMultipanelJob(job);
  const MatteSpec& spec = multipanel ? kMatteMultipanel : kMatte;
  const QXImageSize size = multipanel ? QXImageSize{spec.width, spec.height}
                                      : QXImageSize{job.printerParamsA.printPixel[0], job.printerParamsA.printPixel[1]};
  QXDBandImageParams plane{};
  if (const int loaded = LoadMatteImage(spec, size, &plane); loaded != 0) {
    return trace.Fail("LoadMatteImage", ToApiError(loaded));
  }
  const bool sent = ctrl.SendMatteImage(&plane);
  DeleteBandImage(&plane);
  return sent ? 0 : trace.Fail("SendMatteImage", ctrl.GetLastError());
}

QX_PRINTCTL_END
