/* Fendral: the printer-control library. Its QXUA records and its exported functions; the records,
 * result codes and callbacks it shares with Pelvant are in qx_records.h. Include either fendral.h or
 * pelvant.h in one source file, not both: their QXUA records differ.
 *
 * Use. Call QXUXInit once, then QXUXSearchPrinters to learn the printers, one QXDIDinfo each, and name a
 * printer to every other call by its record. A call that reaches a printer through its command set
 * first checks that the printer at the record's slot is the model the record names (201, or 1000 for
 * the QXUX calls, when it is not).
 *
 * Printers by printerID, with their series (each call names the printers it serves):
 *   1, 2, 3, 4, 6     the oldest series (series 0, 1, 2, 3, 11): the QXUX calls;
 *   5                 the oldest series, printer 5 (series 4): the QXUX calls, QXUXSendImagePrint1460 and
 *                     QXUXSendImagePrint1460Ex, QXUASendImagePrint;
 *   14, 15            4k series 5;    131  4k series 6;    151, 156  4k series 7 (the QXU462 calls);
 *   19                4k series 8;    141  4k series 9;    170, 173, 174  4k series 10;
 *   180, 183          4k series 12;
 *   181, 182, 184, 185  4k series 13, printers that work with a sorter (181 and 184 deliver into its
 *                     bin 1, 182 and 185 into bin 2);
 *   1000              the sorter (series 14): the PS calls;
 *   31 to 34, 2100 to 2103, 2120 to 2123, 2130 to 2133  the 23 family (series 15);
 *   35 to 38, 2140 to 2143  the R85 family (series 16);
 *   44, 2300          the 41 family (series 17);
 *   25                model 16 (series 18);
 *   50                model 2600 (series 19);
 *   45                model 52 (series 20).
 * The 4k printers are served by the QXU4 and QXUA calls, the last six by the library's model engines
 * through the QXU4, QXUA and their own calls. A dual-deck unit of the 23, R85 and 41
 * families (32, 36, 2101, 2121, 2131, 2141) is listed as three records: the unit (its id, usbNo),
 * deck 1 (id + 2, usbNo + 32) and deck 2 (id + 1, usbNo + 64); print on a deck's record.
 *
 * Media (QXDIDinfo.mediaType after a search): the 4k printers the printer's media code, kept when it
 * is 0x80 to 0x8F, else its low nibble (series 8 is not asked: 0); the 23, R85 and 41 families the
 * deck's media byte (a deck record its deck's); models 16, 2600 and 52 the printer's media number.
 * When the printer did not tell: 0 on the 4k printers and model 16, 0xFFFF on the other model engines'
 * printers. QXU4GetMediaType gives the codes in full.
 *
 * Print sizes (QXAPrinterParams.printPixel, width x height in pixels): not negative and even, except on
 * models 2600 and 52; at least 6 x 1 on series 10, 12 and 13. The 23, R85 and 41 families and series
 * 10, 12 and 13 print a page of exactly that size, white where the band does not cover it. Model 16
 * prints that page centred in a page 2560 pixels wide, white beside it: a 1200 x 1800 job prints as
 * 2560 x 1800, the page in columns 680 to 1879 (a page wider than 2560 ends the job with 1000). Models
 * 2600 and 52 send the band with its place on the page, which must lie within the print size (201).
 * The other series print the band as it is. Whether a size is right for the loaded media is the
 * printer's to say: the model engines ask it before they queue a job (1008 when it cannot take it).
 * The engines of the 23, R85 and 41 families compose layouts, several images on one sheet: flags1 bit
 * 0x20, multiCut the layout ('A', 'B' or 'C') and printPixel one image's size:
 *   23 family  sheet 1864 x 2730: two images of 1864 x 1228 or of 1864 x 1346 ('A'), three of
 *              1864 x 922 ('B'), four of 1864 x 674 ('C'); sheet 1864 x 1228: two of 1864 x 626 ('A');
 *   R85        sheet 1864 x 2454: two of 1864 x 1218; sheet 1568 x 2190: two of 1568 x 1076; sheet
 *              1864 x 1218: two of 1864 x 618 (all 'A');
 *   41 family  sheet 1864 x 2730: two of 1864 x 1228; sheet 1864 x 1228: two of 1864 x 626 (all 'A').
 * The images of a layout are held in the library until the sheet is full; QXAPrinterParams.printOut
 * prints the sheet at once and QXU3PrintOutorClear prints or gives it up. A job of another size or
 * without a layout on the same deck gives the held images up: their jobs end with 0, printFlag 0 and
 * copyNumber 0. An image of a size its layout does not know prints alone. On series 12 and 13 a
 * multipanel job (flags1 bit 0x800, multipanel not 0) of 1868 x 5448 or 1868 x 3652 takes both frames
 * of the printer's memory.
 *
 * Threads. Every export may be called from any thread, and from several threads and processes at once:
 * the state the processes share (slots, busy ports, job queues) is kept under machine-wide locks. Two
 * calls for one printer meet at its port: a query or setting answers 104 at once while another call
 * holds it, and print jobs queue behind each other. Two settings are kept per process without a lock,
 * so set them and use them from one thread: the print mode of QXU4SetPrintParameter that QXU4SendImage
 * reads, and the page of QXUXSetPrintParameter that QXUXSendImagePrint1460 reads. A print job's
 * callback runs on the job's own thread (see PrintCompletionCallback in qx_records.h); from inside it
 * the application may call any export, such as a search, a query or the next job's submission.
 *
 * Blocking. Every call but the print submissions does its work within the call. It waits for the
 * printer's answers, each transfer at most QX_USB_TRANSFER_TIMEOUT_MS (30000 ms by default; 101 past
 * it), plus the pauses the call names; it does not wait for a printer that another call holds, unless
 * the call says so. A submission returns once its job is queued.
 *
 * Record versions. Set ver to the version whose fields you fill: the library reads a QXUA record only
 * up to the last field of its version, so a record of an older version may be passed as it is. New code
 * passes QXAPrinterParams version 214 and QXAImageEffectParams version 106, with every field set (0 or
 * -1 where unused). */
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
#ifndef FENDRAL_H
#define FENDRAL_H

