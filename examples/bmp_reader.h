/* Reading an uncompressed 24-bit bitmap into a picture as the printer-control library takes it. */
#ifndef QX_EXAMPLES_BMP_READER_H
#define QX_EXAMPLES_BMP_READER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { kBmpMaxSide = 8000 };

/* Blue, green, red bytes. `pixels` is the block as the file stores it, rows bottom-up; stride is
 * negative for a top-down file (its rows read from `pixels` down). width and height are even: an odd
 * size loses its last column or row, as the printers take even sizes. */
typedef struct {
  uint8_t* pixels; /* malloc'ed; the caller frees it */
  int32_t width;
  int32_t height;
  int32_t stride;
} BmpPicture;

/* Reads a whole file's bytes. NULL on success, else what is wrong (the picture then holds nothing). */
const char* ReadBmp(const uint8_t* data, size_t size, BmpPicture* out);
/* Reads the file at `path`; as ReadBmp. */
const char* LoadBmp(const char* path, BmpPicture* out);

#ifdef __cplusplus
}
#endif

#endif
