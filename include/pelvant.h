/* Pelvant: the second printer-control library, for a smaller set of printer models, with a numbering of
 * its own. Its QXUA records and its exported functions; the records, result codes and callbacks it
 * shares with Fendral are in qx_records.h. Include either pelvant.h or fendral.h in one source file,
 * not both. Each library keeps its own slots and jobs: a printer found by one is unknown to the other.
 *
 * Use. Call QXUXInit once, then QXUXSearchPrinters, and name a printer to every other call by the
 * record the search listed. Pelvant's search finds the printers of one family, R85; the calls keep the
 * other models of the table below.
 *
 * Printers (printerID: model; series):
 *   1, 2, 3, 4, 6     the oldest series (series 0 to 3, 11);   5  printer 5 (series 4);
 *   14, 15            4k series 5;   16  series 6;   17, 18  series 7;   19  series 8;   20  series 9;
 *   22                series 10;     26  series 13;
 *   25                model 16 (series 12);
 *   31 to 34          the 23 family (series 14);
 *   35 to 38, 2140 to 2143  the R85 family (series 15);
 *   44                the 41 family (series 16).
 * The 23, R85 and 41 families are checked by the model text the printer reports before every call.
 * A dual-deck unit (32, 36, 2141) is listed as three records: the unit (its id, usbNo), deck 1 (id + 2,
 * usbNo + 32) and deck 2 (id + 1, usbNo + 64); print on a deck's record.
 *
 * Media (QXDIDinfo.mediaType after a search): the 23, R85 and 41 families the deck's media byte (0xFFFF
 * when not read); the 4k printers the printer's media code, kept when it is 0x80 to 0x8F, else its
 * low nibble; QXU4GetMediaType gives the codes in full (QX4MediaInfo in qx_records.h).
 *
 * Print sizes (QXAPrinterParams.printPixel, width x height in pixels): not negative and even; at least
 * 6 x 1 on series 10 and 13. The 23, R85 and 41 families and series 10 and 13 print a page of exactly
 * that size, white where the band does not cover it. Model 16 prints that page centred in a page 2560
 * pixels wide, white beside it: a 1200 x 1800 job prints as 2560 x 1800, the page in columns 680 to
 * 1879 (a page wider than 2560 ends the job with 1000). The 23, R85 and 41 families ask the printer
 * whether it takes the size before they queue a job (1008 when it cannot). They put two images on one
 * sheet when each job asks for it (flags1 bit 0x20, multiCut 65) with an image size of the family:
 *   23 family  1864 x 1228 or 1864 x 1346, on a sheet of 1864 x 2730;
 *   R85        1864 x 1218 on a sheet of 1864 x 2454, 1568 x 1076 on a sheet of 1568 x 2190;
 *   41 family  1864 x 1228, on a sheet of 1864 x 2730.
 * The first image is held until the second comes (unless its QXAPrinterParams.printOut prints it at
 * once, alone); QXU3PrintOutorClear prints or gives up the held image. A job of another size or without a
 * two-image sheet on the same deck gives the held image up: its job ends with 0, printFlag 0 and
 * copyNumber 0.
 *
 * Threads. Every export may be called from any thread, and from several threads and processes at once:
 * the state the processes share (slots, busy ports, job queues) is kept under machine-wide locks. Two
 * calls for one printer meet at its port: a query or setting answers 104 at once while another call
 * holds it, and print jobs queue behind each other. A print job's callback runs on the job's own thread
 * (see PrintCompletionCallback in qx_records.h); from inside it the application may call any export,
 * such as a search, a query or the next job's submission.
 *
 * Blocking. Every call but the print submissions does its work within the call. It waits for the
 * printer's answers, each transfer at most QX_USB_TRANSFER_TIMEOUT_MS (30000 ms by default; 101 past
 * it); it does not wait for a printer that another call holds, unless the call says so. A submission
 * returns once its job is queued.
 *
 * Record versions. Set ver to the version whose fields you fill: the library reads a QXUA record only
 * up to the last field of its version. New code passes QXAPrinterParams version 103 and
 * QXAImageEffectParams version 104, with every field set (0 or -1 where unused). */
/* Cancellation: no function of this library is a cancellation point. A thread cancelled while it is in
 * one (pthread_cancel, of the deferred kind) runs on until the function returns and ends at its next
 * cancellation point after it, with the printers and the shared job lists left sound. The library's own
 * threads never act on a cancel. */
/* Fork: a child the process forks without exec holds none of the parent's printers, prints or locks;
 * they end with the parent. The child may use the library as a process that has not printed yet: its
 * prints, searches and queries are its own. A fork waits for the library's short internal locks.
 * On real printers (libusb) the child keeps its copies of the device files the parent has open, and
 * libusb's own state does not survive a fork: a child that drives printers execs first, or the process
 * forks before its first call that reaches a printer. */
