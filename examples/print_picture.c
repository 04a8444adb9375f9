/* Prints one picture on a printer, through a printer-control library's public header only: initialise,
 * search and list the printers, send the picture, wait for the completion callback, report its result.
 * Fendral by default, Pelvant when asked (pelvant_library.c). See Usage below. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <threads.h>

#include "bmp_reader.h"
#include "fendral.h"
#include "fendral_library.h"
#include "pelvant_library.h"
#include "print_library.h"
#include "simulator_check.h"

enum { kCardWidth = 1864, kCardHeight = 1228 };
/* At most this many resends after a busy answer, one second apart, so about a minute of waiting
   before the busy result is reported. */
enum { kBusyRetries = 60 };
/* A printer another process prints on is listed with printer id 0 until that job has been sent. */
enum { kSearchRetries = 30 };

/* These are the two results that sendPicture retries on; Meaning reads them as a full printer
   queue and a port held by another holder. */
static const int32_t kBusy1 = 102;
static const int32_t kBusy2 = 104;

static void Usage(FILE* to) {
  fprintf(to,
          "usage: print_picture [--pelvant] [--printer N] [picture.bmp]\n"
          "Prints one picture through a printer-control library and reports the result.\n"
          "  picture.bmp   an uncompressed 24-bit bitmap, 2 to 8000 pixels a side; its size is the print\n"
          "                size (an odd width or height loses its last column or row). Without one the\n"
          "                program draws a test card of %d x %d pixels.\n"
          "  --printer N   the Nth printer of the list the search prints (default: 1, the first)\n"
          "  --pelvant     print through Pelvant, the library for the smaller set of models, in place of\n"
          "                Fendral\n"
          "  --help        this text\n"
          "The printers are found through the USB libraries (QX_USB_SIM: the simulator's socket).\n",
          kCardWidth, kCardHeight);
}

/* What a result code of the library means (include/fendral.h). */
static const char* Meaning(int32_t code) {
  switch (code) {
    case 0: return "no error";
    case 1: return "Error_Something: failed";
    case 100: return "Error_DeviceNotFound: no printer found";
    case 101: return "Error_Busy: a transfer to the printer failed, or a print of this process is still sending";
    case 102: return "Error_Printing_Busy: the printer's queue is full";
    case 104: return "the printer's port is held by another holder";
    case 201: return "Error_FuncParamError: missing or invalid arguments";
    case 202: return "Error_MemAllocError: out of memory";
    case 203: return "the printer's port did not become free in time";
    case 1018: return "Error_NotSupported: a printer series the library cannot print on, or the printer's own error";
    default: return "the printer's own error";
  }
}

static void Report(const char* what, int32_t code) { fprintf(stderr, "%s: %d, %s\n", what, code, Meaning(code)); }

/* Searches until the chosen printer (1 the first) is not listed busy (printer id 0), or the retries
 * are spent. The list is calloc'ed; NULL with a message when there is none. */
static QXDIDinfo* Search(const PrintLibrary* library, long chosen, uint32_t* count) {
  /* Each pass searches twice: a first call with no buffer learns the byte size and count, then a
     second call fills a buffer of that size. */
  for (int attempt = 0;; ++attempt) {
    uint32_t needed = 0;
    *count = 0;
    int32_t result = library->searchPrinters(NULL, 0, &needed, count);
    if (*count == 0 || needed == 0) {
      /* A result of 0 or 100 with nothing found is an empty list, not a failed search, so the user
         is told why there may be no devices. */
      if (result == 0 || result == 100) {
        fprintf(stderr, "no printer found\n");
        ExplainNoDevices();
      } else {
        Report("QXUXSearchPrinters", result);
      }
      return NULL;
    }
    /* One entry more than the whole records in needed covers a size that is not a multiple of the
       record; for example, needed of two records allocates three. */
    QXDIDinfo* printers = calloc(needed / sizeof(QXDIDinfo) + 1, sizeof(QXDIDinfo));
    /* A failed allocation is reported as 202, which Meaning reads as out of memory. */
    result = printers ? library->searchPrinters(printers, needed, &needed, count) : 202;
    if (result != 0 || *count == 0) {
      Report("QXUXSearchPrinters", result);
      free(printers);
      return NULL;
    }
    /* A choice beyond the list counts as not busy, so main reports the missing printer; main only
       passes chosen from 1 on. */
    const int busy = (unsigned long)chosen <= *count && printers[chosen - 1].printerID == 0;
    /* When the retries run out, the busy list is still returned and main reports that printer as
       still busy, after about 30 seconds. */
    if (!busy || attempt == kSearchRetries) return printers;
    free(printers);
    if (attempt == 0) printf("printer %ld is busy with another program's job; searching again\n", chosen);
    thrd_sleep(&(struct timespec){.tv_sec = 1}, NULL);
  }
}

