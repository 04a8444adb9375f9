/* Fendral: the printer-control library. Records, result codes and exported functions. */
/* Cancellation: no function of this library is a cancellation point. A thread cancelled while it is in
 * one (pthread_cancel, of the deferred kind) runs on until the function returns and ends at its next
 * cancellation point after it, with the printers and the shared job lists left sound. The library's own
 * threads never act on a cancel. */
#ifndef FENDRAL_H
#define FENDRAL_H

#include "qx_records.h"

#ifdef __cplusplus
#define FENDRAL_STATIC_ASSERT(cond, text) static_assert(cond, text)
#else
#define FENDRAL_STATIC_ASSERT(cond, text) _Static_assert(cond, text)
#endif

/* Print parameters of the QXUA functions. Fields after ver are read only from the version noted. */
typedef struct QXAPrinterParams {
  uint32_t ver;
  uint32_t flags1; /* 0x01 printCount limited, 0x20 part of a layout, 0x800 multipanel */
  uint32_t reserved1;
  int16_t printPixel[2]; /* width, height */
  int16_t sidePrint;
  uint16_t printCount;
  int16_t overCoat;
  int16_t mirror;
  int16_t marginCut;
  int16_t multiCut;
  int16_t reserved2;
  int16_t reserved3;
  int16_t reserved4;
  const char* text1; /* from version 200 */
  const char* text2;
  int16_t multipanel; /* 210 */
  int16_t printOut;   /* 211 */
  int16_t inkSkip;    /* 212 */
  int16_t printSize;  /* 213 */
  int16_t fixSW;
  int16_t flipside;
  int16_t cutType;
  int16_t cutlist1;
  int16_t cutlist2;
  int16_t cutlist3; /* 214 */
  int16_t cutlist4;
  int16_t cutlist5;
  int16_t cutlist6;
  int16_t cutlist7;
  int16_t cutlist8;
  int16_t margincut1;
  int16_t margincut2;
  int16_t margincut3;
  int16_t margincut4;
  int16_t margincut5;
  int16_t margincut6;
  int16_t margincut7;
  int16_t margincut8;
  int16_t rewind;
  int16_t border;
} QXAPrinterParams;

/* Image-effect parameters of the QXUA functions: -1 is the default, 256 + n an explicit choice n. */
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
  int16_t linesharpness; /* 101 */
  const uint16_t* pGammaTbl; /* 102 */
  int16_t overcoatMode;      /* 103 */
  const uint16_t* pEffectTbl1; /* 104 */
  const uint16_t* pEffectTbl2;
  const uint16_t* pEffectTbl3;
  const uint16_t* pEffectTbl4;
  int16_t backOverCoat; /* 105 */
  int16_t sharpnessH;
  int16_t sharpnessV;
  int16_t lut; /* 106 */
  int16_t autoContrast;
} QXAImageEffectParams;