#ifndef PELVANT_H
#define PELVANT_H

#include "qx_records.h"

/* Print parameters of the QXUA functions: 36 bytes. Fields after ver are read only from the version
 * noted, at least 100.
 *   flags1      0x01 printCount is limited: at most 680, or 0xFFFF; 0x20 multiCut applies: 0 to 10, or
 *               65 for two images on one sheet (see Print sizes above); 0x800 multipanel (from 101).
 *   printPixel  the print size, width then height, even (see Print sizes above).
 *   sidePrint, overCoat, mirror, marginCut: passed to the printer, 0 off.   printCount  copies.
 *   multipanel  from 101: not 0 asks for a multipanel print (series 13, with flags1 0x800).
 *   printOut    from 101: not 0 prints a two-image job that would be held at once, alone on its sheet.
 *   inkSkip     from 103: the ink-skip request (R85 and 41 families). */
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

/* Image-effect parameters of the QXUA functions: -1 is the default, 256 + n an explicit choice n; out of
 * range is 201. A caller of a version up to 103 may pass the record without the four table pointers
 * (40 bytes on the 32-bit target); from 104 the record is whole (56 bytes there).
 *   ColorTabel -1 or 257 to 260; DLLColorTabel -1 to 2; ContrastTabel -1, 257 or 258; pContTbl null or
 *   a 768-byte LUT (red, green, blue); sharpness0 -1, 0 to 9, 256 to 261, 507 to 512, or 528 with
 *   pSharpnessTbl (32 bytes); sharpness1 -1 to 5; gamma -1 or 257 to 260, from 102 also 261 with
 *   pGammaTbl (1536 bytes); printMode -1 or 257 to 261 (258 the fine mode); linesharpness (101) -1 to 6;
 *   overcoatMode (103) -1 or 257 to 259, 258 and 259 a matte over-coat (258 the matte of series 13: 301
 *   or 302 when the printer or its media cannot give it); pEffectTbl1 to pEffectTbl4 (104) null or
 *   1536-byte tables. The library copies the tables with the job. */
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

/* Readies the library to open printers; call it once, before any other call, from any thread (a
 * second call changes nothing). Returns 0. Each process calls it for itself. Before it no printer opens:
 * a search lists the printers without asking them (printerID 0, serial and media not read), and every
 * call that reaches a printer answers 1 (a print job at the call or through its callback). */
QX_API int32_t QX_CALL QXUXInit(void);

/* Returns the state shared by every process on this machine that uses this library to no known
 * printers and no jobs: slots, the ports' busy marks (also those of ports other processes hold open),
 * job numbers, print frames, job queues and printer information, and deletes held images. Search the
 * printers again afterwards: every usbNo handed out before is void. Call it when no job runs. Waits for
 * each table's lock up to 60 s and leaves a table it could not lock as it is. Returns 1 when every held
 * image file was removed, 0 when the library's folder is not known or a file stayed. */
QX_API int32_t QX_CALL QXUXInit2(void);

/* Finds the printers on USB and lists them, at most 32 records: only the family of the adjusted model
 * (R85) is found. Each printer gets its slot (usbNo, the same for the same device path as long as the
 * slots last: see QXDIDinfo in qx_types.h), is asked its exact model, serial number and media, and is
 * listed as one record (a dual-deck unit as three). What each printer told is kept for every process,
 * also when it did not answer.
 *   pIDInfo     out: the caller's buffer of infoSize bytes, cleared and filled; may be null to ask the
 *               size.
 *   SizeNeeded  out, required: 12 x the number of records.   infoNum  out, required: that number.
 * The checks, in this order: 201 for a null SizeNeeded or infoNum; 100 when no printer is present
 * (*SizeNeeded and *infoNum 0); *SizeNeeded and *infoNum are set, then 1 when infoSize is below
 * *SizeNeeded; 201 for a null pIDInfo; 0 with the records. So QXUXSearchPrinters(NULL, 0, &size, &num)
 * answers 1 with the size when printers are present, 100 when none is. A print in progress does not
 * stop a search. A printer that another call holds, or that does not answer, is listed with what
 * could be learnt: printerID 0 or -1 (see QXDIDinfo in qx_types.h); search again before giving it
 * up. */
QX_API int32_t QX_CALL QXUXSearchPrinters(QXDIDinfo* pIDInfo, uint32_t infoSize, uint32_t* SizeNeeded,
                                          uint32_t* infoNum);

