/* Records, result codes and callback types that both printer-control libraries share. */
#ifndef QX_RECORDS_H
#define QX_RECORDS_H

#include <stddef.h>

#include "qx_types.h"

/* A compile-time check of the records' sizes and offsets. C99 has no static assertion: there a failed
 * check declares an array of negative size (the declaration may be repeated, so each check can use it). */
#if defined(__cplusplus)
#define QX_STATIC_ASSERT(cond, text) static_assert(cond, text)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define QX_STATIC_ASSERT(cond, text) _Static_assert(cond, text)
#else
#define QX_STATIC_ASSERT(cond, text) extern char qx_static_assert_failed[(cond) ? 1 : -1]
#endif


/* Results of the exported functions (ErrorCode); each function's comment says which it gives and what
 * they mean there. The enum names the commonest; the others are plain numbers.
 *   0     Error_NoError: done; for a print job, the job was accepted (its own result comes later).
 *   1     Error_Something: a failure without a code of its own: the caller's buffer is too small
 *         (the listing calls, with the size needed set), no port can open before QXUXInit, a pipe
 *         is not open, the printer's answer was not understood or never settled, an image step
 *         failed, a job's thread could not start.
 *   100   Error_DeviceNotFound: no printer was found, or the printer is no longer connected at its
 *         slot or its device did not open; no sorter is linked to the printer, or no printer to the
 *         sorter.
 *   101   Error_Busy: either a transfer to the printer failed or moved fewer bytes than asked (also
 *         when the printer did not answer within the transfer bound, QX_USB_TRANSFER_TIMEOUT_MS,
 *         30000 ms by default), or, from the listing calls of fendral.h, a print of this process is
 *         still sending its data (models 2600 and 52): search again once it is sent.
 *   102   Error_Printing_Busy: the printer is printing, or its memory, its print frames or the job
 *         queue cannot take the job now, or a job's wait for the job ahead of it ran past its limit.
 *         Try again later.
 *   103   the printer is stopped (QXUXCheckPrinter).
 *   104   the printer's port is held by another call, thread or process (or the lock that guards
 *         the ports was not had within 200 ms); models 2600 and 52: a print of this process holds
 *         the printer while it sends. The call does not wait: try again later.
 *   105   QXU4GetQXDIDinfo: a printer failed its identification or did not open.
 *   106   the printer refused the pre-heat: the deck is not ready.
 *   201   Error_FuncParamError: a required pointer is null, a value or record is out of range or
 *         fails its check, the slot is outside 0 to 31, or the printer at the slot is not the model
 *         the record names.
 *   202   Error_MemAllocError: memory ran out.
 *   203   the printer's port did not become free within the call's wait.
 *   204, 206, 207  the printer's memory refuses the job (models 2600 and 52).
 *   205   a menu is shown on the printer's panel (models 2600 and 52).
 *   301   the printer cannot give the matte over-coat; 302 its media cannot.
 *   1000  the QXUX functions of the oldest series: an argument is missing or out of range, or the
 *         printer at the slot is not the one the record names.
 *   1001 to 1017, 1101 to 1114  an error state the printer reports (the code names the state; the
 *         printer needs attention before it prints again). Among them 1008: the printer cannot
 *         take the print size or the media; 1011: a warning, with which work goes on (the queries
 *         return it with their record filled); 1114: no sheets left.
 *   1018  Error_NotSupported: the printer's series does not offer the call, or the printerID is no
 *         model of the library.
 *   1300 to 1322  the printer ended the job with an error; 1330 the printer no longer knows the job;
 *         1331 the printer reports a job state the library does not know.
 *   2101, 2102  the state of the printer's bin at its sorter; 2111 to 2185 the sorter's error states
 *         (2131 counts as no error where the sorter calls say so); 2201 the sorter is working on an
 *         order. */
enum ErrorCode {
  Error_NoError = 0,
  Error_Something = 1,
  Error_DeviceNotFound = 100,
  Error_Busy = 101,
  Error_Printing_Busy = 102,
  Error_FuncParamError = 201,
  Error_MemAllocError = 202,
  Error_NotSupported = 1018
};