#if UINTPTR_MAX == 0xFFFFFFFFu
FENDRAL_STATIC_ASSERT(sizeof(QXAPrinterParams) == 96, "QXAPrinterParams is 96 bytes");
FENDRAL_STATIC_ASSERT(offsetof(QXAPrinterParams, printPixel) == 12, "printPixel at 12");
FENDRAL_STATIC_ASSERT(offsetof(QXAPrinterParams, multiCut) == 26, "multiCut at 26");
FENDRAL_STATIC_ASSERT(offsetof(QXAPrinterParams, text1) == 36, "text1 at 36");
FENDRAL_STATIC_ASSERT(offsetof(QXAPrinterParams, multipanel) == 44, "multipanel at 44");
FENDRAL_STATIC_ASSERT(offsetof(QXAPrinterParams, margincut1) == 74, "margincut1 at 74");
FENDRAL_STATIC_ASSERT(offsetof(QXAPrinterParams, border) == 92, "border at 92");
FENDRAL_STATIC_ASSERT(sizeof(QXAImageEffectParams) == 68, "QXAImageEffectParams is 68 bytes");
FENDRAL_STATIC_ASSERT(offsetof(QXAImageEffectParams, pContTbl) == 12, "pContTbl at 12");
FENDRAL_STATIC_ASSERT(offsetof(QXAImageEffectParams, pSharpnessTbl) == 20, "pSharpnessTbl at 20");
FENDRAL_STATIC_ASSERT(offsetof(QXAImageEffectParams, printMode) == 28, "printMode at 28");
FENDRAL_STATIC_ASSERT(offsetof(QXAImageEffectParams, pGammaTbl) == 32, "pGammaTbl at 32");
FENDRAL_STATIC_ASSERT(offsetof(QXAImageEffectParams, overcoatMode) == 36, "overcoatMode at 36");
FENDRAL_STATIC_ASSERT(offsetof(QXAImageEffectParams, pEffectTbl1) == 40, "pEffectTbl1 at 40");
FENDRAL_STATIC_ASSERT(offsetof(QXAImageEffectParams, backOverCoat) == 56, "backOverCoat at 56");
FENDRAL_STATIC_ASSERT(offsetof(QXAImageEffectParams, autoContrast) == 64, "autoContrast at 64");
#endif
#if UINTPTR_MAX == 0xFFFFFFFFu
FENDRAL_STATIC_ASSERT(offsetof(QXAPrinterParams, sidePrint) == 16, "sidePrint at 16");
FENDRAL_STATIC_ASSERT(offsetof(QXAPrinterParams, reserved2) == 28, "reserved2 at 28");
FENDRAL_STATIC_ASSERT(offsetof(QXAPrinterParams, reserved4) == 32, "reserved4 at 32");
FENDRAL_STATIC_ASSERT(offsetof(QXAPrinterParams, text2) == 40, "text2 at 40");
FENDRAL_STATIC_ASSERT(offsetof(QXAPrinterParams, printOut) == 46, "printOut at 46");
FENDRAL_STATIC_ASSERT(offsetof(QXAPrinterParams, printSize) == 50, "printSize at 50");
FENDRAL_STATIC_ASSERT(offsetof(QXAPrinterParams, cutlist2) == 60, "cutlist2 at 60");
FENDRAL_STATIC_ASSERT(offsetof(QXAPrinterParams, cutlist3) == 62, "cutlist3 at 62");
FENDRAL_STATIC_ASSERT(offsetof(QXAPrinterParams, rewind) == 90, "rewind at 90");
FENDRAL_STATIC_ASSERT(offsetof(QXAImageEffectParams, DLLColorTabel) == 6, "DLLColorTabel at 6");
FENDRAL_STATIC_ASSERT(offsetof(QXAImageEffectParams, ContrastTabel) == 8, "ContrastTabel at 8");
FENDRAL_STATIC_ASSERT(offsetof(QXAImageEffectParams, sharpness0) == 16, "sharpness0 at 16");
FENDRAL_STATIC_ASSERT(offsetof(QXAImageEffectParams, sharpness1) == 24, "sharpness1 at 24");
FENDRAL_STATIC_ASSERT(offsetof(QXAImageEffectParams, linesharpness) == 30, "linesharpness at 30");
FENDRAL_STATIC_ASSERT(offsetof(QXAImageEffectParams, pEffectTbl4) == 52, "pEffectTbl4 at 52");
FENDRAL_STATIC_ASSERT(offsetof(QXAImageEffectParams, lut) == 62, "lut at 62");
#endif


/* Sets the interface name the library opens printers with; call it once before any other printer
 * operation. Returns 0. */
QX_API int32_t QX_CALL QXUXInit(void);

/* Returns the state shared by every process on this machine to no known printers and no jobs:
 * device paths, busy flags, job numbers, print frames and job queues. Printers must be searched
 * again afterwards. */