#include "qx_records.h"

/* The records' compile-time size checks (qx_records.h). */
#define FENDRAL_STATIC_ASSERT(cond, text) QX_STATIC_ASSERT(cond, text)

/* Print parameters of the QXUA functions (96 bytes on the 32-bit target). Fields after ver are read only
 * from the version noted, at least 100.
 *   flags1      0x01 printCount is limited: at most 680, or 0xFFFF; 0x20 the image is part of a layout
 *               (multiCut names it; see Print sizes above); 0x800 multipanel.
 *   printPixel  the print size, width then height (see Print sizes above).
 *   sidePrint, overCoat, mirror, marginCut: passed to the printer, 0 off.
 *   printCount  copies.
 *   multiCut    the layout ('A', 'B', 'C') with flags1 0x20; otherwise passed to the printer (the 4k
 *               series' number of cuts).
 *   reserved2, reserved3  the sorter's two flags of the job on series 13; reserved2 must be 0 or 1 from
 *               version 200.
 *   text1, text2  from 200: the sorter order's two text lines (series 13), terminated texts that the
 *               library copies; may be null.
 *   multipanel  from 210: not 0 asks for a multipanel print (series 12 and 13, with flags1 0x800).
 *   printOut    from 211: not 0 prints a partly filled layout sheet with this image at once.
 *   inkSkip     from 212: the ink-skip request (R85 and 41 families).
 *   fixSW       from 213: 1 on models 2600 and 52 has the printer keep the image instead of printing it
 *               (QX4FixImageorPrintOut decides); the job then ends once sent, with printFlag 1 and
 *               copyNumber 0.
 *   printSize, flipside, cutType, cutlist1 to cutlist8, margincut1 to margincut8, rewind, border: from
 *               213 and 214, passed with the job to the printer. */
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

/* Image-effect parameters of the QXUA functions (68 bytes on the 32-bit target); fields after ver are
 * read only from the version noted, at least 100. A selection is -1 for the default or 256 + n for
 * choice n; out of range is 201.
 *   ColorTabel     -1 or 257 to 260, the printer's colour table.
 *   DLLColorTabel  -1 (none) or 0 to 2: the library's colour table of the model.
 *   ContrastTabel  -1, 257 or 258.   pContTbl  null, or a 768-byte LUT (red, green, blue).
 *   sharpness0     -1, 0 to 9 (the library's own sharpening, older series), 256 to 261, 507 to 512, or
 *                  528 with pSharpnessTbl (38 bytes on series 8, 32 on the others).
 *   sharpness1     -1 to 5.
 *   gamma          -1 or 257 to 260; from 102 also 261, which applies pGammaTbl (1536 bytes).
 *   printMode      -1 or 256 to 263: 258 the fine mode (it takes both memory frames on series 5 and 6);
 *                  260 and 261 the second and third effect set of the 23, R85 and 41 families.
 *   linesharpness  from 101: -1 to 6.
 *   overcoatMode   from 103: 258 and 259 ask for the model engines' two matte over-coats, 258 for the
 *                  matte of series 12 and 13 (301 or 302 when the printer or its media cannot give
 *                  it); any other value none.
 *   pEffectTbl1 to pEffectTbl4  from 104: null, or 1536-byte tables (the 41 family's gamma by mode).
 *   backOverCoat, sharpnessH, sharpnessV (105), lut, autoContrast (106): passed with the job.
 * The library copies the tables with the job; the caller may free them when the call returns. */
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


/* Readies the library to open printers; call it once, before any other call, from any thread (a
 * second call changes nothing). Returns 0. Each process calls it for itself. Before it, no printer opens:
 * a search lists the printers without asking them, as it lists a printer that another call holds (see
 * QXUXSearchPrinters): by their USB ids, with printerID 0 for the models only the printer can tell (the
 * 23, R85 and 41 families and the 4k printers with variants: 141; 151, 156; 170, 173, 174; 180 to
 * 185), and serial numbers zero; and every call that reaches a printer answers 1 (a print job at the
 * call or through its callback). */
