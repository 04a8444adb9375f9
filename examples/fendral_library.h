/* Printing through the first printer-control library, Fendral: linked (print_picture), or loaded at
 * run time from beside the program beside the second one (as the adjustment tool does). */
#ifndef QX_EXAMPLES_FENDRAL_LIBRARY_H
#define QX_EXAMPLES_FENDRAL_LIBRARY_H

#include "fendral.h"
#include "print_library.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t(QX_CALL* FendralSendImagePrint)(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                                const QXAImageEffectParams* piep, int32_t memClear,
                                                PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo);

/* Sends the picture through `send` as one print of one copy, job number 1. */
int32_t SendPictureThroughFendral(FendralSendImagePrint send, const BmpPicture* picture, PrintCompletionCallback done,
                                  const QXDIDinfo* printer);

/* Loads the library and fills `out` with its exports. NULL on success, else what is missing (the
 * text lives until the next call). */
const char* BindFendral(PrintLibrary* out);

#ifdef __cplusplus
}
#endif

#endif
