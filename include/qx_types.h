/* Types shared by the public headers of the USB interface library (qorvane.h) and the printer-control
 * libraries (fendral.h, pelvant.h).
 *
 * The public headers are C99 and C++11: they need a C compiler of C99 or later or a C++ compiler of
 * C++11 or later, and compile without warnings with -Wall -Wextra -pedantic in each of them. Every
 * integer of the interface has a fixed width; records are laid out as the compiler lays out their
 * fields (natural alignment), which the headers check for the records' fixed sizes. */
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

/* An exported function: C linkage, stdcall on 32-bit Windows, visible outside its library. A pointer to
 * an exported function or to a callback carries QX_CALL too. */
#define QX_API QX_EXTERN_C QX_API_VISIBLE

/* A handle of the SDK's own handle table: an integer, -1 when invalid; not a file descriptor. Closed by
 * its owner once, with UsbCloseHandle (qorvane_handles.h). */
typedef intptr_t QXHANDLE;
#define QX_INVALID_HANDLE ((QXHANDLE)-1)

/* A truth value: 0 false, any other value true. */
typedef int32_t QXBOOL;

/* The printer ID record (12 bytes): names one printer to every call of the printer-control libraries.
 * Take it from QXUXSearchPrinters (or QXUXConnectionPrinters and QXU4GetQXDIDinfo) and pass it back
 * unchanged; the libraries read usbNo and printerID and check that the printer at the slot is that
 * model.
 *   usbNo      the printer's slot, 0 to 31. A slot belongs to the printer's USB device path on this
 *              machine, for every process, until QXUXInit2, or until no process has the library
 *              loaded: the shared state then starts afresh, and the next search gives the slots again
 *              in the order it finds the printers. A usbNo kept from an earlier run may name another
 *              printer: search again. The decks of a dual-deck unit are listed as slots usbNo + 32
 *              (deck 1) and usbNo + 64 (deck 2).
 *   printerID  the printer's model (the tables of fendral.h and pelvant.h). A printer whose pipes did
 *              not open (another call, thread or process holds it, or before QXUXInit) is listed
 *              without being asked: with the id its USB ids give where that id is the model (on
 *              Fendral the 4k series 5, 6 and 8 and models 16, 2600 and 52: 14, 15, 131, 19, 25, 50
 *              and 45), and with 0 where only the printer can tell its model: the 23, R85 and 41
 *              families (a dual-deck unit as one record; Pelvant's search lists the R85 family
 *              alone) and Fendral's 4k printers of series 7, 9, 10, 12 and 13 (see
 *              QXUXSearchPrinters in fendral.h). 0 also when a printer of the 23, R85 or 41 family
 *              opened but did not answer. -1 when it answered but is no model the library knows, and
 *              also when a 4k printer of series 7, 9, 10, 12 or 13 opened but its answer could not be
 *              read. Neither can be printed on; either may be a printer that was merely busy or did
 *              not answer this time, so search again before giving it up.
 *   serialNo   the printer's serial number, 6 characters, not terminated; zeros when it was not read:
 *              the printer was not asked (held, before QXUXInit, or of the oldest series or the
 *              sorter, which the search does not ask), did not answer, or was listed as -1. So zeros
 *              beside a model's printerID show a printer that was not asked or did not answer, except
 *              on model 16, which never tells its serial number.
 *   mediaType  the media loaded, as the printer reports it (its values are in the library's header);
 *              0 or 0xFFFF when it was not read. */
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

/* A band image, the caller's pixels of a print; the caller owns them. baseAddr is the lowest address of
 * the pixel block of (bottom - top) x |rowBytes| bytes. A positive rowBytes stores the rows bottom-up
 * (the image's bottom row first in memory), a negative one top-down; either way the row below a row
 * begins rowBytes bytes lower in memory. 24-bit pixels are blue, green, red; 16-bit bands hold three
 * unsigned 16-bit samples a pixel in the same order. A band is valid when baseAddr is not null,
 * |rowBytes| is at least 3 x width and bounds is not empty (right > left, bottom > top); the bounds
 * place the band on the page of the print. */
typedef struct QXDBandImageParams {
  uint8_t* baseAddr;
  int32_t rowBytes;
  QXRect bounds;
} QXDBandImageParams;

#endif
