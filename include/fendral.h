/* Fendral: the printer-control library. Records, result codes and exported functions. */
#ifndef FENDRAL_H
#define FENDRAL_H

#include <stddef.h>

#include "qx_types.h"

#ifdef __cplusplus
#define FENDRAL_STATIC_ASSERT(cond, text) static_assert(cond, text)
#else
#define FENDRAL_STATIC_ASSERT(cond, text) _Static_assert(cond, text)
#endif

/* Results of the exported functions. Besides the named codes the functions return 104 (a port is
 * held by another holder, or the mutex guarding it was not obtained in time) and 203 (a port did not
 * become free within the caller's time-out). */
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
FENDRAL_STATIC_ASSERT(sizeof(QXDIDinfo) == 12, "QXDIDinfo is 12 bytes");
FENDRAL_STATIC_ASSERT(offsetof(QXDIDinfo, usbNo) == 0, "QXDIDinfo.usbNo at 0");
FENDRAL_STATIC_ASSERT(offsetof(QXDIDinfo, printerID) == 2, "QXDIDinfo.printerID at 2");
FENDRAL_STATIC_ASSERT(offsetof(QXDIDinfo, serialNo) == 4, "QXDIDinfo.serialNo at 4");
FENDRAL_STATIC_ASSERT(offsetof(QXDIDinfo, mediaType) == 10, "QXDIDinfo.mediaType at 10");

/* The band image record QXDBandImageParams (qx_types.h) holds a pointer: 24 bytes on the 32-bit target. */
#if UINTPTR_MAX == 0xFFFFFFFFu
FENDRAL_STATIC_ASSERT(sizeof(QXDBandImageParams) == 24, "QXDBandImageParams is 24 bytes");
FENDRAL_STATIC_ASSERT(offsetof(QXDBandImageParams, rowBytes) == 4, "QXDBandImageParams.rowBytes at 4");
FENDRAL_STATIC_ASSERT(offsetof(QXDBandImageParams, bounds) == 8, "QXDBandImageParams.bounds at 8");
#endif
FENDRAL_STATIC_ASSERT(sizeof(QXRect) == 16, "QXRect is 16 bytes");

/* A printer's status. */
typedef struct QXDStatusInfo {
  int32_t printerStatus;
  int32_t detail;
  int32_t detail2;
  int32_t reserved3;
} QXDStatusInfo;
FENDRAL_STATIC_ASSERT(sizeof(QXDStatusInfo) == 16, "QXDStatusInfo is 16 bytes");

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

/* Print parameters of the QXUX functions of the oldest series; flags1 says which fields apply. */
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
FENDRAL_STATIC_ASSERT(sizeof(QXXPrinterParams) == 36, "QXXPrinterParams is 36 bytes");
FENDRAL_STATIC_ASSERT(offsetof(QXXPrinterParams, sidePrint) == 12, "QXXPrinterParams.sidePrint at 12");
FENDRAL_STATIC_ASSERT(offsetof(QXXPrinterParams, gamma) == 18, "QXXPrinterParams.gamma at 18");
FENDRAL_STATIC_ASSERT(offsetof(QXXPrinterParams, marginCut) == 22, "QXXPrinterParams.marginCut at 22");
FENDRAL_STATIC_ASSERT(offsetof(QXXPrinterParams, printPixel) == 8, "QXXPrinterParams.printPixel at 8");
FENDRAL_STATIC_ASSERT(offsetof(QXXPrinterParams, multiCutNum) == 24, "QXXPrinterParams.multiCutNum at 24");
FENDRAL_STATIC_ASSERT(offsetof(QXXPrinterParams, sharpnessParam1) == 32, "QXXPrinterParams.sharpnessParam1 at 32");

/* The caller's completion function of a print job, called once on the job's thread as its last
 * action: the job's result, whether the job's data reached the printer without its print being
 * confirmed, the printer slot, the caller's job number and the number of copies confirmed. */
typedef void(QX_CALL* PrintCompletionCallback)(int32_t errCode, int16_t printFlag, int16_t usbNo, int32_t prnJobId,
                                               int32_t copyNumber);
/* The completion functions of the QXU4 print jobs and of QXUXSendImagePrint1460Ex. */
typedef void(QX_CALL* QX4PrintCallback)(int32_t errCode, int32_t printFlag, int16_t usbNo, int32_t prnJobId);
typedef void(QX_CALL* QXUXCompletionCallback)(int32_t errCode, int16_t printFlag, int16_t usbNo);

/* Print parameters of the QXU4 functions; flags1 says which later fields apply. */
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

/* The three mechanism switches of QXU4SetPrintParameter2 (14 bytes of fields). */
typedef struct QX4PrinterParams2 {
  int32_t flags1; /* 0x1 mechaPreFeed, 0x2 jobResume, 0x4 TransferOnPrinting */
  int32_t reserved1;
  int16_t mechaPreFeed;
  int16_t jobResume;
  int16_t TransferOnPrinting;
} QX4PrinterParams2;