/* The printer ID record QXDIDinfo (qx_types.h) is 12 bytes on every platform. */
QX_STATIC_ASSERT(sizeof(QXDIDinfo) == 12, "QXDIDinfo is 12 bytes");
QX_STATIC_ASSERT(offsetof(QXDIDinfo, usbNo) == 0, "QXDIDinfo.usbNo at 0");
QX_STATIC_ASSERT(offsetof(QXDIDinfo, printerID) == 2, "QXDIDinfo.printerID at 2");
QX_STATIC_ASSERT(offsetof(QXDIDinfo, serialNo) == 4, "QXDIDinfo.serialNo at 4");
QX_STATIC_ASSERT(offsetof(QXDIDinfo, mediaType) == 10, "QXDIDinfo.mediaType at 10");

/* The band image record QXDBandImageParams (qx_types.h) holds a pointer: 24 bytes on the 32-bit target. */
#if UINTPTR_MAX == 0xFFFFFFFFu
QX_STATIC_ASSERT(sizeof(QXDBandImageParams) == 24, "QXDBandImageParams is 24 bytes");
QX_STATIC_ASSERT(offsetof(QXDBandImageParams, rowBytes) == 4, "QXDBandImageParams.rowBytes at 4");
QX_STATIC_ASSERT(offsetof(QXDBandImageParams, bounds) == 8, "QXDBandImageParams.bounds at 8");
#endif
QX_STATIC_ASSERT(sizeof(QXRect) == 16, "QXRect is 16 bytes");

/* A printer's status (QXU4CheckPrinter). The call's result says whether the printer is in error;
 * this record says what it is doing.
 *   printerStatus  0 ready, 1 printing, 2 and 3 busy states that the printer leaves by itself (a 4k
 *                  job waits up to 180 s for them to end).
 *   detail         the printer's own state word.
 *   detail2        model 52: the printer's own error number, or its warning byte with 1011; model
 *                  2600: its warning byte with 1011.
 * Each family writes only some fields, and a field it does not write keeps what the caller put there,
 * so clear the record before the call:
 *   family               printerStatus  detail   detail2         reserved3
 *   4k printers          written        kept     kept            kept
 *   model 16             0 or 1         kept     kept            kept
 *   23, R85, 41 family   written        written  0               0          (the record is cleared)
 *   model 2600           written        written  with 1011 only  kept
 *   model 52             written        written  written         kept
 * A call that fails before the printer's status is read leaves the record as it was. */
typedef struct QXDStatusInfo {
  int32_t printerStatus;
  int32_t detail;
  int32_t detail2;
  int32_t reserved3;
} QXDStatusInfo;
QX_STATIC_ASSERT(sizeof(QXDStatusInfo) == 16, "QXDStatusInfo is 16 bytes");
/* Print parameters of the QXUX functions of the oldest series; flags1 says which fields apply, and only
 * those are checked (1000 when out of range) and sent. printPixel is the page in pixels; sidePrint 0
 * prints the page as it is, any other value turned (printer 6 also knows 1 and 2); printCount 0 to 255;
 * sharpness the printer's own sharpening, 3 with sharpnessParam1 (0 to 31) and sharpnessParam2 (0 to
 * 15); gamma 0 to 2; modeSelect 0 to 2; marginCut 0 off, else on; multiCutNum at most 3 cut positions,
 * strictly increasing. */