QX_API int32_t QX_CALL QXUXInit(void);

/* Returns the state shared by every process on this machine to no known printers and no jobs: slots,
 * the ports' busy marks (also those of ports other processes hold open), job numbers, print frames, job
 * queues, sorter links and printer information, and deletes held layout images. Search the printers
 * again afterwards: every usbNo handed out before is void. Call it when no job runs; a running job loses
 * its place and ends with an error. Waits for each table's lock up to 60 s (the sorter links' 6 s) and
 * leaves a table it could not lock as it is, without saying so. Returns 1 when every held image file
 * was removed, 0 when the library's folder is not known or a file stayed. */
QX_API int32_t QX_CALL QXUXInit2(void);

/* Finds the printers on USB and lists them, at most 32 records. Each printer of the model table gets
 * its slot (usbNo, the same for the same device path as long as the slots last: see QXDIDinfo in
 * qx_types.h), is asked its exact model, serial number and media (the oldest series and the sorter are
 * not asked), and is listed as one record (a dual-deck unit as three); a sorter is linked to the
 * printers of the same USB device. What a printer told is kept for the other calls and processes.
 *   pIDInfo     out: the caller's buffer of infoSize bytes, cleared and filled; may be null to ask the
 *               size.
 *   SizeNeeded  out, required: 12 x the number of records.   infoNum  out, required: that number.
 * The checks, in this order: 201 for a null SizeNeeded or infoNum; 101 while a print of this process
 * is still sending its data (models 2600 and 52); 100 when no printer is present (*SizeNeeded and
 * *infoNum 0); *SizeNeeded and *infoNum are set, then 1 when infoSize is below *SizeNeeded; 201 for a
 * null pIDInfo; 0 with the records. So QXUXSearchPrinters(NULL, 0, &size, &num) answers 1 with the
 * size when printers are present, 100 when none is; call again with a buffer of that size.
 * A printer whose pipes do not open (another call, thread or process holds it, or before QXUXInit) is
 * asked nothing: it is listed with the printerID its USB ids give, serial zeros and media not read,
 * except where only the printer can tell its model, which is then listed as 0: the 23, R85 and 41
 * families (a dual-deck unit as one record) and the 4k printers with variants, 141 (series 9); 151,
 * 156 (series 7); 170, 173, 174 (series 10); 180 to 185 (series 12 and 13). Their USB ids name only
 * the group (as 141, 151, 170 and 180; 141's group is 141 alone), and the printer tells the model: so
 * a held 141 is listed as 0, while a held 14 is listed as 14. A printer of those models that does not
 * answer is listed as 0 or -1 (see QXDIDinfo in qx_types.h); search again before giving it up. The
 * call waits only for the printers' answers. */
QX_API int32_t QX_CALL QXUXSearchPrinters(QXDIDinfo* pIDInfo, uint32_t infoSize, uint32_t* SizeNeeded,
                                          uint32_t* infoNum);

/* Lists the printers' slots as QXUXSearchPrinters does, with the same arguments, checks, order and
 * results (101, 100, 1, 201, 0), without asking the printers anything: every record holds its usbNo
 * only, every other field 0; a device of the 23, R85 and 41 families is listed as three records (usbNo,
 * usbNo + 32, usbNo + 64). It makes no sorter links. Pass the records to QXU4GetQXDIDinfo to identify the
 * printers. */
QX_API int32_t QX_CALL QXUXConnectionPrinters(QXDIDinfo* pIDInfoQX, uint32_t infoSizeQX, uint32_t* SizeNeededQX,
                                              uint32_t* infoNumQX);

/* Identifies the printers of pIDInfoQX, infoNumQX records listed by QXUXConnectionPrinters, in place:
 * each record's usbNo is read, its other fields written as QXUXSearchPrinters would list them. The
 * three records of a 23, R85 or 41 family device become the unit's three records, or one record and
 * two with printerID -1 for a single-deck printer; no record past infoNumQX is written. Links sorters
 * to their printers. 0; 105 when a printer of the model engines or the 4k series failed its
 * identification or did not open (the other records are still filled); 201 for a null pIDInfoQX. */
QX_API int32_t QX_CALL QXU4GetQXDIDinfo(QXDIDinfo* pIDInfoQX, uint32_t infoNumQX);