QX_API int32_t QX_CALL QXUXInit2(void);

/* Finds the printers on USB: each gets its slot (usbNo, kept until QXUXInit2), is asked its exact
 * model, serial number and media, and is listed as one record (a dual-deck unit as three, its decks
 * at usbNo + 32 and usbNo + 64). *SizeNeeded (12 per record) and *infoNum are set before the buffer
 * is checked, so a first call with infoSize 0 learns the size: 1 while infoSize is too small.
 * 100 when no printer is present, 101 while a print of this process is sending, 201 for a null
 * pointer. */
QX_API int32_t QX_CALL QXUXSearchPrinters(QXDIDinfo* pIDInfo, uint32_t infoSize, uint32_t* SizeNeeded,
                                          uint32_t* infoNum);

/* Lists the printers' slots as QXUXSearchPrinters does, without asking the printers anything: a
 * device of the families that have dual-deck units as three records; every other field 0. */
QX_API int32_t QX_CALL QXUXConnectionPrinters(QXDIDinfo* pIDInfoQX, uint32_t infoSizeQX, uint32_t* SizeNeededQX,
                                              uint32_t* infoNumQX);

/* Identifies the printers of infoNumQX records listed by QXUXConnectionPrinters, in place. 105 when
 * a printer failed its identification or did not open; the other records are still filled. */
QX_API int32_t QX_CALL QXU4GetQXDIDinfo(QXDIDinfo* pIDInfoQX, uint32_t infoNumQX);

/* Queues a print of the band image on the printer of pIDInfo with the print parameters setP and the
 * optional image-effect parameters piep. The library copies the records and the pixels, so the caller
 * may free them when the call returns. 0 means the job's thread runs: the job's result arrives later
 * through pfncb (when given), called once on that thread as its last action. 102 while the printer's
 * queue is full, 201 for missing or invalid arguments (nJid must lie in 0..65535 for the newer
 * series), 202 when memory runs out, 1018 for a printer series the library cannot print on, or the
 * printer's own error. */
QX_API int32_t QX_CALL QXUASendImagePrint(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                          const QXAImageEffectParams* piep, int32_t memClear,
                                          PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo);

/* The sorter of pIDInfo (a sorter listed by the search): its status into *pStatus (may be null).
 * Returns the sorter's own error state (0 when all is well, 2111 to 2185), 201 for a missing record
 * or a slot outside 0 to 31, 1018 when the device is not a sorter, or the fault of the exchange. */
QX_API int32_t QX_CALL PSCheckSorter(PSSorterStatus* pStatus, const QXDIDinfo* pIDInfo);

/* Ends the sorter's order: types 2 and 4 only start the move out of the bins; any other type needs an
 * idle sorter (2201 while an order is in progress) and clears its jobs first. pIDInfo is the sorter
 * or a printer linked to one (100 without a link). Returns the sorter's error state (0, or 2131, with
 * which the order is still ended), or the codes of PSCheckSorter. */
QX_API int32_t QX_CALL PSOrderEnd(int32_t nType, const QXDIDinfo* pIDInfo);

/* Resets the sorter of pIDInfo. 0, or the codes of PSCheckSorter's checks and the exchange. */
QX_API int32_t QX_CALL PSSorterReset(const QXDIDinfo* pIDInfo);

/* Sets the sorter's switches and mode. 0, 201 for a missing record, or as PSSorterReset. */
QX_API int32_t QX_CALL PSSetSorterParameter(const PSSorterParameter* pParam, const QXDIDinfo* pIDInfo);

/* Lists the slots of the printers linked to the sorter at *pSorterUsbNo, ascending, as 16-bit
 * entries in pUsbNo (infoSize bytes, cleared first). *SizeNeeded and *infoNum are set before the
 * size is checked, so a first call with infoSize 0 learns the size: 1 while infoSize is too small.
 * 100 when no printer is linked to that sorter, 201 for a null pointer. */