/* Lists the printers' slots as QXUXSearchPrinters does, with the same arguments, checks, order and
 * results (100, 1, 201, 0), without asking the printers anything: every record holds its usbNo only,
 * every other field 0; a device of the 23, R85 and 41 families is listed as three records (usbNo,
 * usbNo + 32, usbNo + 64). Pass the records to QXU4GetQXDIDinfo to identify the printers. */
QX_API int32_t QX_CALL QXUXConnectionPrinters(QXDIDinfo* pIDInfoQX, uint32_t infoSizeQX, uint32_t* SizeNeededQX,
                                              uint32_t* infoNumQX);

/* Identifies the printers of pIDInfoQX, infoNumQX records listed by QXUXConnectionPrinters, in place:
 * each record's usbNo is read, its other fields written as QXUXSearchPrinters would list them; no
 * record past infoNumQX is written. The three records of a 23, R85 or 41 family device become the
 * unit's three records, or one record and two with printerID -1 for a single-deck printer. 0; 105 when
 * a 4k printer did not open (the other records are still filled; a model engine's printer that does
 * not answer is not reported); 201 for a null pIDInfoQX. */
QX_API int32_t QX_CALL QXU4GetQXDIDinfo(QXDIDinfo* pIDInfoQX, uint32_t infoNumQX);

/* Queries and settings of one printer, named by pIDInfo (a record of the search). Every pointer is
 * required (201 when null); out records belong to the caller and are filled within the call. Each call
 * names the printers it serves; any other printer gives 1018. The model engines take a deck's record
 * and check the model text the printer reports (201 when it is another model); the 4k printers
 * (series 5 to 10 and 13) need usbNo 0 to 31 (201) and must prove to be the model pIDInfo names (201).
 * Results: 0 done; 1 the port does not open before QXUXInit; 100 the printer did not open; 101 a
 * transfer failed; 104 another call, thread or process holds the printer (the call does not wait); the
 * printer's error state (1001 to 1017, 1101 to 1114; 1011 a warning, with the record filled). Each call
 * waits only for its printer's answers. */

/* The printer's status into *pStInfo (QXDStatusInfo in qx_records.h); the result is the printer's error
 * state, 0 when it has none. All model engines (model 16, the 23, R85 and 41 families); the 4k
 * printers. */
QX_API int32_t QX_CALL QXU4CheckPrinter(QXDStatusInfo* pStInfo, const QXDIDinfo* pIDInfo);
/* Sets the mechanism switches of setP2 whose flag is set, as far as the printer's series has them
 * (QX4PrinterParams2). The 4k printers; the 23, R85 and 41 families take the call and change nothing
 * (0). */
QX_API int32_t QX_CALL QXU4SetPrintParameter2(const QX4PrinterParams2* setP2, const QXDIDinfo* pIDInfo);
/* Sets the paper-rest warning level of *pPaperRest (in: at most 20, 201 above; negative leaves the
 * printer's) and reads the remaining paper into it (out). The 23, R85 and 41 families; 4k series 5 to
 * 7, 9, 10, 13. */
QX_API int32_t QX_CALL QXU4WarningPaperRest(QX4PaperRest* pPaperRest, const QXDIDinfo* pIDInfo);
/* The remaining paper into *pPaperRemain (out). All model engines; 4k series 5 to 7, 9, 10, 13. */
QX_API int32_t QX_CALL QXU4CheckPaperRemain(QX4PaperRemain* pPaperRemain, const QXDIDinfo* pIDInfo);
/* The printer's print count into *count (out): the deck's counter on the 23, R85 and 41 families; the
 * total print count on the 4k printers. */
QX_API int32_t QX_CALL QXU4GetTotalPrintCount(int32_t* count, const QXDIDinfo* pIDInfo);
/* The firmware versions into *pFWInfo (out, cleared first). The 23, R85 and 41 families; the 4k
 * printers. */
QX_API int32_t QX_CALL QXU4GetFWInfo(QX4FWInfo* pFWInfo, const QXDIDinfo* pIDInfo);
/* The media into *pMediaInfo (out; QX4MediaInfo in qx_records.h). All model engines; 4k series 5 to 7,
 * 9, 10, 13. */
QX_API int32_t QX_CALL QXU4GetMediaType(QX4MediaInfo* pMediaInfo, const QXDIDinfo* pIDInfo);
/* The printer's error history into pHistory (out, QX4_ERROR_HISTORY_SIZE bytes: 20
 * QX4ErrorHistoryEntry on series 10 and 13; the 23, R85 and 41 families write their decoded history
 * into the same size). */