/* Queues a print of the band pBandImage on the printer of pIDInfo: a printer of the model engines,
 * printer 5 or a 4k printer (series 4 to 10, 12, 13 and 15 to 20). The library copies the
 * records, their texts and tables, and the pixels, so the caller may free them when the call returns.
 *   setP        in, required: the print parameters (QXAPrinterParams above; see Record versions).
 *   pBandImage  in, required: a valid 24-bit band (qx_types.h), placed on the page at its bounds.
 *   piep        in: the image-effect parameters; required on models 2600 and 52, may be null on the
 *               others (the defaults).
 *   memClear    the older series: not 0 clears the printer's memory after the parameters.
 *   pfncb       the job's completion callback, or null to learn nothing of the job's end.
 *   nJid        the caller's job number, handed back to pfncb: 0 to 65535 on the 23, R85, 41 families
 *               and model 16, 1 to 32767 on series 13 (its sorter job's number).
 *   pIDInfo     in, required: the printer, as the search listed it (a deck's record for a deck).
 * 0: the job's thread runs; its result comes through pfncb, on that thread. Jobs for one printer print
 * in the order they were accepted; a layout image is held until its sheet prints (Print sizes above).
 * The other results leave nothing queued: 1 the job's thread could not start; 100 the printer or its
 * sorter is no longer connected; 102 the printer's job queue is full, or (models 2600 and 52) a job of
 * this process is still sending to the printer or the printer cannot take the job yet; 201 an
 * argument or record is missing or fails its check, or the printer at the slot is not that model; 202
 * memory ran out; 204 to 207 the printer's memory or panel refuses the job (models 2600 and 52); 301,
 * 302 no matte over-coat (series 12 and 13); 1008 the printer cannot take the size or media; 1018 the
 * printer's series cannot be printed on this way; or the printer's error state, or 203 when its port
 * did not become free. The model engines ask the printer before they queue the job and wait up to
 * 30 s for its port; the older series do not reach the printer in the call. */
QX_API int32_t QX_CALL QXUASendImagePrint(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                          const QXAImageEffectParams* piep, int32_t memClear,
                                          PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo);

/* The sorter calls. pIDInfo is the sorter's record as the search listed it (printerID 1000), slot 0 to
 * 31 (201 otherwise, and for a null record); 1018 when the record is not a sorter's. Each call opens the
 * sorter without waiting for it (104 while another call holds it) and exchanges one command within
 * the call; a failed exchange gives the link's code (100, 101, 104, 203, or 1). */

/* The sorter's status into *pStatus (out, may be null). Returns the sorter's own error state: 0 when
 * all is well, 2111 to 2185 its error states. */
QX_API int32_t QX_CALL PSCheckSorter(PSSorterStatus* pStatus, const QXDIDinfo* pIDInfo);

/* Ends the sorter's order of type nType: types 2 and 4 only start the move out of the bins; any other
 * type needs an idle sorter (2201 while an order is in progress, nothing sent) and deletes its jobs
 * first. pIDInfo is the sorter or a printer of series 13 linked to one (100 without a link). Returns
 * the sorter's error state: 0 or 2131, with which the order is ended; any other error state is
 * returned with nothing sent. */
QX_API int32_t QX_CALL PSOrderEnd(int32_t nType, const QXDIDinfo* pIDInfo);

/* Resets the sorter. 0 when the command was sent. */
QX_API int32_t QX_CALL PSSorterReset(const QXDIDinfo* pIDInfo);

/* Sets the sorter's switches and mode from pParam (in, required: 201 when null). 0 when sent. */
QX_API int32_t QX_CALL PSSetSorterParameter(const PSSorterParameter* pParam, const QXDIDinfo* pIDInfo);

/* Lists the slots of the printers linked to the sorter at *pSorterUsbNo (in), ascending, as 16-bit
 * entries in pUsbNo (out, infoSize bytes, cleared first; may be null to ask the size). *SizeNeeded
 * (out, 2 per printer) and *infoNum (out) are set before the size is checked, so a first call with
 * infoSize 0 learns the size: 1 while infoSize is too small. 201 for a null SizeNeeded, infoNum or
 * pSorterUsbNo, checked first, and for a null pUsbNo once the size suffices; 100 when no printer is
 * linked to that sorter. Reads the library's links only; talks to no device. */
QX_API int32_t QX_CALL PSSearchSorterPrinters(int16_t* pUsbNo, uint32_t infoSize, uint32_t* SizeNeeded,
                                              int32_t* infoNum, const int16_t* pSorterUsbNo);

/* Queries and settings of one printer, named by pIDInfo (a record of the search). Every pointer is
 * required (201 when null); out records belong to the caller and are filled within the call. Each call
 * names the printers it serves: the model engines' families by name, the 4k printers by series; any
 * other printer gives 1018. The model engines take a deck's record; the 4k printers need usbNo 0 to 31
 * (201) and must prove to be the model pIDInfo names (201 when not). Results: 0 done; 1 the port does
 * not open before QXUXInit; 100 the printer did not open; 101 a transfer failed; 104 another call,
 * thread or process holds the printer (the call does not wait); the printer's error state (1001 to
 * 1017, 1101 to 1114; 1011 a warning, with the record filled); 205 a menu is shown (models 2600 and
 * 52). Each call waits only for its printer's answers. */

/* The printer's status into *pStInfo (QXDStatusInfo in qx_records.h); the result is the printer's error
 * state, 0 when it has none. All model engines; 4k series 5 to 10, 12, 13. A printer of series 13 that
 * is well reports its sorter: 100 without a linked sorter, the sorter's error state, or its bin's state
 * (2101; 2102 counts as 0). */
