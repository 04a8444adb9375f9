/*
 * Binds the Pelvant library at run time and prints through its send export. BindPelvant loads
 * libpelvant.so.1 beside the program, keeps the send export in g_sendImagePrint and installs
 * SendThroughPelvant as sendPicture, which must not run before BindPelvant has succeeded.
 */
#include "pelvant_library.h"

#include <string.h>

#include "library_loader.h"
#include "pelvant.h"

typedef int32_t(QX_CALL* SendImagePrintFunction)(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                                 const QXAImageEffectParams* piep, int32_t memClear,
                                                 PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo);

/* Its exports are called only through the pointers bound here: a direct call would reach the linked
 * library's function of the same name. */
static SendImagePrintFunction g_sendImagePrint;
/* Holds the reason for the last failed bind; the next failure writes over it. */
static char g_problem[4096 + 128];

/* Every field not set below stays zero from memset, multiCut included; the print size is the
   picture's own width and height. */
static int32_t SendThroughPelvant(const BmpPicture* picture, PrintCompletionCallback done, const QXDIDinfo* printer) {
  QXAPrinterParams params;
  memset(&params, 0, sizeof params);
  params.ver = 100;
  params.printPixel[0] = (int16_t)picture->width;
  params.printPixel[1] = (int16_t)picture->height;
  params.printCount = 1;
  const QXDBandImageParams band = PictureBand(picture);
  return g_sendImagePrint(&params, &band, NULL, 1, done, 1, printer);
}

const char* BindPelvant(PrintLibrary* out) {
  void* send = NULL;
  if (!BindPrintLibrary("libpelvant.so.1", "Pelvant", out, &send, g_problem, sizeof g_problem)) return g_problem;
  memcpy(&g_sendImagePrint, &send, sizeof send);
  out->sendPicture = SendThroughPelvant;
  return NULL;
}
