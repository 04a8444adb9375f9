#define _POSIX_C_SOURCE 200809L /* readlink */

#include "pelvant_library.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "pelvant.h"

typedef int32_t(QX_CALL* SendImagePrintFunction)(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                                 const QXAImageEffectParams* piep, int32_t memClear,
                                                 PrintCompletionCallback pfncb, int32_t nJid,
                                                 const QXDIDinfo* pIDInfo);

enum { kPathSize = 4096 };

/* Its exports are called only through the pointers bound here: a direct call would reach the linked
 * library's function of the same name. */
static SendImagePrintFunction g_sendImagePrint;
static char g_problem[kPathSize + 128];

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

/* The library's file beside this program, never one found through the search path. */
static int LibraryPath(char* path, size_t size) {
  char program[kPathSize];
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return 0;
  program[length] = '\0';
  char* slash = strrchr(program, '/');
  if (slash == NULL) return 0;
  slash[1] = '\0';
  return snprintf(path, size, "%slibpelvant.so", program) < (int)size;
}

/* dlsym's object pointer as a function pointer (POSIX guarantees the two convert). */
static void* Bind(void* library, const char* name) {
  void* function = dlsym(library, name);
  if (function == NULL) snprintf(g_problem, sizeof g_problem, "Pelvant has no %s", name);
  return function;
}

const char* BindPelvant(PrintLibrary* out) {
  char path[kPathSize];
  if (!LibraryPath(path, sizeof path)) return "the folder of this program is not known";
  /* Kept loaded until the process ends: its job threads call back into this program. */
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) {
    snprintf(g_problem, sizeof g_problem, "cannot load %s: %s", path, dlerror());
    return g_problem;
  }
  void* init = Bind(library, "QXUXInit");
  void* search = init ? Bind(library, "QXUXSearchPrinters") : NULL;
  void* send = search ? Bind(library, "QXUASendImagePrint") : NULL;
  if (send == NULL) return g_problem;
  out->name = "Pelvant";
  memcpy(&out->init, &init, sizeof init);
  memcpy(&out->searchPrinters, &search, sizeof search);
  memcpy(&g_sendImagePrint, &send, sizeof send);
  out->sendPicture = SendThroughPelvant;
  return NULL;
}