QX_API int32_t QX_CALL QXU4CheckPrinter(QXDStatusInfo* pStInfo, const QXDIDinfo* pIDInfo);
/* Sets the mechanism switches of setP2 whose flag is set, as far as the printer's series has them
 * (QX4PrinterParams2). 4k series 5 to 10, 12, 13; the 23, R85 and 41 families take the call and change
 * nothing (0). */
QX_API int32_t QX_CALL QXU4SetPrintParameter2(const QX4PrinterParams2* setP2, const QXDIDinfo* pIDInfo);
/* Cancels the printer's print job. Models 2600 and 52 (104 while a print of this process is sending to
 * the printer); 4k series 7 to 10, 12, 13 (1018 for a series-7 printer that does not report its model's
 * code). */
QX_API int32_t QX_CALL QXU4PrintJobCancel(const QXDIDinfo* pIDInfo);
/* Sets the paper-rest warning level of *pPaperRest (in: at most 20, 201 above; negative leaves the
 * printer's) and reads the remaining paper into it (out). The 23, R85 and 41 families; 4k series 5 to 7,
 * 9, 10, 12, 13. */
QX_API int32_t QX_CALL QXU4WarningPaperRest(QX4PaperRest* pPaperRest, const QXDIDinfo* pIDInfo);
/* The remaining paper into *pPaperRemain (out). All model engines; 4k series 5 to 7, 9, 10, 12, 13. */
QX_API int32_t QX_CALL QXU4CheckPaperRemain(QX4PaperRemain* pPaperRemain, const QXDIDinfo* pIDInfo);
/* The printer's total print count into *count (out). All model engines; 4k series 5 to 10, 12, 13. */
QX_API int32_t QX_CALL QXU4GetTotalPrintCount(int32_t* count, const QXDIDinfo* pIDInfo);
/* The printer's second print counter into *count (out). The 23, R85 and 41 families, models 2600 and
 * 52; 4k series 5 to 10, 12, 13. */
QX_API int32_t QX_CALL QXU4GetTotalPrintCount2(int32_t* count, const QXDIDinfo* pIDInfo);
/* Writes the printer number *pNumber (in) to the printer; QXU4GetPrinterNumber reads it into *pNumber
 * (out; all 0xFF when the read fails). 4k series 5 to 10, 12, 13; usbNo is checked with the pointers. */
QX_API int32_t QX_CALL QXU4SetPrinterNumber(const QX4PrinterNumber* pNumber, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU4GetPrinterNumber(QX4PrinterNumber* pNumber, const QXDIDinfo* pIDInfo);
/* Writes the printer's contrast table from pTable (in), or reads it into pTable (out):
 * QX4_CONTRAST_TABLE_SIZE bytes, three 256-byte tables, unchanged. 4k series 5, 6 and 8. */
QX_API int32_t QX_CALL QXU4SetContrastTable(const uint8_t* pTable, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU4GetContrastTable(uint8_t* pTable, const QXDIDinfo* pIDInfo);
/* The firmware versions into *pFWInfo (out, cleared first). The 23, R85 and 41 families, model 2600;
 * 4k series 5 to 10, 12, 13. */
QX_API int32_t QX_CALL QXU4GetFWInfo(QX4FWInfo* pFWInfo, const QXDIDinfo* pIDInfo);
/* *printEnd (out) is 1 when the job whose memory word QXU4SetPrintParameter (or QXUASetPrintParameter)
 * and QXU4PrintOut left in meminfo (in) has been printed and its printer memory freed, else 0; one
 * reading of the printer's memory, 0 when it was read. 4k series 5 to 7, 10, 12. */
QX_API int32_t QX_CALL QXU4CheckPrintEnd(int32_t meminfo, int32_t* printEnd, const QXDIDinfo* pIDInfo);
/* The media into *pMediaInfo (out; QX4MediaInfo in qx_records.h). All model engines; 4k series 5 to 7,
 * 9, 10, 12, 13. */
QX_API int32_t QX_CALL QXU4GetMediaType(QX4MediaInfo* pMediaInfo, const QXDIDinfo* pIDInfo);
/* The printer's error history into pHistory (out, QX4_ERROR_HISTORY_SIZE bytes: 20
 * QX4ErrorHistoryEntry on series 10, 12, 13; the 23, R85 and 41 families write their decoded history
 * into the same size). */
QX_API int32_t QX_CALL QXU4GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo);
/* The held layout sheet of the printer's deck (see Print sizes above): any value but 0 prints it with
 * the images it has, 0 gives it up (its jobs end with 0, printFlag 0, copyNumber 0). The 23, R85 and 41
 * families, models 16 and 52 (104 while a print of this process is sending to the printer). */
QX_API int32_t QX_CALL QXU3PrintOutorClear(int32_t value, const QXDIDinfo* pIDInfo);
/* The printer's ink-skip state into pOut (out, QX4_INK_SKIP_SIZE bytes, cleared; the state in its first
 * 16 bits). The R85 and 41 families, model 52. */
QX_API int32_t QX_CALL QXU4CheckInkSkip(void* pOut, const QXDIDinfo* pIDInfo);
/* Runs the printer's ink skip. The R85 and 41 families, model 52. */
QX_API int32_t QX_CALL QXU4InkSkip(const QXDIDinfo* pIDInfo);
/* Pre-heats the printer's deck: 106 when the deck is not ready. The R85 and 41 families. */
QX_API int32_t QX_CALL QXU4PreHeat(const QXDIDinfo* pIDInfo);
/* The firmware text into pOut (out, QX16_FW_INFO_SIZE bytes). Model 16. */
QX_API int32_t QX_CALL QXU16GetFWInfo(void* pOut, const QXDIDinfo* pIDInfo);
/* Changes the initial setting settingKind of the printer of pIDInfo to settingValue; *pChanged (out) is
 * 1 when it changed, 0 when it already had that value or the call failed. usbNo 0 to 95 (a deck's slot
 * names its unit; 201 otherwise); 100 when the slot holds no printer of pIDInfo's series. The kinds, with
 * their values (any other kind or value 201): 0 the serial-number reporting, 0 or 1; 1 (the 23, R85
 * and 41 families) the second initial setting, 0 or 1; 2 resume, 0 or 1, 3 cut limit, 0 or 1, and 4
 * wait time, 0 to 255 (model 52); 5 the sleep time, 0 to 60. The 23, R85 and 41 families, models 2600
 * and 52. */
QX_API int32_t QX_CALL QXU4ChangeInitialSetting(int32_t settingKind, int32_t settingValue, int32_t* pChanged,
                                                const QXDIDinfo* pIDInfo);
/* The remaining sheets and paper into *pPaperRemain (out). Model 2600. */
QX_API int32_t QX_CALL QX14CheckPaperRemain(QX14PaperRemain* pPaperRemain, const QXDIDinfo* pIDInfo);
/* The error history into pHistory (out, QX14_ERROR_HISTORY_SIZE bytes, 10 records of 256 bytes as the
 * printer sends them). Model 2600. */
QX_API int32_t QX_CALL QX14GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo);
/* The ten firmware versions into *p52FWInfo (out). Model 52. */
QX_API int32_t QX_CALL QXU52GetFWInfo(QX52FWInfo* p52FWInfo, const QXDIDinfo* pIDInfo);
/* The error history into pHistory (out, QX52_ERROR_HISTORY_SIZE bytes, 20 records of 256 bytes as the
 * printer sends them). Model 52. */
