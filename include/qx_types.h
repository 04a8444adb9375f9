/* Types shared by the public headers of the USB interface and printer-control libraries. */
#ifndef QX_TYPES_H
#define QX_TYPES_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define QX_CALL __stdcall
#else
#define QX_CALL
#endif

#if defined(_WIN32)
#define QX_API_VISIBLE __declspec(dllexport)
#else
#define QX_API_VISIBLE __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define QX_EXTERN_C extern "C"
#else
#define QX_EXTERN_C
#endif

/* An exported function: C linkage, stdcall on 32-bit Windows, visible outside its library. */
#define QX_API QX_EXTERN_C QX_API_VISIBLE

/* A handle of the platform: an integer, -1 when invalid. Closed by its owner with the platform's close. */
typedef intptr_t QXHANDLE;
#define QX_INVALID_HANDLE ((QXHANDLE)-1)

typedef int32_t QXBOOL;

/* The printer ID record: a printer slot and what the printer search learned of the printer. */
typedef struct QXDIDinfo {
  int16_t usbNo;
  int16_t printerID;
  char serialNo[6]; /* not terminated */
  uint16_t mediaType;
} QXDIDinfo;

/* Bounds of a band in pixels; width = right - left, height = bottom - top. */
typedef struct QXRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
} QXRect;

/* A band image, the caller's pixels of a print. baseAddr is the lowest address of the pixel block of
 * (bottom - top) x |rowBytes| bytes. A positive rowBytes stores the rows bottom-up (the image's bottom
 * row first in memory), a negative one top-down; either way the row below a row begins rowBytes bytes
 * lower in memory. 24-bit pixels are blue, green, red; 16-bit bands hold three unsigned 16-bit samples a
 * pixel in the same order. */
typedef struct QXDBandImageParams {
  uint8_t* baseAddr;
  int32_t rowBytes;
  QXRect bounds;
} QXDBandImageParams;

#endif