typedef struct QXXPrinterParams {
  int32_t flags1; /* 0x01 printCount, 0x02 sharpness, 0x04 gamma, 0x08 modeSelect, 0x10 marginCut,
                     0x20 multiCutNum and the cut positions */
  int32_t reserved1;
  int16_t printPixel[2]; /* width, length */
  int16_t sidePrint;
  int16_t printCount;
  int16_t sharpness;
  int16_t gamma;
  int16_t modeSelect;
  int16_t marginCut;
  int16_t multiCutNum;
  int16_t multiCutPos1;
  int16_t multiCutPos2;
  int16_t multiCutPos3;
  int16_t sharpnessParam1; /* with sharpness 3 */
  int16_t sharpnessParam2;
} QXXPrinterParams;
QX_STATIC_ASSERT(sizeof(QXXPrinterParams) == 36, "QXXPrinterParams is 36 bytes");
QX_STATIC_ASSERT(offsetof(QXXPrinterParams, sidePrint) == 12, "QXXPrinterParams.sidePrint at 12");
QX_STATIC_ASSERT(offsetof(QXXPrinterParams, gamma) == 18, "QXXPrinterParams.gamma at 18");
QX_STATIC_ASSERT(offsetof(QXXPrinterParams, marginCut) == 22, "QXXPrinterParams.marginCut at 22");
QX_STATIC_ASSERT(offsetof(QXXPrinterParams, printPixel) == 8, "QXXPrinterParams.printPixel at 8");
QX_STATIC_ASSERT(offsetof(QXXPrinterParams, multiCutNum) == 24, "QXXPrinterParams.multiCutNum at 24");
QX_STATIC_ASSERT(offsetof(QXXPrinterParams, sharpnessParam1) == 32, "QXXPrinterParams.sharpnessParam1 at 32");

/* The caller's completion function of a QXUASendImagePrint job (and QXUASendImagePrint2 of
 * pelvant.h), called on the job's own thread, never on the caller's: the final call, once per accepted
 * job, is the thread's last action, made after the job has let go of the printer and been removed. From
 * inside it the application may call any export of the library: search the printers, query a printer
 * and submit the next job all work. It should return soon, as the job's thread ends only then.
 *   errCode     the job's result: 0 printed (the codes of qx_records.h otherwise);
 *   printFlag   whether the image may have reached paper although errCode is not 0, by family: the
 *               oldest and 4k series 1 when the print-out had been sent and the job then failed; the 23
 *               family, R85, 41 and model 16 1 while the data were sent and the print not yet
 *               confirmed (0 after a confirmed print); models 2600 and 52 1 once the image data were
 *               sent, also with errCode 0;
 *   usbNo       the slot of the job's QXDIDinfo; prnJobId the caller's nJid;
 *   copyNumber  sheets printed: 1 for a confirmed print of the model engines, 0 when none was
 *               confirmed; the oldest and 4k series count the sheets their printer reported, and a
 *               4k job that printed counts the job's printCount (QXAPrinterParams).
 * Which call is the last, by family (printCount is the job's QXAPrinterParams.printCount):
 *   23, R85 and 41 families, models 16, 2600 and 52, and Fendral's series 13 (whose sheets go to a
 *       sorter): a job has one call, the final one. Its copyNumber is 1 or 0 whatever printCount asks
 *       for (series 13: the count of sheets its sorter reports), so a call of these is never a
 *       progress call, not even with errCode 0 and copyNumber below printCount.
 *   the other 4k series (Fendral's 5 to 10 and 12, Pelvant's 5 to 10 and 13): while the job prints,
 *       a progress call (0, 0, usbNo, nJid, sheets printed so far) each time the printer has printed
 *       more sheets and some remain, so with copyNumber 1 to printCount - 1; then the final call, with
 *       errCode not 0, or with errCode 0 and copyNumber equal to printCount. Here a call with errCode
 *       0 and copyNumber below printCount is a progress call.
 *   printer 5: progress calls as on the 4k series, then the final call. It counts the sheets it
 *       prints, at most printCount, so the rule of the 4k series holds only when it prints printCount
 *       copies (flags1 0x01, printCount 1 to 50, a page of at most 3134 lines); otherwise the final
 *       call of a printed job may carry fewer, as a progress call does. */
typedef void(QX_CALL* PrintCompletionCallback)(int32_t errCode, int16_t printFlag, int16_t usbNo, int32_t prnJobId,
                                               int32_t copyNumber);
