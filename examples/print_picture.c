/* Prints one picture on the first printer found, through the printer-control library's public header
 * only: initialise, search, send the picture, wait for the completion callback, report its result.
 *
 *   print_picture [picture.bmp]
 *
 * The picture is an uncompressed 24-bit bitmap; without one the program draws a test card. Its size is
 * the print size (an odd width or height loses its last column or row, as the printers take even
 * sizes). */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <threads.h>

#include "fendral.h"

enum { kCardWidth = 1864, kCardHeight = 1228 };
enum { kBusyRetries = 60 };

static const int32_t kBusy1 = 102;
static const int32_t kBusy2 = 104;

/* What the completion callback hands back; it runs on the library's job thread. */
static struct {
  mtx_t lock;
  cnd_t done;
  int ended;
  int32_t errCode;
  int16_t printFlag;
  int32_t copyNumber;
} g_job;

static void QX_CALL OnPrintEnded(int32_t errCode, int16_t printFlag, int16_t usbNo, int32_t jobId,
                                 int32_t copyNumber) {
  (void)usbNo;
  (void)jobId;
  mtx_lock(&g_job.lock);
  g_job.errCode = errCode;
  g_job.printFlag = printFlag;
  g_job.copyNumber = copyNumber;
  g_job.ended = 1;
  cnd_signal(&g_job.done);
  mtx_unlock(&g_job.lock);
}

/* A picture as the library takes it: blue, green, red bytes, rows bottom-up (positive stride). */
typedef struct {
  uint8_t* pixels;
  int32_t width;
  int32_t height;
  int32_t stride;
} Picture;

static uint32_t ReadLE(const uint8_t* p, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

/* Reads an uncompressed 24-bit bitmap. Returns 0 with a message on anything else. */
static int LoadBitmap(const char* path, Picture* out) {
  FILE* file = fopen(path, "rb");
  if (file == NULL) {
    fprintf(stderr, "cannot open %s\n", path);
    return 0;
  }
  uint8_t head[54];
  int ok = fread(head, 1, sizeof head, file) == sizeof head && head[0] == 'B' && head[1] == 'M';
  const uint32_t offset = ok ? ReadLE(head + 10, 4) : 0;
  const int32_t width = ok ? (int32_t)ReadLE(head + 18, 4) : 0;
  const int32_t rawHeight = ok ? (int32_t)ReadLE(head + 22, 4) : 0;
  ok = ok && ReadLE(head + 26, 2) == 1 && ReadLE(head + 28, 2) == 24 && ReadLE(head + 30, 4) == 0;
  const int32_t height = rawHeight < 0 ? -rawHeight : rawHeight;
  ok = ok && width > 0 && height > 0 && width <= 8000 && height <= 8000;
  if (!ok) {
    fprintf(stderr, "%s is not an uncompressed 24-bit bitmap of a printable size\n", path);
    fclose(file);
    return 0;
  }
  const int32_t fileStride = (width * 3 + 3) & ~3;
  out->width = width & ~1;
  out->height = height & ~1;
  out->stride = fileStride;
  out->pixels = malloc((size_t)fileStride * (size_t)height);
  ok = out->pixels != NULL && fseek(file, (long)offset, SEEK_SET) == 0 &&
       fread(out->pixels, 1, (size_t)fileStride * (size_t)height, file) == (size_t)fileStride * (size_t)height;
  fclose(file);
  if (!ok) {
    fprintf(stderr, "%s is cut short\n", path);
    free(out->pixels);
    return 0;
  }
  if (rawHeight < 0) {
    /* A top-down bitmap: the library takes that as a negative stride over the same block. */
    out->stride = -fileStride;
  }
  /* An odd row dropped is the last one in memory either way; the block start stays. */
  return 1;
}

/* A test card: colour ramps with a grey border, so that a turned or mirrored print shows. */
static int DrawCard(Picture* out) {
  out->width = kCardWidth;
  out->height = kCardHeight;
  out->stride = kCardWidth * 3;
  out->pixels = malloc((size_t)out->stride * kCardHeight);
  if (out->pixels == NULL) {
    fprintf(stderr, "out of memory\n");
    return 0;
  }
  for (int32_t row = 0; row < kCardHeight; ++row) {
    const int32_t y = kCardHeight - 1 - row; /* bottom-up: memory row 0 is the bottom row */
    uint8_t* p = out->pixels + (size_t)row * (size_t)out->stride;
    for (int32_t x = 0; x < kCardWidth; ++x, p += 3) {
      const int border = x < 40 || y < 40 || x >= kCardWidth - 40 || y >= kCardHeight - 40;
      p[0] = border ? 128 : (uint8_t)(255 * y / kCardHeight);
      p[1] = border ? 128 : (uint8_t)(255 * (kCardWidth - 1 - x) / kCardWidth);
      p[2] = border ? 128 : (uint8_t)(255 * x / kCardWidth);
    }
  }
  return 1;
}

int main(int argc, char** argv) {
  Picture picture = {0};
  if (argc > 1 ? !LoadBitmap(argv[1], &picture) : !DrawCard(&picture)) return 2;

  int32_t result = QXUXInit();
  if (result != 0) {
    fprintf(stderr, "QXUXInit: %d\n", result);
    return 1;
  }
  uint32_t needed = 0, count = 0;
  result = QXUXSearchPrinters(NULL, 0, &needed, &count);
  if (count == 0 || needed == 0) {
    fprintf(stderr, "no printer found (%d)\n", result);
    return 1;
  }
  QXDIDinfo* printers = calloc(needed / sizeof(QXDIDinfo) + 1, sizeof(QXDIDinfo));
  result = printers ? QXUXSearchPrinters(printers, needed, &needed, &count) : 202;
  if (result != 0 || count == 0) {
    fprintf(stderr, "QXUXSearchPrinters: %d\n", result);
    return 1;
  }
  printf("%u printer(s); printing on slot %d, printer id %d\n", count, printers[0].usbNo, printers[0].printerID);

  QXAPrinterParams params;
  memset(&params, 0, sizeof params);
  params.ver = 100;
  params.printPixel[0] = (int16_t)picture.width;
  params.printPixel[1] = (int16_t)picture.height;
  params.printCount = 1;
  params.multiCut = 0;

  QXDBandImageParams band;
  band.baseAddr = picture.pixels;
  band.rowBytes = picture.stride;
  band.bounds.left = 0;
  band.bounds.top = 0;
  band.bounds.right = picture.width;
  band.bounds.bottom = picture.height;

  mtx_init(&g_job.lock, mtx_plain);
  cnd_init(&g_job.done);
  for (int attempt = 0;; ++attempt) {
    result = QXUASendImagePrint(&params, &band, NULL, 1, OnPrintEnded, 1, &printers[0]);
    if ((result != kBusy1 && result != kBusy2) || attempt == kBusyRetries) break;
    thrd_sleep(&(struct timespec){.tv_sec = 1}, NULL); /* the printer is busy: ask again */
  }
  free(picture.pixels); /* the library keeps its own copy once the job is accepted */
  if (result != 0) {
    fprintf(stderr, "QXUASendImagePrint: %d\n", result);
    return 1;
  }
  printf("job accepted; waiting for the printer\n");

  mtx_lock(&g_job.lock);
  while (!g_job.ended) cnd_wait(&g_job.done, &g_job.lock);
  const int32_t errCode = g_job.errCode;
  printf("print ended: result %d, print flag %d, copies %d\n", errCode, g_job.printFlag, g_job.copyNumber);
  mtx_unlock(&g_job.lock);
  free(printers);
  return errCode == 0 ? 0 : 1;
}
