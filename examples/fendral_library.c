/*
 * Adapts Fendral's QXUASendImagePrint to PrintLibrary's sendPicture shape, whether the export is
 * linked or bound at run time. BindFendral loads the library beside the program, keeps its send
 * export in g_sendImagePrint and installs SendThroughBoundFendral, so that sendPicture works only
 * after BindFendral has succeeded.
 */
#include "fendral_library.h"

#include <string.h>

#include "fendral.h"
#include "library_loader.h"

static FendralSendImagePrint g_sendImagePrint;
/* Holds the reason for the last failed bind; each failed BindFendral writes over it. */
static char g_problem[4096 + 128];

int32_t SendPictureThroughFendral(FendralSendImagePrint send, const BmpPicture* picture, PrintCompletionCallback done,
                                  const QXDIDinfo* printer) {
  QXAPrinterParams params;
  memset(&params, 0, sizeof params);
  params.ver = 100;
  params.printPixel[0] = (int16_t)picture->width;
  params.printPixel[1] = (int16_t)picture->height;
  params.printCount = 1;
  params.multiCut = 0;
  const QXDBandImageParams band = PictureBand(picture);
  return send(&params, &band, NULL, 1, done, 1, printer);
}

static int32_t SendThroughBoundFendral(const BmpPicture* picture, PrintCompletionCallback done,
                                       const QXDIDinfo* printer) {
  return SendPictureThroughFendral(g_sendImagePrint, picture, done, printer);
}

const char* BindFendral(PrintLibrary* out) {
  void* send = NULL;
  if (!BindPrintLibrary("libfendral.so.1", "Fendral", out, &send, g_problem, sizeof g_problem)) return g_problem;
  memcpy(&g_sendImagePrint, &send, sizeof send);
  out->sendPicture = SendThroughBoundFendral;
  return NULL;
}