/* What the completion callback hands back; it runs on the library's job thread. */
static struct {
  mtx_t lock;
  cnd_t done;
  /* The callback sets this and main tests it under the lock, so a callback that ends before main
     waits, or a spurious wakeup, is still handled. */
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

static int32_t SendThroughFendral(const BmpPicture* picture, PrintCompletionCallback done, const QXDIDinfo* printer) {
  return SendPictureThroughFendral(QXUASendImagePrint, picture, done, printer);
}

/* Fendral's linked exports are the default; --pelvant replaces the whole record. */
static const PrintLibrary kFendral = {"Fendral", QXUXInit, QXUXSearchPrinters, SendThroughFendral};

/* A test card: colour ramps with a grey border, so that a turned or mirrored print shows. */
static int DrawCard(BmpPicture* out) {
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
      /* A 40-pixel band on each edge is grey, 128 in all three bytes. */
      const int border = x < 40 || y < 40 || x >= kCardWidth - 40 || y >= kCardHeight - 40;
      /* Inside the border, the first byte ramps with the height, the third with x, and the second
         falls with x; for example, x = 932 gives 255 * 932 / 1864 = 127 in the third byte and 255
         * 931 / 1864 = 127 in the second. */
      p[0] = border ? 128 : (uint8_t)(255 * y / kCardHeight);
      p[1] = border ? 128 : (uint8_t)(255 * (kCardWidth - 1 - x) / kCardWidth);
      p[2] = border ? 128 : (uint8_t)(255 * x / kCardWidth);
    }
  }
  return 1;
}

int main(int argc, char** argv) {
  const char* path = NULL;
  long chosen = 1;
  int pelvant = 0;
  /* Arguments are read left to right, so --help before any bad argument prints the usage and exits
     0. */
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
      Usage(stdout);
      return 0;
    }
    if (strcmp(argv[i], "--pelvant") == 0) {
      pelvant = 1;
    } else if (strcmp(argv[i], "--printer") == 0) {
      char* end = NULL;
      /* A --printer with nothing after it leaves end NULL and chosen 0, which the check below
         rejects; with "--printer x", strtol stops at x, so *end is not the terminator. */
      chosen = i + 1 < argc ? strtol(argv[++i], &end, 10) : 0;
      if (end == NULL || *end != '\0' || chosen < 1) {
        fprintf(stderr, "--printer needs a number from 1 on\n");
        Usage(stderr);
        return 2;
      }
    } else if (argv[i][0] == '-' || path != NULL) {
      fprintf(stderr, "unexpected argument \"%s\"\n", argv[i]);
      Usage(stderr);
      return 2;
    } else {
      path = argv[i];
    }
  }
  BmpPicture picture = {0};
  if (path != NULL) {
    const char* problem = LoadBmp(path, &picture);
    if (problem != NULL) {
      fprintf(stderr, "%s: %s\n", path, problem);
      return 2;
    }
  } else if (!DrawCard(&picture)) {
    return 2;
  }

  /* Pelvant is bound only when asked for, so a missing libpelvant.so.1 fails only --pelvant runs,
     with exit code 1. */
  PrintLibrary library = kFendral;
  if (pelvant) {
    const char* problem = BindPelvant(&library);
    if (problem != NULL) {
      fprintf(stderr, "%s\n", problem);
      return 1;
    }
  }
  printf("printing through %s\n", library.name);
  int32_t result = library.init();
  if (result != 0) {
    Report("QXUXInit", result);
    return 1;
  }
  uint32_t count = 0;
  QXDIDinfo* printers = Search(&library, chosen, &count);
  if (printers == NULL) return 1;
  printf("%u printer(s):\n", count);
  for (uint32_t i = 0; i < count; ++i) {
    printf("  %u: slot %d, printer id %d, serial %.6s%s\n", i + 1, printers[i].usbNo, printers[i].printerID,
           printers[i].serialNo, printers[i].printerID == 0 ? " (busy with another program's job)" : "");
  }
  /* This is checked after the list is printed, so the user sees what can be chosen; for example,
     --printer 3 with two printers found exits 1. */
  if ((unsigned long)chosen > count) {
    fprintf(stderr, "there is no printer %ld: %u found\n", chosen, count);
    return 1;
  }
  const QXDIDinfo* printer = &printers[chosen - 1];
  /* This is reached only when Search's retries ran out with the printer still listed with id 0. */
  if (printer->printerID == 0) {
    fprintf(stderr, "printer %ld is still busy with another program's job; try again later\n", chosen);
    return 1;
  }
  printf("printing %d x %d pixels on printer %ld (slot %d, printer id %d)\n", picture.width, picture.height, chosen,
         printer->usbNo, printer->printerID);

  /* These are set up before the first send, because the callback may run on the job thread as soon
     as a job is accepted. */
  mtx_init(&g_job.lock, mtx_plain);
  cnd_init(&g_job.done);
  for (int attempt = 0;; ++attempt) {
    result = library.sendPicture(&picture, OnPrintEnded, printer);
    /* Any other result, 0 included, ends the loop at once; a busy answer on the last attempt is
       kept and reported below. */
    if ((result != kBusy1 && result != kBusy2) || attempt == kBusyRetries) break;
    thrd_sleep(&(struct timespec){.tv_sec = 1}, NULL); /* the printer is busy: ask again */
  }
  free(picture.pixels); /* the library keeps its own copy once the job is accepted */
  if (result != 0) {
    Report("QXUASendImagePrint", result);
    return 1;
  }
  printf("job accepted; waiting for the printer\n");

  /* The results are read and printed while the lock is held, so they all come from the one
     callback. */
  mtx_lock(&g_job.lock);
  while (!g_job.ended) cnd_wait(&g_job.done, &g_job.lock);
  const int32_t errCode = g_job.errCode;
  printf("print ended: result %d (%s), print flag %d, copies %d\n", errCode, Meaning(errCode), g_job.printFlag,
         g_job.copyNumber);
  mtx_unlock(&g_job.lock);
  free(printers);
  /* The exit code follows the printer's result, not only the accepted send: 0 only when the job
     ended with no error. */
  return errCode == 0 ? 0 : 1;
}
