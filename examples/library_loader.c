/* Finds a library in the folder that holds the running program's own file, opens it and looks up
   the three exports a PrintLibrary needs. BindPrintLibrary drives the others: LoadBesideProgram
   builds the path through LibraryPath, then BindExport resolves each name in turn, and any failure
   leaves its reason in the caller's problem buffer. */
#define _POSIX_C_SOURCE 200809L /* readlink */

#include "library_loader.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { kPathSize = 4096 };

static int LibraryPath(const char* fileName, char* path, size_t size) {
  char program[kPathSize];
  /* readlink does not end the text with a terminator, so one byte is kept back for it. */
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return 0;
  program[length] = '\0';
  char* slash = strrchr(program, '/');
  if (slash == NULL) return 0;
  slash[1] = '\0';
  /* snprintf returns the length it wanted, so a path that would not fit fails instead of being cut
     short. */
  return snprintf(path, size, "%s%s", program, fileName) < (int)size;
}

void* LoadBesideProgram(const char* fileName, char* problem, size_t size) {
  char path[kPathSize];
  if (!LibraryPath(fileName, path, sizeof path)) {
    snprintf(problem, size, "the folder of this program is not known");
    return NULL;
  }
  /* RTLD_LOCAL keeps this library's exports out of later symbol lookups, so two libraries with the
     same export names can be loaded side by side. */
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) snprintf(problem, size, "cannot load %s: %s", path, dlerror());
  return library;
}

static void* BindExport(void* library, const char* libraryName, const char* name, char* problem, size_t size) {
  void* function = dlsym(library, name);
  if (function == NULL) snprintf(problem, size, "%s has no %s", libraryName, name);
  return function;
}

int BindPrintLibrary(const char* fileName, const char* name, PrintLibrary* out, void** send, char* problem,
                     size_t size) {
  void* library = LoadBesideProgram(fileName, problem, size);
  if (library == NULL) return 0;
  void* init = BindExport(library, name, "QXUXInit", problem, size);
  /* Each lookup runs only if the one before it succeeded, so problem names the first missing
     export. */
  void* search = init ? BindExport(library, name, "QXUXSearchPrinters", problem, size) : NULL;
  *send = search ? BindExport(library, name, "QXUASendImagePrint", problem, size) : NULL;
  if (*send == NULL) return 0;
  out->name = name;
  /* dlsym's object pointers as function pointers (POSIX guarantees the two convert). */
  memcpy(&out->init, &init, sizeof init);
  memcpy(&out->searchPrinters, &search, sizeof search);
  return 1;
}