/* The completion function of QXU4SendImagePrint and QXU462SendImagePrint: called once, on the job's
 * thread as its last action, with the job's result, printFlag 1 when the job failed after its
 * print-out had gone to the printer (else 0), the slot of the job's QXDIDinfo and nJid's low 16 bits
 * (0 to 65535); (202, 0, -1, -1) when the job could not be made for lack of memory. No progress calls.
 * What the application may do inside it is as for PrintCompletionCallback. */
typedef void(QX_CALL* QX4PrintCallback)(int32_t errCode, int32_t printFlag, int16_t usbNo, int32_t prnJobId);
/* The completion function of QXUXSendImagePrint1460Ex: called once, on the job's thread as its last
 * action, with the job's result, printFlag 1 when part of the page had been printed before the job
 * failed, and the slot of the job's QXDIDinfo; (202, 0, -1) when the job could not be made. */
typedef void(QX_CALL* QXUXCompletionCallback)(int32_t errCode, int16_t printFlag, int16_t usbNo);

/* Print parameters of the QXU4 functions of series 5, 6 and 7; flags1 says which later fields apply,
 * and only those are checked (201 when out of range) and sent. printPixel is the image in pixels;
 * printCount copies, at most 680 or 0xFFFF; sharpness the printer's own sharpening 0 to 8 (8 with
 * pSharpnessTbl, a 32-byte table, on series 5 and 6); gamma 0 or 1; marginCut, mirror and overCoat 0
 * off, else on; multiCutNum 0 to 7 (the cut positions are not sent); colorTabel 0 to 3; contrastTabel 0
 * or 1; printMode 0 to 2, where 1 needs a free printer memory and raises the library's sharpening by
 * 10. */
typedef struct QX4PrinterParams {
  int32_t flags1; /* 0x1 printCount, 0x2 sharpness, 0x4 gamma, 0x10 marginCut, 0x20 multiCutNum, 0x40 mirror,
                     0x80 overCoat, 0x100 colorTabel, 0x200 contrastTabel, 0x400 printMode */
  int32_t reserved1;
  int16_t printPixel[2]; /* width, height */
  int16_t reserved2;
  uint16_t printCount;
  int16_t sharpness;
  const uint8_t* pSharpnessTbl;
  int16_t gamma;
  int16_t marginCut;
  int16_t multiCutNum;
  int16_t multiCutPos1;
  int16_t multiCutPos2;
  int16_t multiCutPos3;
  int16_t mirror;
  int16_t overCoat;
  int16_t colorTabel;
  int16_t contrastTabel;
  int16_t printMode;
  int16_t reserved3;
} QX4PrinterParams;

/* The three mechanism switches of QXU4SetPrintParameter2 (14 bytes of fields): a switch is sent only
 * when its flag is set, and is on when not 0. Series 8 takes only jobResume, series 9 mechaPreFeed and
 * jobResume, the other 4k printers all three. */
typedef struct QX4PrinterParams2 {
  int32_t flags1; /* 0x1 mechaPreFeed, 0x2 jobResume, 0x4 TransferOnPrinting */
  int32_t reserved1;
  int16_t mechaPreFeed;
  int16_t jobResume;
  int16_t TransferOnPrinting;
} QX4PrinterParams2;