QX_API int32_t QX_CALL QXU4GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo);
/* The held image of the printer's deck (see Print sizes above): any value but 0 prints it alone on its
 * sheet, 0 gives it up (its job ends with 0, printFlag 0, copyNumber 0). Returns 0 whether or not an
 * image was held. The 23, R85 and 41 families. */
QX_API int32_t QX_CALL QXU3PrintOutorClear(int32_t value, const QXDIDinfo* pIDInfo);
/* The printer's ink-skip state into pOut (out, QX4_INK_SKIP_SIZE bytes, cleared; the state in its first
 * 16 bits). The R85 and 41 families. */
QX_API int32_t QX_CALL QXU4CheckInkSkip(void* pOut, const QXDIDinfo* pIDInfo);
/* Runs the printer's ink skip. The R85 and 41 families. */
QX_API int32_t QX_CALL QXU4InkSkip(const QXDIDinfo* pIDInfo);
/* Pre-heats the printer's deck: 106 when the deck is not ready. The R85 and 41 families. */
QX_API int32_t QX_CALL QXU4PreHeat(const QXDIDinfo* pIDInfo);
/* Sets the printer's two initial settings, each 0 or 128 (201 otherwise); *written (out) is 1 when one
 * was written, 0 when both already had those values. usbNo 0 to 95 (a deck's slot names its unit; 201
 * otherwise); the printer must be connected at that slot, as a member of its printer id's family (100
 * otherwise). The 23, R85 and 41 families. */
QX_API int32_t QX_CALL QXU4ChangeInitialSetting(int32_t setting1, int32_t setting2, int32_t* written,
                                                const QXDIDinfo* pIDInfo);

/* Queues a print of the band pBandImage on the printer of pIDInfo: the 23, R85 and 41 families through
 * their engines; model 16, printer 5 and 4k series 5 to 10 and 13 through the library's job table. The
 * library copies the records, their tables and the pixels, so the caller may free them when the call
 * returns.
 *   setP        in, required: the print parameters (QXAPrinterParams above).
 *   pBandImage  in, required: a valid 24-bit band (qx_types.h), placed on the page at its bounds.
 *   piep        in, may be null (the defaults): the image-effect parameters.
 *   memClear    the older series: not 0 clears the printer's memory after the parameters.
 *   pfncb       the job's completion callback, or null to learn nothing of the job's end.
 *   nJid        the caller's job number, handed back to pfncb; 0 to 65535 on the 23, R85 and 41
 *               families.
 *   pIDInfo     in, required: the printer, as the search listed it (a deck's record for a deck).
 * 0: the job's thread runs; its result comes through pfncb, on that thread (PrintCompletionCallback in
 * qx_records.h). Jobs for one printer print in the order they were accepted. The other results leave
 * nothing queued: 1 the job's thread could not start; 100 the printer is no longer connected; 102 the
 * printer's job queue is full; 201 an argument or record is missing or fails its check, or the printer
 * is not that model; 202 memory ran out; 301 or 302 the printer or its media cannot give the matte
 * over-coat (series 13); 1008 the printer cannot take the size or media; 1018 the printer's series
 * cannot be printed on; or the printer's error state, or 203 when its port did not become free. The
 * model engines ask the printer before they queue the job and wait up to 30 s for its port; the older
 * series do not reach the printer in the call. */
QX_API int32_t QX_CALL QXUASendImagePrint(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                          const QXAImageEffectParams* piep, int32_t memClear,
                                          PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo);

/* As QXUASendImagePrint, with the same arguments and results. On the older printer series the job is
 * queued only in the first two places of the printer's queue (a third job is refused with 102), and
 * with sendOnPrn 0 it takes the printer's whole memory; the model engines ignore sendOnPrn. */
QX_API int32_t QX_CALL QXUASendImagePrint2(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                           const QXAImageEffectParams* piep, int32_t memClear, int32_t sendOnPrn,
                                           PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo);

/* Scales the 24-bit band pSrcBandImage (in) into the caller's band pDstBandImage (in: its record; out:
 * its pixels), within the call and without a printer; the caller owns both. The destination's pixels
 * within its bounds are overwritten: a smaller width or height is reduced by area averages, otherwise
 * the band is enlarged by bilinear interpolation with the first and last rows and columns on the
 * source's. Each band's rows are taken from its top row by the sign of its rowBytes, so the two may
 * differ in row order. 201, with the destination untouched, for a missing record, a record without
 * pixels, with a rowBytes of 0 or shorter than 3 x width, with empty bounds, or sizes too large to
 * scale; 202 when there is no memory to scale with. */
QX_API int32_t QX_CALL QXUAImageScale(const QXDBandImageParams* pSrcBandImage, QXDBandImageParams* pDstBandImage);

#endif
