/* Pelvant: the second printer-control library, for a smaller set of printer models. Its own records of
 * the QXUA functions, and its exported functions. */
/* Cancellation: no function of this library is a cancellation point. A thread cancelled while it is in
 * one (pthread_cancel, of the deferred kind) runs on until the function returns and ends at its next
 * cancellation point after it, with the printers and the shared job lists left sound. The library's own
 * threads never act on a cancel. */
#ifndef PELVANT_H
#define PELVANT_H

#include "qx_records.h"

/* Print parameters of the QXUA functions: 36 bytes. Fields after ver are read only from the version
 * noted. */
typedef struct QXAPrinterParams {
  uint32_t ver;
  uint32_t flags1; /* 0x01 printCount limited, 0x20 part of a layout (multiCut), 0x800 multipanel */
  uint32_t reserved1;
  int16_t printPixel[2]; /* width, height */
  int16_t sidePrint;
  uint16_t printCount;
  int16_t overCoat;
  int16_t mirror;
  int16_t marginCut;
  int16_t multiCut;
  int16_t multipanel; /* 101 */
  int16_t printOut;
  int16_t reserved4;
  int16_t inkSkip; /* 103 */
} QXAPrinterParams;

/* Image-effect parameters of the QXUA functions: -1 is the default, 256 + n an explicit choice n. A
 * caller of a version up to 103 may pass the record without the four table pointers (40 bytes on the
 * 32-bit target); from 104 the record is whole (56 bytes there). */
typedef struct QXAImageEffectParams {
  uint32_t ver;
  int16_t ColorTabel;
  int16_t DLLColorTabel;
  int16_t ContrastTabel;
  const uint8_t* pContTbl;
  int16_t sharpness0;
  const uint8_t* pSharpnessTbl;
  int16_t sharpness1;
  int16_t gamma;
  int16_t printMode;
  int16_t linesharpness;     /* 101 */
  const uint16_t* pGammaTbl; /* 102 */
  int16_t overcoatMode;      /* 103 */
  const uint16_t* pEffectTbl1; /* 104: 1536-byte tables */
  const uint16_t* pEffectTbl2;
  const uint16_t* pEffectTbl3;
  const uint16_t* pEffectTbl4;
} QXAImageEffectParams;

/* The bytes of a QXAImageEffectParams a caller of a version below 104 passes. */
#define QXA_IMAGE_EFFECT_PARAMS_SIZE_103 offsetof(QXAImageEffectParams, pEffectTbl1)

QX_STATIC_ASSERT(sizeof(QXAPrinterParams) == 36, "QXAPrinterParams is 36 bytes");
QX_STATIC_ASSERT(offsetof(QXAPrinterParams, flags1) == 4, "flags1 at 4");
QX_STATIC_ASSERT(offsetof(QXAPrinterParams, reserved1) == 8, "reserved1 at 8");
QX_STATIC_ASSERT(offsetof(QXAPrinterParams, printPixel) == 12, "printPixel at 12");
QX_STATIC_ASSERT(offsetof(QXAPrinterParams, sidePrint) == 16, "sidePrint at 16");
QX_STATIC_ASSERT(offsetof(QXAPrinterParams, printCount) == 18, "printCount at 18");
QX_STATIC_ASSERT(offsetof(QXAPrinterParams, overCoat) == 20, "overCoat at 20");
QX_STATIC_ASSERT(offsetof(QXAPrinterParams, mirror) == 22, "mirror at 22");
QX_STATIC_ASSERT(offsetof(QXAPrinterParams, marginCut) == 24, "marginCut at 24");
QX_STATIC_ASSERT(offsetof(QXAPrinterParams, multiCut) == 26, "multiCut at 26");
QX_STATIC_ASSERT(offsetof(QXAPrinterParams, multipanel) == 28, "multipanel at 28");
QX_STATIC_ASSERT(offsetof(QXAPrinterParams, printOut) == 30, "printOut at 30");
QX_STATIC_ASSERT(offsetof(QXAPrinterParams, reserved4) == 32, "reserved4 at 32");
QX_STATIC_ASSERT(offsetof(QXAPrinterParams, inkSkip) == 34, "inkSkip at 34");