#if UINTPTR_MAX == 0xFFFFFFFFu
QX_STATIC_ASSERT(sizeof(QX4PrinterParams) == 48, "QX4PrinterParams is 48 bytes");
QX_STATIC_ASSERT(offsetof(QX4PrinterParams, pSharpnessTbl) == 20, "pSharpnessTbl at 20");
QX_STATIC_ASSERT(offsetof(QX4PrinterParams, printMode) == 44, "printMode at 44");
QX_STATIC_ASSERT(offsetof(QX4PrinterParams, gamma) == 24, "gamma at 24");
QX_STATIC_ASSERT(offsetof(QX4PrinterParams, multiCutNum) == 28, "multiCutNum at 28");
QX_STATIC_ASSERT(offsetof(QX4PrinterParams, mirror) == 36, "mirror at 36");
QX_STATIC_ASSERT(offsetof(QX4PrinterParams, colorTabel) == 40, "colorTabel at 40");
QX_STATIC_ASSERT(offsetof(QX4PrinterParams, reserved3) == 46, "reserved3 at 46");
#endif
QX_STATIC_ASSERT(offsetof(QX4PrinterParams, printPixel) == 8, "printPixel at 8");
QX_STATIC_ASSERT(offsetof(QX4PrinterParams, sharpness) == 16, "sharpness at 16");
QX_STATIC_ASSERT(offsetof(QX4PrinterParams, printCount) == 14, "printCount at 14");
QX_STATIC_ASSERT(offsetof(QX4PrinterParams2, TransferOnPrinting) + 2 == 14, "QX4PrinterParams2 fields end at 14");

/* Records of the 4-series queries. Text fields are not terminated. */
typedef struct QX4PaperRest {
  int16_t warningLevel; /* in: at most 20; negative leaves the printer's level as it is */
  uint16_t restSheet;   /* out: remaining sheets, 15 bits */
  int32_t restState;    /* out: 0 or 1 */
} QX4PaperRest;
QX_STATIC_ASSERT(sizeof(QX4PaperRest) == 8, "QX4PaperRest is 8 bytes");

/* The paper of QXU4CheckPaperRemain, by family; reserved is not written, and restState on model 16
 * only when the stock is empty, so clear the record before the call:
 *   4k printers          restSheet the remaining sheets (15 bits), restState 0 or 1 as in QX4PaperRest;
 *   23, R85, 41 family   restSheet the deck's remaining sheets, restState 0;
 *   models 2600 and 52   restSheet the remaining sheets, restState 0;
 *   model 16             restSheet the printer's count as a 16-bit value; restState 1 when the stock is
 *                        empty, else left as it was. Fendral's count is the printer's number less 50,
 *                        empty at 0 or less (a count of -10 reads 65526); Pelvant's is the number
 *                        itself, empty at 0.
 * A failed read leaves the record as it was. */
typedef struct QX4PaperRemain {
  uint16_t restSheet;
  int16_t reserved;
  int32_t restState;
} QX4PaperRemain;
QX_STATIC_ASSERT(sizeof(QX4PaperRemain) == 8, "QX4PaperRemain is 8 bytes");

/* The firmware versions of QXU4GetFWInfo, three 6-character texts, not terminated; cleared first. */
typedef struct QX4FWInfo {
  char version_info1[6];
  char version_info2[6];
  char version_info3[6];
} QX4FWInfo;
QX_STATIC_ASSERT(sizeof(QX4FWInfo) == 18, "QX4FWInfo is 18 bytes");

/* The printer number of QXU4SetPrinterNumber and QXU4GetPrinterNumber: 10 bytes, sent and read as they
 * are; a failed read leaves them 0xFF. */
typedef struct QX4PrinterNumber {
  char number[10];
} QX4PrinterNumber;
QX_STATIC_ASSERT(sizeof(QX4PrinterNumber) == 10, "QX4PrinterNumber is 10 bytes");

/* One of the 20 entries of a 4-series error history. */
typedef struct QX4ErrorHistoryEntry {
  uint8_t code1;
  uint8_t code2;
  uint8_t reserved[2]; /* not written */
  int32_t count;
} QX4ErrorHistoryEntry;
QX_STATIC_ASSERT(sizeof(QX4ErrorHistoryEntry) == 8, "QX4ErrorHistoryEntry is 8 bytes");