QX_API int32_t QX_CALL PSSearchSorterPrinters(int16_t* pUsbNo, uint32_t infoSize, uint32_t* SizeNeeded,
                                              int32_t* infoNum, const int16_t* pSorterUsbNo);

/* Queries and settings of one printer, named by pIDInfo (a record of the search). Every pointer is
 * required (201 when null). The model engines' printers answer through their engine; the 4-series
 * printers through their command set, with usbNo 0 to 31, after the printer has proven to be the
 * model pIDInfo names (201 when it is not). 1018 when the printer's series does not offer the call;
 * 104 while another operation holds the printer; any other value is the printer's or the link's
 * error. */

/* The printer's status into *pStInfo; a printer working with a sorter also reports its sorter. */
QX_API int32_t QX_CALL QXU4CheckPrinter(QXDStatusInfo* pStInfo, const QXDIDinfo* pIDInfo);
/* The mechanism switches whose flag is set, as far as the printer's series has them. */
QX_API int32_t QX_CALL QXU4SetPrintParameter2(const QX4PrinterParams2* setP2, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU4PrintJobCancel(const QXDIDinfo* pIDInfo);
/* Sets the paper-rest warning level (at most 20; negative leaves it) and reads the remaining paper. */
QX_API int32_t QX_CALL QXU4WarningPaperRest(QX4PaperRest* pPaperRest, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU4CheckPaperRemain(QX4PaperRemain* pPaperRemain, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU4GetTotalPrintCount(int32_t* count, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU4GetTotalPrintCount2(int32_t* count, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU4SetPrinterNumber(const QX4PrinterNumber* pNumber, const QXDIDinfo* pIDInfo);
/* *pNumber is all 0xFF when the read fails. */
QX_API int32_t QX_CALL QXU4GetPrinterNumber(QX4PrinterNumber* pNumber, const QXDIDinfo* pIDInfo);
/* pTable: QX4_CONTRAST_TABLE_SIZE bytes. */
QX_API int32_t QX_CALL QXU4SetContrastTable(const uint8_t* pTable, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU4GetContrastTable(uint8_t* pTable, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU4GetFWInfo(QX4FWInfo* pFWInfo, const QXDIDinfo* pIDInfo);
/* *printEnd is 1 when the job whose memory word QXU4SetPrintParameter and QXU4PrintOut left in
 * meminfo has been printed and its printer memory freed, else 0. */
QX_API int32_t QX_CALL QXU4CheckPrintEnd(int32_t meminfo, int32_t* printEnd, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU4GetMediaType(QX4MediaInfo* pMediaInfo, const QXDIDinfo* pIDInfo);
/* pHistory: QX4_ERROR_HISTORY_SIZE bytes. */
QX_API int32_t QX_CALL QXU4GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo);
/* Prints the held layout sheet (any value but 0) or deletes it (0). */
QX_API int32_t QX_CALL QXU3PrintOutorClear(int32_t value, const QXDIDinfo* pIDInfo);
/* pOut: QX4_INK_SKIP_SIZE bytes. */
QX_API int32_t QX_CALL QXU4CheckInkSkip(void* pOut, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU4InkSkip(const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU4PreHeat(const QXDIDinfo* pIDInfo);
/* pOut: QX16_FW_INFO_SIZE bytes. */
QX_API int32_t QX_CALL QXU16GetFWInfo(void* pOut, const QXDIDinfo* pIDInfo);
/* Changes an initial setting of the printer at pIDInfo->usbNo; *pChanged tells whether it changed.
 * 100 when no printer of pIDInfo's series is at that slot. */
QX_API int32_t QX_CALL QXU4ChangeInitialSetting(int32_t settingKind, int32_t settingValue, int32_t* pChanged,
                                                const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QX14CheckPaperRemain(QX14PaperRemain* pPaperRemain, const QXDIDinfo* pIDInfo);
/* pHistory: QX14_ERROR_HISTORY_SIZE bytes. */
QX_API int32_t QX_CALL QX14GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU52GetFWInfo(QX52FWInfo* p52FWInfo, const QXDIDinfo* pIDInfo);
/* pHistory: QX52_ERROR_HISTORY_SIZE bytes. */
QX_API int32_t QX_CALL QX52GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QX4FixImageorPrintOut(int32_t printOutflag, const QXDIDinfo* pIDInfo);

/* Images and prints of the 4-series printers of series 5, 6 and 7 (QXU462*: series 7), on the
 * printer of pIDInfo (usbNo 0 to 31, proven to be that printer: 201 when it is not). pLUT: 768 bytes
 * in red, green, blue order, or null; sharpness -1 (none) to 9, the library's sharpening in place of
 * the printer's own; colorTable -1 (none) to 2, series 7's colour conversion. The caller's pixels are
 * never changed. 201 for a missing record or a value out of range, 1018 for a printer of another
 * series, 202 when memory runs out, 1 when an image step fails, else the printer's or the link's
 * error. */
/* Put the band into the printer's memory, for QXU4PrintOut. QXU4SendImage sharpens for the print mode
 * the latest QXU4SetPrintParameter set for the same printer, the others for setP's. */
QX_API int32_t QX_CALL QXU4SendImage(const QXDBandImageParams* pBandImage, const uint8_t* pLUT, int16_t sharpness,
                                     const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU4SendImage2(const QXDBandImageParams* pBandImage, const uint8_t* pLUT, int16_t sharpness,
                                      const QX4PrinterParams* setP, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU462SendImage(const QXDBandImageParams* pBandImage, const uint8_t* pLUT, int16_t sharpness,
                                       int16_t colorTable, const QX4PrinterParams* setP, const QXDIDinfo* pIDInfo);
/* Sends the print parameters, and with memClear clears the printer's memory after them. 102 while the
 * printer's memory cannot take a job. *pmeminfo (may be null) receives the memory bits for
 * QXU4PrintOut and QXU4CheckPrintEnd. */
QX_API int32_t QX_CALL QXU4SetPrintParameter(const QX4PrinterParams* setP, int32_t memClear, int32_t* pmeminfo,
                                             const QXDIDinfo* pIDInfo);
/* Prints what was sent; the high half of *pmeminfo (may be null) receives the memory bits at the
 * print-out. Not for printers with a sorter. */
QX_API int32_t QX_CALL QXU4PrintOut(int32_t* pmeminfo, const QXDIDinfo* pIDInfo);
/* Queues a print of the band with setP; the library copies what it needs, so the caller may free its
 * records when the call returns. The call returns its checks' result; pfncb (may be null) gets the
 * job's result once, on the job's thread, also when the checks refused it: printFlag 1 when the job
 * failed after its print-out, the record's usbNo and nJid's low 16 bits. (202, 0, -1, -1) when the
 * job could not be made. 1 when the job's thread could not start: then nothing calls back.
 * sharpness2 -1 (none) to 5: series 7's smoothing sharpening first. */
QX_API int32_t QX_CALL QXU4SendImagePrint(const QX4PrinterParams* setP, const QXDBandImageParams* pBandImage,
                                          const uint8_t* pLUT, int16_t sharpness, int16_t colorTable, int32_t memClear,
                                          QX4PrintCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU462SendImagePrint(const QX4PrinterParams* setP, const QXDBandImageParams* pBandImage,
                                            const uint8_t* pLUT, int16_t sharpness2, int16_t sharpness,
                                            int16_t colorTable, int32_t memClear, QX4PrintCallback pfncb, int32_t nJid,
                                            const QXDIDinfo* pIDInfo);

/* The QXUA records on the older 4-series printers (series 5 to 10 and 12), within the call; the print
 * follows with QXU4PrintOut. setP and piep as for QXUASendImagePrint; piep may be null. */
/* Sends the parameters, after the printer's memory was found free (102 when not; series 8 is not
 * checked), and with memClear clears the memory after them. *pmeminfo (may be null) as
 * QXU4SetPrintParameter gives it. */
QX_API int32_t QX_CALL QXUASetPrintParameter(const QXAPrinterParams* setP, const QXAImageEffectParams* piep,
                                             int32_t memClear, int32_t* pmeminfo, const QXDIDinfo* pIDInfo);
/* Converts the band by the records and puts it into the printer's memory. setP may be null except for
 * series 10 and 12, which print setP's page (at least 6 x 1) with the band at its position. */
QX_API int32_t QX_CALL QXUASendImage(const QXDBandImageParams* pBandImage, const QXAPrinterParams* setP,
                                     const QXAImageEffectParams* piep, const QXDIDinfo* pIDInfo);

/* The oldest series (printer ids 1 to 6). Each call opens the printer of pIDInfo, makes sure it is
 * that printer and waits for a settled status before its command. 1000 for a null pointer, a slot
 * outside 0 to 31, a value out of range or another printer at the slot; 1018 for a printer the call
 * does not serve; else the printer's status (102 printing, 1001 to 1017) or the link's error. */
/* The settled status: 0 idle, 102 printing, 103 stopped, 1001 to 1017 printer errors, 1. */
QX_API int32_t QX_CALL QXUXCheckPrinter(const QXDIDinfo* pIDInfo);
/* Also keeps the page size and turn for QXUXSendImagePrint1460. */
QX_API int32_t QX_CALL QXUXSetPrintParameter(const QXXPrinterParams* setP, const QXDIDinfo* pIDInfo);
/* lutImage: a colour-table file image of lutImageSize bytes (may be null), which must hold its
 * signature and its table; sharpness -1 (none) to 9. Not printer 5. */
QX_API int32_t QX_CALL QXUXSendImage(const QXDBandImageParams* pBandImage, const uint8_t* lutImage,
                                     uint32_t lutImageSize, int16_t sharpness, const QXDIDinfo* pIDInfo);
/* As QXUXSendImage, the band scaled by scalePercent (25 to 400) first; 1000 for a band that starts at
 * or past the printer's largest edge. */
QX_API int32_t QX_CALL QXUXSendImage2(const QXDBandImageParams* pBandImage, int16_t scalePercent,
                                      const uint8_t* lutImage, uint32_t lutImageSize, int16_t sharpness,
                                      const QXDIDinfo* pIDInfo);
/* Printer 5 prints the band within the call. lut: 768 bytes (may be null); colorTable -1 or 0. */
QX_API int32_t QX_CALL QXUXSendImagePrint1460(const QXDBandImageParams* pBandImage, const uint8_t* lut,
                                              int16_t sharpness, int16_t colorTable, const QXDIDinfo* pIDInfo);
/* As QXUXSendImagePrint1460 on a thread of its own, with the page of setP; pfncb gets the job's result
 * as the thread's last action. 0 when the job started. */
QX_API int32_t QX_CALL QXUXSendImagePrint1460Ex(const QXDBandImageParams* pBandImage, const uint8_t* lut,
                                                int16_t sharpness, int16_t colorTable, const QXXPrinterParams* setP,
                                                QXUXCompletionCallback pfncb, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXUXPrintOut(const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXUXMemoryClear(const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXUXWarningPaperRest(QXXPaperRest* pPaperRest, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXUXGetTotalPrintCount(int32_t* count, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXUXSetPrinterNumber(const QXXPrinterNumber* pNumber, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXUXGetPrinterNumber(QXXPrinterNumber* pNumber, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXUXGetMediaIcInfo(QXXMediaIcInfo* pMediaIcInfo, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXUXGetFWInfo(QXXFWInfo* pFWInfo, const QXDIDinfo* pIDInfo);

#endif
