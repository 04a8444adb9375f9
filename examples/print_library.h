/* The exports print_picture prints through, of whichever printer-control library it uses. Both
 * libraries' functions have these shapes; each library has its own parameter records, which only its
 * own sendPicture fills. */
#ifndef QX_EXAMPLES_PRINT_LIBRARY_H
#define QX_EXAMPLES_PRINT_LIBRARY_H

#include "bmp_reader.h"
#include "qx_records.h"

typedef struct PrintLibrary {
  const char* name; /* "Fendral" or "Pelvant" */
  int32_t(QX_CALL* init)(void);
  int32_t(QX_CALL* searchPrinters)(QXDIDinfo* pIDInfo, uint32_t infoSize, uint32_t* SizeNeeded,
                                   uint32_t* infoNum);
  /* Sends the picture as one print of one copy, job number 1; the library's QXUASendImagePrint result. */
  int32_t (*sendPicture)(const BmpPicture* picture, PrintCompletionCallback done, const QXDIDinfo* printer);
} PrintLibrary;

/* The band record of the whole picture. */
static inline QXDBandImageParams PictureBand(const BmpPicture* picture) {
  QXDBandImageParams band;
  band.baseAddr = picture->pixels;
  band.rowBytes = picture->stride;
  band.bounds.left = 0;
  band.bounds.top = 0;
  band.bounds.right = picture->width;
  band.bounds.bottom = picture->height;
  return band;
}

#endif
