/* Records, result codes and callback types that both printer-control libraries share. */
#ifndef QX_RECORDS_H
#define QX_RECORDS_H

#include <stddef.h>

#include "qx_types.h"

#ifdef __cplusplus
#define QX_STATIC_ASSERT(cond, text) static_assert(cond, text)
#else
#define QX_STATIC_ASSERT(cond, text) _Static_assert(cond, text)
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

/* A printer's status. */
typedef struct QXDStatusInfo {
  int32_t printerStatus;
  int32_t detail;
  int32_t detail2;
  int32_t reserved3;
} QXDStatusInfo;
QX_STATIC_ASSERT(sizeof(QXDStatusInfo) == 16, "QXDStatusInfo is 16 bytes");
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
QX_STATIC_ASSERT(sizeof(QXXPrinterParams) == 36, "QXXPrinterParams is 36 bytes");
QX_STATIC_ASSERT(offsetof(QXXPrinterParams, sidePrint) == 12, "QXXPrinterParams.sidePrint at 12");
QX_STATIC_ASSERT(offsetof(QXXPrinterParams, gamma) == 18, "QXXPrinterParams.gamma at 18");
QX_STATIC_ASSERT(offsetof(QXXPrinterParams, marginCut) == 22, "QXXPrinterParams.marginCut at 22");
QX_STATIC_ASSERT(offsetof(QXXPrinterParams, printPixel) == 8, "QXXPrinterParams.printPixel at 8");
QX_STATIC_ASSERT(offsetof(QXXPrinterParams, multiCutNum) == 24, "QXXPrinterParams.multiCutNum at 24");
QX_STATIC_ASSERT(offsetof(QXXPrinterParams, sharpnessParam1) == 32, "QXXPrinterParams.sharpnessParam1 at 32");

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

typedef struct QX4PaperRemain {
  uint16_t restSheet;
  int16_t reserved;
  int32_t restState;
} QX4PaperRemain;
QX_STATIC_ASSERT(sizeof(QX4PaperRemain) == 8, "QX4PaperRemain is 8 bytes");

typedef struct QX4FWInfo {
  char version_info1[6];
  char version_info2[6];
  char version_info3[6];
} QX4FWInfo;
QX_STATIC_ASSERT(sizeof(QX4FWInfo) == 18, "QX4FWInfo is 18 bytes");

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

/* The media of QXU4GetMediaType. */
typedef struct QX4MediaInfo {
  int16_t mediaType;  /* the media code as callers compare it: 0x80 to 0x8F kept, any other its low nibble */
  uint16_t mediaCode; /* the printer's own media code */
  int16_t reserved;   /* 0 */
} QX4MediaInfo;
QX_STATIC_ASSERT(sizeof(QX4MediaInfo) == 6, "QX4MediaInfo is 6 bytes");
QX_STATIC_ASSERT(offsetof(QX4MediaInfo, mediaCode) == 2, "QX4MediaInfo.mediaCode at 2");

/* The paper of an oldest-series printer (QXUXWarningPaperRest). */
typedef struct QXXPaperRest {
  int16_t warningLevel; /* in: negative leaves the printer's level as it is */
  uint16_t restSheet;   /* out */
  int32_t restState;    /* out */
} QXXPaperRest;
QX_STATIC_ASSERT(sizeof(QXXPaperRest) == 8, "QXXPaperRest is 8 bytes");
QX_STATIC_ASSERT(offsetof(QXXPaperRest, restState) == 4, "QXXPaperRest.restState at 4");

typedef struct QXXPrinterNumber {
  char number[10]; /* not terminated */
} QXXPrinterNumber;
QX_STATIC_ASSERT(sizeof(QXXPrinterNumber) == 10, "QXXPrinterNumber is 10 bytes");

typedef struct QXXMediaIcInfo {
  int16_t mediaIc; /* 0 to 255 */
  int16_t reserved1; /* 0 */
  int16_t reserved2; /* 0 */
} QXXMediaIcInfo;
QX_STATIC_ASSERT(sizeof(QXXMediaIcInfo) == 6, "QXXMediaIcInfo is 6 bytes");

/* Three 5-character versions, not terminated; the third is zero where the printer has none. */
typedef struct QXXFWInfo {
  char version_info1[5];
  char version_info2[5];
  char version_info3[5];
} QXXFWInfo;
QX_STATIC_ASSERT(sizeof(QXXFWInfo) == 15, "QXXFWInfo is 15 bytes");
QX_STATIC_ASSERT(offsetof(QXXFWInfo, version_info3) == 10, "QXXFWInfo.version_info3 at 10");


/* The paper of a model 2600 printer (QX14CheckPaperRemain). */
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