#if UINTPTR_MAX == 0xFFFFFFFFu
FENDRAL_STATIC_ASSERT(sizeof(QX4PrinterParams) == 48, "QX4PrinterParams is 48 bytes");
FENDRAL_STATIC_ASSERT(offsetof(QX4PrinterParams, pSharpnessTbl) == 20, "pSharpnessTbl at 20");
FENDRAL_STATIC_ASSERT(offsetof(QX4PrinterParams, printMode) == 44, "printMode at 44");
FENDRAL_STATIC_ASSERT(offsetof(QX4PrinterParams, gamma) == 24, "gamma at 24");
FENDRAL_STATIC_ASSERT(offsetof(QX4PrinterParams, multiCutNum) == 28, "multiCutNum at 28");
FENDRAL_STATIC_ASSERT(offsetof(QX4PrinterParams, mirror) == 36, "mirror at 36");
FENDRAL_STATIC_ASSERT(offsetof(QX4PrinterParams, colorTabel) == 40, "colorTabel at 40");
FENDRAL_STATIC_ASSERT(offsetof(QX4PrinterParams, reserved3) == 46, "reserved3 at 46");
#endif
FENDRAL_STATIC_ASSERT(offsetof(QX4PrinterParams, printPixel) == 8, "printPixel at 8");
FENDRAL_STATIC_ASSERT(offsetof(QX4PrinterParams, sharpness) == 16, "sharpness at 16");
FENDRAL_STATIC_ASSERT(offsetof(QX4PrinterParams, printCount) == 14, "printCount at 14");
FENDRAL_STATIC_ASSERT(offsetof(QX4PrinterParams2, TransferOnPrinting) + 2 == 14, "QX4PrinterParams2 fields end at 14");

/* Records of the 4-series queries. Text fields are not terminated. */
typedef struct QX4PaperRest {
  int16_t warningLevel; /* in: at most 20; negative leaves the printer's level as it is */
  uint16_t restSheet;   /* out: remaining sheets, 15 bits */
  int32_t restState;    /* out: 0 or 1 */
} QX4PaperRest;
FENDRAL_STATIC_ASSERT(sizeof(QX4PaperRest) == 8, "QX4PaperRest is 8 bytes");

typedef struct QX4PaperRemain {
  uint16_t restSheet;
  int16_t reserved;
  int32_t restState;
} QX4PaperRemain;
FENDRAL_STATIC_ASSERT(sizeof(QX4PaperRemain) == 8, "QX4PaperRemain is 8 bytes");

typedef struct QX4FWInfo {
  char version_info1[6];
  char version_info2[6];
  char version_info3[6];
} QX4FWInfo;
FENDRAL_STATIC_ASSERT(sizeof(QX4FWInfo) == 18, "QX4FWInfo is 18 bytes");

typedef struct QX4PrinterNumber {
  char number[10];
} QX4PrinterNumber;
FENDRAL_STATIC_ASSERT(sizeof(QX4PrinterNumber) == 10, "QX4PrinterNumber is 10 bytes");

/* One of the 20 entries of a 4-series error history. */
typedef struct QX4ErrorHistoryEntry {
  uint8_t code1;
  uint8_t code2;
  uint8_t reserved[2]; /* not written */
  int32_t count;
} QX4ErrorHistoryEntry;
FENDRAL_STATIC_ASSERT(sizeof(QX4ErrorHistoryEntry) == 8, "QX4ErrorHistoryEntry is 8 bytes");

/* The media of QXU4GetMediaType. */
typedef struct QX4MediaInfo {
  int16_t mediaType;  /* the media code as callers compare it: 0x80 to 0x8F kept, any other its low nibble */
  uint16_t mediaCode; /* the printer's own media code */
  int16_t reserved;   /* 0 */
} QX4MediaInfo;
FENDRAL_STATIC_ASSERT(sizeof(QX4MediaInfo) == 6, "QX4MediaInfo is 6 bytes");
FENDRAL_STATIC_ASSERT(offsetof(QX4MediaInfo, mediaCode) == 2, "QX4MediaInfo.mediaCode at 2");

/* The paper of an oldest-series printer (QXUXWarningPaperRest). */
typedef struct QXXPaperRest {
  int16_t warningLevel; /* in: negative leaves the printer's level as it is */
  uint16_t restSheet;   /* out */
  int32_t restState;    /* out */
} QXXPaperRest;
FENDRAL_STATIC_ASSERT(sizeof(QXXPaperRest) == 8, "QXXPaperRest is 8 bytes");
FENDRAL_STATIC_ASSERT(offsetof(QXXPaperRest, restState) == 4, "QXXPaperRest.restState at 4");

typedef struct QXXPrinterNumber {
  char number[10]; /* not terminated */
} QXXPrinterNumber;
FENDRAL_STATIC_ASSERT(sizeof(QXXPrinterNumber) == 10, "QXXPrinterNumber is 10 bytes");