#if UINTPTR_MAX == 0xFFFFFFFFu
QX_STATIC_ASSERT(sizeof(QXAImageEffectParams) == 56, "QXAImageEffectParams is 56 bytes");
QX_STATIC_ASSERT(QXA_IMAGE_EFFECT_PARAMS_SIZE_103 == 40, "a record up to version 103 is 40 bytes");
QX_STATIC_ASSERT(offsetof(QXAImageEffectParams, DLLColorTabel) == 6, "DLLColorTabel at 6");
QX_STATIC_ASSERT(offsetof(QXAImageEffectParams, ContrastTabel) == 8, "ContrastTabel at 8");
QX_STATIC_ASSERT(offsetof(QXAImageEffectParams, pContTbl) == 12, "pContTbl at 12");
QX_STATIC_ASSERT(offsetof(QXAImageEffectParams, sharpness0) == 16, "sharpness0 at 16");
QX_STATIC_ASSERT(offsetof(QXAImageEffectParams, pSharpnessTbl) == 20, "pSharpnessTbl at 20");
QX_STATIC_ASSERT(offsetof(QXAImageEffectParams, sharpness1) == 24, "sharpness1 at 24");
QX_STATIC_ASSERT(offsetof(QXAImageEffectParams, gamma) == 26, "gamma at 26");
QX_STATIC_ASSERT(offsetof(QXAImageEffectParams, printMode) == 28, "printMode at 28");
QX_STATIC_ASSERT(offsetof(QXAImageEffectParams, linesharpness) == 30, "linesharpness at 30");
QX_STATIC_ASSERT(offsetof(QXAImageEffectParams, pGammaTbl) == 32, "pGammaTbl at 32");
QX_STATIC_ASSERT(offsetof(QXAImageEffectParams, overcoatMode) == 36, "overcoatMode at 36");
QX_STATIC_ASSERT(offsetof(QXAImageEffectParams, pEffectTbl1) == 40, "pEffectTbl1 at 40");
QX_STATIC_ASSERT(offsetof(QXAImageEffectParams, pEffectTbl2) == 44, "pEffectTbl2 at 44");
QX_STATIC_ASSERT(offsetof(QXAImageEffectParams, pEffectTbl3) == 48, "pEffectTbl3 at 48");
QX_STATIC_ASSERT(offsetof(QXAImageEffectParams, pEffectTbl4) == 52, "pEffectTbl4 at 52");
#endif

/* Sets the interface name the library opens printers with; call it once before any other printer
 * operation. Returns 0. */
QX_API int32_t QX_CALL QXUXInit(void);

/* Returns the state shared by every process on this machine that uses this library to no known
 * printers and no jobs. Printers must be searched again afterwards. */
QX_API int32_t QX_CALL QXUXInit2(void);

/* Finds the printers on USB: only the family of the adjusted model is found. Each printer gets its slot
 * (usbNo, kept until QXUXInit2), is asked its exact model, serial number and media, and is listed as
 * one record (a dual-deck unit as three, its decks at usbNo + 32 and usbNo + 64). What each printer
 * told is kept for every process, also when it did not answer. *SizeNeeded (12 per record) and
 * *infoNum are set before the buffer is checked, so a first call with infoSize 0 learns the size: 1
 * while infoSize is too small. 100 when no printer is present, 201 for a null pointer. */
QX_API int32_t QX_CALL QXUXSearchPrinters(QXDIDinfo* pIDInfo, uint32_t infoSize, uint32_t* SizeNeeded,
                                          uint32_t* infoNum);

/* Lists the printers' slots as QXUXSearchPrinters does, without asking the printers anything: a
 * device of the families that have dual-deck units as three records; every other field 0. */
QX_API int32_t QX_CALL QXUXConnectionPrinters(QXDIDinfo* pIDInfoQX, uint32_t infoSizeQX, uint32_t* SizeNeededQX,
                                              uint32_t* infoNumQX);

/* Identifies the printers of infoNumQX records listed by QXUXConnectionPrinters, in place. 105 when
 * a 4k printer did not open; the other records are still filled. */
QX_API int32_t QX_CALL QXU4GetQXDIDinfo(QXDIDinfo* pIDInfoQX, uint32_t infoNumQX);