/* The media of QXU4GetMediaType, in the printer's own codes, by family; not every family writes
 * reserved, so clear the record before the call:
 *   4k printers          the whole record: mediaType the media kind in the low nibble, or 0x80 to 0x8F
 *                        kept for media whose kind was not set; mediaCode the media code in full;
 *                        reserved 0;
 *   23, R85, 41 family   mediaType the deck's media byte, mediaCode that byte x 256 + the deck's
 *                        media-size byte; reserved left as it was;
 *   models 2600 and 52   mediaType the whole media byte (such as 0x21, no nibble taken), mediaCode its
 *                        sub-type byte; reserved left as it was;
 *   model 16             mediaType and mediaCode the printer's media number; reserved 0.
 * A failed read leaves the record as it was. */
typedef struct QX4MediaInfo {
  int16_t mediaType;
  uint16_t mediaCode;
  int16_t reserved;
} QX4MediaInfo;
QX_STATIC_ASSERT(sizeof(QX4MediaInfo) == 6, "QX4MediaInfo is 6 bytes");
QX_STATIC_ASSERT(offsetof(QX4MediaInfo, mediaCode) == 2, "QX4MediaInfo.mediaCode at 2");

/* The paper of an oldest-series printer (QXUXWarningPaperRest): warningLevel in, below 16 for printers
 * 1 and 2, at most 20 for printers 3, 4 and 6, negative to leave it; restSheet and restState out. */
typedef struct QXXPaperRest {
  int16_t warningLevel; /* in: negative leaves the printer's level as it is */
  uint16_t restSheet;   /* out */
  int32_t restState;    /* out */
} QXXPaperRest;
QX_STATIC_ASSERT(sizeof(QXXPaperRest) == 8, "QXXPaperRest is 8 bytes");
QX_STATIC_ASSERT(offsetof(QXXPaperRest, restState) == 4, "QXXPaperRest.restState at 4");

/* The printer number of QXUXSetPrinterNumber and QXUXGetPrinterNumber (printers 1, 3, 4 and 6). */
typedef struct QXXPrinterNumber {
  char number[10]; /* not terminated */
} QXXPrinterNumber;
QX_STATIC_ASSERT(sizeof(QXXPrinterNumber) == 10, "QXXPrinterNumber is 10 bytes");

/* The media IC of QXUXGetMediaIcInfo (printers 1, 3, 4 and 6). */
typedef struct QXXMediaIcInfo {
  int16_t mediaIc; /* 0 to 255 */
  int16_t reserved1; /* 0 */
  int16_t reserved2; /* 0 */
} QXXMediaIcInfo;
QX_STATIC_ASSERT(sizeof(QXXMediaIcInfo) == 6, "QXXMediaIcInfo is 6 bytes");

/* The firmware of QXUXGetFWInfo (printers 1 and 3 to 6): three 5-character versions, not terminated;
 * the third is zero where the printer has none. */
typedef struct QXXFWInfo {
  char version_info1[5];
  char version_info2[5];
  char version_info3[5];
} QXXFWInfo;
QX_STATIC_ASSERT(sizeof(QXXFWInfo) == 15, "QXXFWInfo is 15 bytes");
QX_STATIC_ASSERT(offsetof(QXXFWInfo, version_info3) == 10, "QXXFWInfo.version_info3 at 10");


/* The paper of a model 2600 printer (QX14CheckPaperRemain): the remaining sheets and paper as the
 * printer counts them. */
typedef struct QX14PaperRemain {
  int16_t restSheet;
  int16_t restPaper;
} QX14PaperRemain;
QX_STATIC_ASSERT(sizeof(QX14PaperRemain) == 4, "QX14PaperRemain is 4 bytes");
QX_STATIC_ASSERT(offsetof(QX14PaperRemain, restPaper) == 2, "QX14PaperRemain.restPaper at 2");

/* The ten firmware versions of a model 52 printer (QXU52GetFWInfo), 6 characters each. */
typedef struct QX52FWInfo {
  char version_info1[6];
  char version_info2[6];
  char version_info3[6];
  char version_info4[6];
  char version_info5[6];
  char version_info6[6];
  char version_info7[6];
  char version_info8[6];
  char version_info9[6];
  char version_info10[6];
} QX52FWInfo;
QX_STATIC_ASSERT(sizeof(QX52FWInfo) == 60, "QX52FWInfo is 60 bytes");
QX_STATIC_ASSERT(offsetof(QX52FWInfo, version_info10) == 54, "QX52FWInfo.version_info10 at 54");