QX_API int32_t QX_CALL QX52GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo);
/* For an image a job sent with fixSW 1: printOutflag 1 or 0 (201 otherwise) is the printer's
 * fix-image-or-print-out switch. Models 2600 and 52; 104 while a print of this process is sending to
 * the printer. */
QX_API int32_t QX_CALL QX4FixImageorPrintOut(int32_t printOutflag, const QXDIDinfo* pIDInfo);

/* Images and prints of the 4k printers of series 5, 6 and 7 (the QXU462 calls: series 7), on the
 * printer of pIDInfo (usbNo 0 to 31, proven to be that printer: 201 when it is not). Arguments:
 *   pBandImage  in, required: a valid 24-bit band; the caller's pixels are never changed.
 *   pLUT        in: 768 bytes in red, green, blue order, applied to the pixels, or null.
 *   sharpness   -1 (none) or 0 to 9: the library's sharpening in place of the printer's own (switched
 *               off for it), raised by 10 in print mode 1 (QXU462SendImagePrint: by 10 in modes 1 and
 *               2, by 20 in mode 0).
 *   colorTable  -1 (none) or 0 to 2: series 7's colour conversion (the three give the same one).
 *   setP        in, required where named: QX4PrinterParams (qx_records.h).
 *   pmeminfo    in and out, may be null: the memory word that QXU4CheckPrintEnd reads.
 * Results: 0; 201 a missing record or a value out of range; 1018 a printer of another series; 202
 * memory ran out; 1 an image step failed; 102 the printer's memory cannot take the job; else the
 * printer's error state or the link's code (the calls of the query block above). A printer that
 * reports a warning (1011) goes on. */
/* Put the band into the printer's memory within the call, for QXU4PrintOut. QXU4SendImage sharpens for
 * the print mode the latest QXU4SetPrintParameter of this process set (for any printer), the others
 * for setP's. Series 5 and 6; QXU462SendImage series 7. */