typedef struct QXXMediaIcInfo {
  int16_t mediaIc; /* 0 to 255 */
  int16_t reserved1; /* 0 */
  int16_t reserved2; /* 0 */
} QXXMediaIcInfo;
FENDRAL_STATIC_ASSERT(sizeof(QXXMediaIcInfo) == 6, "QXXMediaIcInfo is 6 bytes");

/* Three 5-character versions, not terminated; the third is zero where the printer has none. */
typedef struct QXXFWInfo {
  char version_info1[5];
  char version_info2[5];
  char version_info3[5];
} QXXFWInfo;
FENDRAL_STATIC_ASSERT(sizeof(QXXFWInfo) == 15, "QXXFWInfo is 15 bytes");
FENDRAL_STATIC_ASSERT(offsetof(QXXFWInfo, version_info3) == 10, "QXXFWInfo.version_info3 at 10");


/* The paper of a model 2600 printer (QX14CheckPaperRemain). */
typedef struct QX14PaperRemain {
  int16_t restSheet;
  int16_t restPaper;
} QX14PaperRemain;
FENDRAL_STATIC_ASSERT(sizeof(QX14PaperRemain) == 4, "QX14PaperRemain is 4 bytes");
FENDRAL_STATIC_ASSERT(offsetof(QX14PaperRemain, restPaper) == 2, "QX14PaperRemain.restPaper at 2");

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
FENDRAL_STATIC_ASSERT(sizeof(QX52FWInfo) == 60, "QX52FWInfo is 60 bytes");
FENDRAL_STATIC_ASSERT(offsetof(QX52FWInfo, version_info10) == 54, "QX52FWInfo.version_info10 at 54");

/* Sizes of the out buffers that have no record of their own; the caller provides at least this many
 * bytes. */
#define QX4_ERROR_HISTORY_SIZE 160   /* QXU4GetErrorHistory: 20 QX4ErrorHistoryEntry */
#define QX14_ERROR_HISTORY_SIZE 2560 /* QX14GetErrorHistory: 10 records of 256 bytes */
#define QX52_ERROR_HISTORY_SIZE 5120 /* QX52GetErrorHistory: 20 records of 256 bytes */
#define QX4_CONTRAST_TABLE_SIZE 768  /* QXU4SetContrastTable, QXU4GetContrastTable: three 256-byte tables */
#define QX16_FW_INFO_SIZE 256        /* QXU16GetFWInfo: the firmware text */
#define QX4_INK_SKIP_SIZE 8          /* QXU4CheckInkSkip: 16-bit states from the first byte; no more is written */
FENDRAL_STATIC_ASSERT(QX4_ERROR_HISTORY_SIZE == 20 * sizeof(QX4ErrorHistoryEntry), "20 history entries");

/* The sorter's switches and mode, as PSSetSorterParameter sets them: a switch is on when 1. */
typedef struct PSSorterParameter {
  int16_t switch1;
  int16_t switch2;
  int16_t switch3;
  int16_t mode; /* 1, 2, or any other value */
} PSSorterParameter;
FENDRAL_STATIC_ASSERT(sizeof(PSSorterParameter) == 8, "PSSorterParameter is 8 bytes");
FENDRAL_STATIC_ASSERT(offsetof(PSSorterParameter, mode) == 6, "PSSorterParameter.mode at 6");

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
FENDRAL_STATIC_ASSERT(sizeof(PSSorterStatus) == 24, "PSSorterStatus is 24 bytes");
FENDRAL_STATIC_ASSERT(offsetof(PSSorterStatus, switch3) == 6, "PSSorterStatus.switch3 at 6");
FENDRAL_STATIC_ASSERT(offsetof(PSSorterStatus, setting) == 8, "PSSorterStatus.setting at 8");
FENDRAL_STATIC_ASSERT(offsetof(PSSorterStatus, bin1State) == 12, "PSSorterStatus.bin1State at 12");
FENDRAL_STATIC_ASSERT(offsetof(PSSorterStatus, bin2State) == 16, "PSSorterStatus.bin2State at 16");
FENDRAL_STATIC_ASSERT(offsetof(PSSorterStatus, level) == 20, "PSSorterStatus.level at 20");

/* One sorter job as the sorter reports it. */
typedef struct PSSorterJobStatus {
  uint8_t tag; /* sheets the sorter has taken for the job */
  uint16_t value;
  uint8_t state; /* 0 no such job, 2 to 4 working, 15 finished, 238 error */
  uint8_t detail;
} PSSorterJobStatus;
FENDRAL_STATIC_ASSERT(sizeof(PSSorterJobStatus) == 6, "PSSorterJobStatus is 6 bytes");
FENDRAL_STATIC_ASSERT(offsetof(PSSorterJobStatus, value) == 2, "PSSorterJobStatus.value at 2");
FENDRAL_STATIC_ASSERT(offsetof(PSSorterJobStatus, state) == 4, "PSSorterJobStatus.state at 4");
FENDRAL_STATIC_ASSERT(offsetof(PSSorterJobStatus, detail) == 5, "PSSorterJobStatus.detail at 5");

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