/* Sizes of the out buffers that have no record of their own; the caller provides at least this many
 * bytes. */
#define QX4_ERROR_HISTORY_SIZE 160   /* QXU4GetErrorHistory: 20 QX4ErrorHistoryEntry */
#define QX14_ERROR_HISTORY_SIZE 2560 /* QX14GetErrorHistory: 10 records of 256 bytes */
#define QX52_ERROR_HISTORY_SIZE 5120 /* QX52GetErrorHistory: 20 records of 256 bytes */
#define QX4_CONTRAST_TABLE_SIZE 768  /* QXU4SetContrastTable, QXU4GetContrastTable: three 256-byte tables */
#define QX16_FW_INFO_SIZE 256        /* QXU16GetFWInfo: the firmware text */
#define QX4_INK_SKIP_SIZE 8          /* QXU4CheckInkSkip: 16-bit states from the first byte; no more is written */
QX_STATIC_ASSERT(QX4_ERROR_HISTORY_SIZE == 20 * sizeof(QX4ErrorHistoryEntry), "20 history entries");

/* The sorter's switches and mode, as PSSetSorterParameter sets them: a switch is on when 1. */
typedef struct PSSorterParameter {
  int16_t switch1;
  int16_t switch2;
  int16_t switch3;
  int16_t mode; /* 1, 2, or any other value */
} PSSorterParameter;
QX_STATIC_ASSERT(sizeof(PSSorterParameter) == 8, "PSSorterParameter is 8 bytes");
QX_STATIC_ASSERT(offsetof(PSSorterParameter, mode) == 6, "PSSorterParameter.mode at 6");

/* What PSCheckSorter reads of the sorter. */
typedef struct PSSorterStatus {
  int16_t orderState; /* 0 idle, 1 an order is in progress, 2 the sorter reports 0xEE */
  int16_t switch1;
  int16_t switch2;
  int16_t switch3;
  int16_t setting; /* 0 to 3 */
  int32_t bin1State; /* 0, 2101 or 2102 */
  int32_t bin2State;
  int16_t level; /* 1 to 3 */
} PSSorterStatus;
QX_STATIC_ASSERT(sizeof(PSSorterStatus) == 24, "PSSorterStatus is 24 bytes");
QX_STATIC_ASSERT(offsetof(PSSorterStatus, switch3) == 6, "PSSorterStatus.switch3 at 6");
QX_STATIC_ASSERT(offsetof(PSSorterStatus, setting) == 8, "PSSorterStatus.setting at 8");
QX_STATIC_ASSERT(offsetof(PSSorterStatus, bin1State) == 12, "PSSorterStatus.bin1State at 12");
QX_STATIC_ASSERT(offsetof(PSSorterStatus, bin2State) == 16, "PSSorterStatus.bin2State at 16");
QX_STATIC_ASSERT(offsetof(PSSorterStatus, level) == 20, "PSSorterStatus.level at 20");

/* One sorter job as the sorter reports it. */
typedef struct PSSorterJobStatus {
  uint8_t tag; /* sheets the sorter has taken for the job */
  uint16_t value;
  uint8_t state; /* 0 no such job, 2 to 4 working, 15 finished, 238 error */
  uint8_t detail;
} PSSorterJobStatus;
QX_STATIC_ASSERT(sizeof(PSSorterJobStatus) == 6, "PSSorterJobStatus is 6 bytes");
QX_STATIC_ASSERT(offsetof(PSSorterJobStatus, value) == 2, "PSSorterJobStatus.value at 2");
QX_STATIC_ASSERT(offsetof(PSSorterJobStatus, state) == 4, "PSSorterJobStatus.state at 4");
QX_STATIC_ASSERT(offsetof(PSSorterJobStatus, detail) == 5, "PSSorterJobStatus.detail at 5");
#endif