QX_API int32_t QX_CALL QXU4SendImage(const QXDBandImageParams* pBandImage, const uint8_t* pLUT, int16_t sharpness,
                                     const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU4SendImage2(const QXDBandImageParams* pBandImage, const uint8_t* pLUT, int16_t sharpness,
                                      const QX4PrinterParams* setP, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU462SendImage(const QXDBandImageParams* pBandImage, const uint8_t* pLUT, int16_t sharpness,
                                       int16_t colorTable, const QX4PrinterParams* setP, const QXDIDinfo* pIDInfo);
/* Sends the print parameters setP, after the printer's memory was found free (102 when not, or when a
 * frame is taken and setP's printMode is 1 on series 5 and 6), and with memClear not 0 clears the
 * printer's memory after them and pauses 1 s. *pmeminfo (may be null) receives the memory bits for
 * QXU4PrintOut and QXU4CheckPrintEnd. Keeps setP's printMode for QXU4SendImage. Series 5, 6, 7. */
QX_API int32_t QX_CALL QXU4SetPrintParameter(const QX4PrinterParams* setP, int32_t memClear, int32_t* pmeminfo,
                                             const QXDIDinfo* pIDInfo);
/* Prints what was sent to the printer's memory, within the call (the print itself goes on after it);
 * the high half of *pmeminfo (may be null) receives the memory bits at the print-out, its low half is
 * kept. 4k series 5 to 10 and 12. */
QX_API int32_t QX_CALL QXU4PrintOut(int32_t* pmeminfo, const QXDIDinfo* pIDInfo);
/* Queues a print of the band with setP on a thread of its own, which sends the parameters, the image
 * and the print-out and follows the print until the printer's memory frees it (QX4PrintCallback). The
 * library copies the records, the LUT and the pixels, so the caller may free them when the call
 * returns. The call returns its checks' result, and pfncb (may be null) gets the same result from the
 * job's thread also when the checks refused the job (so a non-zero result is followed by a callback),
 * the job's own result otherwise; (202, 0, -1, -1) when the job could not be made for lack of memory
 * (the call returns 202). When the job's thread could not start, the call returns its checks' result
 * and nothing calls back. nJid: the caller's job number, its low 16 bits handed back. sharpness2 -1
 * (none) to 5: series 7's smoothing sharpening first. QXU4SendImagePrint series 5, 6, 7;
 * QXU462SendImagePrint series 7. The job answers 102 rather than wait when the printer's memory or
 * print frames are taken. */
QX_API int32_t QX_CALL QXU4SendImagePrint(const QX4PrinterParams* setP, const QXDBandImageParams* pBandImage,
                                          const uint8_t* pLUT, int16_t sharpness, int16_t colorTable, int32_t memClear,
                                          QX4PrintCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXU462SendImagePrint(const QX4PrinterParams* setP, const QXDBandImageParams* pBandImage,
                                            const uint8_t* pLUT, int16_t sharpness2, int16_t sharpness,
                                            int16_t colorTable, int32_t memClear, QX4PrintCallback pfncb, int32_t nJid,
                                            const QXDIDinfo* pIDInfo);

/* The QXUA records on the 4k printers of series 5 to 10 and 12, within the call; the print follows
 * with QXU4PrintOut. setP (in) and piep (in, may be null: the defaults) as for QXUASendImagePrint.
 * Results as in the block above (201, 1018, 202, 1, 102, the printer's or the link's codes). */
/* Sends the parameters, after the printer's memory was found free (102 when not; series 8 is not
 * checked), and with memClear not 0 clears the memory after them and pauses 1 s. *pmeminfo (may be
 * null) as QXU4SetPrintParameter gives it. Series 12 with a multipanel setP needs a printer that can
 * print it (201); a matte piep is sent without its matte. */
QX_API int32_t QX_CALL QXUASetPrintParameter(const QXAPrinterParams* setP, const QXAImageEffectParams* piep,
                                             int32_t memClear, int32_t* pmeminfo, const QXDIDinfo* pIDInfo);
/* Converts the band pBandImage (in) by the records and puts it into the printer's memory; the
 * caller's pixels are never changed. setP may be null except for series 10 and 12, which print setP's
 * page (at least 6 x 1) with the band at its bounds; series 12 needs the printer's media known (201
 * when the search could not read it). */
QX_API int32_t QX_CALL QXUASendImage(const QXDBandImageParams* pBandImage, const QXAPrinterParams* setP,
                                     const QXAImageEffectParams* piep, const QXDIDinfo* pIDInfo);

/* The oldest series (printer ids 1 to 6). Each call opens the printer of pIDInfo (in, required) and
 * makes sure it is that printer. QXUXCheckPrinter, QXUXSetPrintParameter and the image, print-out and
 * memory calls then settle its status: they read it until two readings agree (up to 100 readings 50 ms
 * apart; 1 when they never do) and go on only when it is idle or stopped. The paper, counter, printer
 * number, media IC and firmware calls check less before their command: printer 1 not at all, printer 2
 * only that it is not printing (102), printers 3 to 6 that the status the printer sends by itself
 * reports it ready (else that status, read until two readings agree). So with their paper out printers
 * 1 and 2 answer QXUXGetTotalPrintCount with 0 and the count, where printers 3 to 6 answer 1002; ask
 * QXUXCheckPrinter for the status. The calls that read a value read it until two readings agree too.
 * Records are the caller's, read or filled within the call. Results: 0; 1000 for a null pointer, a
 * slot outside 0 to 31, a value out of range or another printer at the slot; 1018 for a printer the
 * call does not serve; the printer's status when it is not ready (102 printing, 1001 to 1017 its error
 * states, 1 unsettled); 1 before QXUXInit, 100, 104 or 203 when the port does not open. */
/* The settled status: 0 idle, 102 printing, 103 stopped, 1001 to 1017 the printer's error states, 1
 * never settled. */
QX_API int32_t QX_CALL QXUXCheckPrinter(const QXDIDinfo* pIDInfo);
/* Sends the print parameters setP (QXXPrinterParams in qx_records.h; printer 5 its page set-up). Keeps
 * setP's page size and turn in the process for QXUXSendImagePrint1460 (see Threads above). */
QX_API int32_t QX_CALL QXUXSetPrintParameter(const QXXPrinterParams* setP, const QXDIDinfo* pIDInfo);
/* Puts the band pBandImage (in, a valid 24-bit band, never changed) into the printer's memory, for
 * QXUXPrintOut. lutImage: a colour-table file image of lutImageSize bytes (may be null), which must begin
 * with the colour-table file's signature (1000 otherwise); the 768-byte table at its byte 2097 is applied
 * to the pixels. sharpness -1 (none) to 9: the library's sharpening in place of the printer's own. 1
 * when memory runs out. Printers 1 to 4 and 6. */
QX_API int32_t QX_CALL QXUXSendImage(const QXDBandImageParams* pBandImage, const uint8_t* lutImage,
                                     uint32_t lutImageSize, int16_t sharpness, const QXDIDinfo* pIDInfo);
/* As QXUXSendImage, the band scaled by scalePercent (25 to 400; 100 leaves it) first, its right and
 * bottom edges limited to the printer's largest page: 2788 pixels on printer 1, 1920 on 2, 1676 on 3
 * and 6, 2132 on 4. 1000 for a band that starts at or past that edge. */
QX_API int32_t QX_CALL QXUXSendImage2(const QXDBandImageParams* pBandImage, int16_t scalePercent,
                                      const uint8_t* lutImage, uint32_t lutImageSize, int16_t sharpness,
                                      const QXDIDinfo* pIDInfo);
/* Printer 5 prints the band pBandImage within the call, on the page the latest QXUXSetPrintParameter
 * of this process kept: the call returns once the last print-out was sent (a page longer than 3134
 * lines is printed in parts, each followed by a 2 s pause and a wait for the printer). lut: 768 bytes
 * in red, green, blue order (may be null); sharpness -1 (none) to 9; colorTable -1 (none) or 0 (the
 * colour conversion). 202 when memory runs out, 1 when a conversion step fails. */
QX_API int32_t QX_CALL QXUXSendImagePrint1460(const QXDBandImageParams* pBandImage, const uint8_t* lut,
                                              int16_t sharpness, int16_t colorTable, const QXDIDinfo* pIDInfo);
/* As QXUXSendImagePrint1460 on a thread of its own, with the page of setP (in, required); the library
 * copies the records, the LUT and the pixels, so the caller may free them when the call returns. The
 * call returns its checks' result (0 when the job started); pfncb (may be null) gets the job's result
 * once on the job's thread as its last action (QXUXCompletionCallback), also when the checks refused
 * the job. 202 when the job could not be made: then pfncb gets (202, 0, -1). */
QX_API int32_t QX_CALL QXUXSendImagePrint1460Ex(const QXDBandImageParams* pBandImage, const uint8_t* lut,
                                                int16_t sharpness, int16_t colorTable, const QXXPrinterParams* setP,
                                                QXUXCompletionCallback pfncb, const QXDIDinfo* pIDInfo);
/* Prints what QXUXSendImage put into the printer's memory (the print goes on after the call). Printers
 * 1 to 4 and 6. */
QX_API int32_t QX_CALL QXUXPrintOut(const QXDIDinfo* pIDInfo);
/* Clears the printer's memory. Printers 1 to 6. */
QX_API int32_t QX_CALL QXUXMemoryClear(const QXDIDinfo* pIDInfo);
/* Sets the paper-rest warning level of *pPaperRest (in, see QXXPaperRest; 1000 above its limit) and
 * reads the remaining paper into it (out). Printers 1 to 4 and 6. */
QX_API int32_t QX_CALL QXUXWarningPaperRest(QXXPaperRest* pPaperRest, const QXDIDinfo* pIDInfo);
/* The printer's total print count into *count (out). Printers 1 to 6. */
QX_API int32_t QX_CALL QXUXGetTotalPrintCount(int32_t* count, const QXDIDinfo* pIDInfo);
/* Writes the printer number *pNumber (in); QXUXGetPrinterNumber reads it into *pNumber (out). Printers
 * 1, 3, 4 and 6. */
QX_API int32_t QX_CALL QXUXSetPrinterNumber(const QXXPrinterNumber* pNumber, const QXDIDinfo* pIDInfo);
QX_API int32_t QX_CALL QXUXGetPrinterNumber(QXXPrinterNumber* pNumber, const QXDIDinfo* pIDInfo);
/* The media IC into *pMediaIcInfo (out). Printers 1, 3, 4 and 6. */
QX_API int32_t QX_CALL QXUXGetMediaIcInfo(QXXMediaIcInfo* pMediaIcInfo, const QXDIDinfo* pIDInfo);
/* The firmware versions into *pFWInfo (out). Printers 1 and 3 to 6. */
QX_API int32_t QX_CALL QXUXGetFWInfo(QXXFWInfo* pFWInfo, const QXDIDinfo* pIDInfo);

#endif