/* Queries and settings of one printer, named by pIDInfo (a record of the search). Every pointer is
 * required (201 when null). The printers of model 16 and of the 23, R85 and 41 families answer through
 * their engine; the 4k printers through their command set, with usbNo 0 to 31 (201 above), after the
 * printer has proven to be the model pIDInfo names (201 when it is not). 1018 when the printer's
 * series does not offer the call; 104 while another operation holds the printer; any other value is
 * the printer's or the link's error. */

/* The printer's status into *pStInfo. */
QX_API int32_t QX_CALL QXU4CheckPrinter(QXDStatusInfo* pStInfo, const QXDIDinfo* pIDInfo);
/* The mechanism switches whose flag is set, as far as the printer's series has them; the 23, R85 and
 * 41 families take the call and change nothing. */
QX_API int32_t QX_CALL QXU4SetPrintParameter2(const QX4PrinterParams2* setP2, const QXDIDinfo* pIDInfo);
/* Sets the paper-rest warning level (at most 20; negative leaves it) and reads the remaining paper. */
QX_API int32_t QX_CALL QXU4WarningPaperRest(QX4PaperRest* pPaperRest, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU4CheckPaperRemain(QX4PaperRemain* pPaperRemain, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU4GetTotalPrintCount(int32_t* count, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU4GetFWInfo(QX4FWInfo* pFWInfo, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU4GetMediaType(QX4MediaInfo* pMediaInfo, const QXDIDinfo* pIDInfo);
/* pHistory: QX4_ERROR_HISTORY_SIZE bytes. */
QX_API int32_t QX_CALL QXU4GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo);
/* Prints the held sheet (any value but 0) or gives it up (0). */
QX_API int32_t QX_CALL QXU3PrintOutorClear(int32_t value, const QXDIDinfo* pIDInfo);
/* pOut: QX4_INK_SKIP_SIZE bytes. */
QX_API int32_t QX_CALL QXU4CheckInkSkip(void* pOut, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU4InkSkip(const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU4PreHeat(const QXDIDinfo* pIDInfo);
/* Sets the printer's two initial settings, each 0 or 128 (201 otherwise); *written is 1 when one was
 * written. The printer must be connected at the slot of pIDInfo, as a member of its printer id's
 * family (100 otherwise). */
QX_API int32_t QX_CALL QXU4ChangeInitialSetting(int32_t setting1, int32_t setting2, int32_t* written,
                                                const QXDIDinfo* pIDInfo);

/* Queues a print of the band image on the printer of pIDInfo with the print parameters setP and the
 * optional image-effect parameters piep. The library copies the records and the pixels, so the caller
 * may free them when the call returns. 0 means the job's thread runs: the job's result arrives later
 * through pfncb (when given), called once on that thread as its last action. 100 when the printer is
 * no longer connected, 102 while the printer's job queue is full, 201 for missing or invalid
 * arguments, 202 when memory runs out, 301 or 302 when the printer cannot give the matte over-coat,
 * 1018 for a printer series the library cannot print on, or the engine's own result. */
QX_API int32_t QX_CALL QXUASendImagePrint(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                          const QXAImageEffectParams* piep, int32_t memClear,
                                          PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo);

/* As QXUASendImagePrint. On the older printer series the job is queued only in the first two places
 * of the printer's queue (a third job is refused with 102), and with sendOnPrn 0 it takes the printer's
 * whole memory. */
QX_API int32_t QX_CALL QXUASendImagePrint2(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                           const QXAImageEffectParams* piep, int32_t memClear, int32_t sendOnPrn,
                                           PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo);

/* Scales the 24-bit band pSrcBandImage into the caller's band pDstBandImage, whose pixels within its
 * bounds are overwritten: a smaller width or height is reduced by area averages, otherwise the band is
 * enlarged by bilinear interpolation with the first and last rows and columns on the source's. Each
 * band's rows are taken from its top row by the sign of its rowBytes, so the two may differ in row
 * order. 201, with the destination untouched, for a missing record, a record without pixels, with a
 * rowBytes of 0 or shorter than 3 x width, with empty bounds, or sizes too large to scale; 202 when
 * there is no memory to scale with. */
QX_API int32_t QX_CALL QXUAImageScale(const QXDBandImageParams* pSrcBandImage, QXDBandImageParams* pDstBandImage);

#endif
