// The build profile: what distinguishes the two printer-control builds made from this one source.
// Every difference that is a value (a name, a size, an offset, a pipe, a status, a switch) lives here
// and is read with `if constexpr`; a difference of algorithm or class shape lives in a file of
// a layer's second/ folder instead, or, for a declaration only one build has, is marked where it stands
// (QX_FULL_BUILD_ONLY, QX_SECOND_BUILD_ONLY, MemberIf). The build chooses its profile with
// QX_BUILD_PROFILE_FULL or QX_BUILD_PROFILE_SECOND, set by printctl/builds.cmake for the libraries and
// their tests, and by printctl/CMakeLists.txt and checks/CMakeLists.txt for the fuzz harnesses and
// the 32-bit checks that compile a few of the sources on their own. Besides this header only the
// three that include the build's own part test those macros: profile/build_exports.h,
// engines/family23/print_job_context.h and api/query/query_routes.h.
//
// Code of printctl/ is written between QX_PRINTCTL_BEGIN and QX_PRINTCTL_END, which open the build's
// own inline namespace, so that both libraries can live in one process without mixing classes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#if defined(QX_BUILD_PROFILE_FULL) && defined(QX_BUILD_PROFILE_SECOND)
#error "a printer-control build has exactly one profile"
#elif defined(QX_BUILD_PROFILE_SECOND)
#define QX_PRINTCTL_BEGIN \
  namespace qx::printctl {  \
  inline namespace pelvant {
#elif defined(QX_BUILD_PROFILE_FULL)
#define QX_PRINTCTL_BEGIN \
  namespace qx::printctl {  \
  inline namespace fendral {
#else
#error "define QX_BUILD_PROFILE_FULL or QX_BUILD_PROFILE_SECOND"
#endif
#define QX_PRINTCTL_END \
  }                     \
  }

namespace qx::printctl {

// Offsets and sizes of the shared section; the per-printer tables hold one entry per usbNo.
struct SectionLayout {
  std::size_t size;
  std::size_t initialisedFlag;
  std::size_t usbBusyTable;
  std::size_t printFrameTable;
  std::size_t jobNoTable;
  std::size_t devicePathTable;
  std::size_t spareBlock;
  std::size_t jobInfoTable;
  std::size_t connectPSInfoTable;  // 0 when the build keeps no printer-to-sorter links
  std::size_t spareBlockD;         // 0 when the build has no second spare block
  std::size_t printerInfoTable;
  std::size_t printJobTable;
};

// The shape of one printer's record in the shared print-job list.
struct PrintJobLayout {
  std::size_t recordSize;
  int32_t printListCapacity;  // entries of the print list
  std::size_t printEntrySize;
  int32_t waitingCapacity;    // entries of the waiting list
  int32_t heldGroups;
  int32_t heldIdsPerGroup;    // ids a held group takes between two times it is emptied
  std::size_t heldGroupSize;
};

// Status values of a print-list entry (and of the older series' job-information records) that the
// two builds number apart.
struct JobStatusValues {
  int32_t waitingForPrintEnd;
  int32_t placedOnSheet;  // image carried by another job's sheet, waiting for that sheet's result
  int32_t free;           // free entry, and what a job with nothing ahead of it reads
};

// What the search exports keep of a printer's answers.
struct SearchRules {
  bool resetsPrinterInfo;            // every printer's stored information is reset before the printers are asked
  bool storesFailedIdentifications;  // a printer that failed its identification or did not open is stored too
  bool reportsEngineFailure;         // QXU4GetQXDIDinfo: a dual-deck family's failed identification gives 105
  bool asksOnAfterUnknownCode;       // QXU4GetQXDIDinfo: a printer told by its code is asked on after an unknown code
};

// What names the devices of the 23 family's lines: the printer id their USB ids give, or, in a build
// that reads the model from the device-ID text, the product id they carry.
struct LineDevices {
  uint16_t line23;
  uint16_t lineR85;
  uint16_t line41;
};

struct FullBuild {
  static constexpr bool kIsSecond = false;
  static constexpr std::string_view kLibraryName = "Fendral.dll";
  // The shared section's name on the machine; each build has its own section.
  static constexpr std::string_view kSectionName = "Fendral QXDDAT";

  // Table mutexes, one per table of the shared section.
  static constexpr std::string_view kUsbBusyMutex = "Fendrico Library";
  static constexpr std::string_view kPrintFrameMutex = "Fendrico LibraryF";
  static constexpr std::string_view kJobNoMutex = "Fendrico LibraryJ";
  static constexpr std::string_view kDevicePathMutex = "Fendrico LibraryA";
  static constexpr std::string_view kSpareBlockMutex = "Fendrico LibraryB";
  static constexpr std::string_view kJobInfoMutex = "Fendrico LibraryC";
  static constexpr std::string_view kSpareBlockDMutex = "";  // no second spare block
  static constexpr std::string_view kSendImagePrintMutex = "QXW2600D Library SendImagePrint";
  // The library's seven mutexes in the order in which attach creates them.
  static constexpr std::array<std::string_view, 7> kLibraryMutexNames = {
      kUsbBusyMutex,     kPrintFrameMutex, kJobNoMutex,         kDevicePathMutex,
      kSpareBlockMutex,  kJobInfoMutex,    kSendImagePrintMutex};

  // Mutexes of the shared lists and their lock time-outs in milliseconds.
  static constexpr std::string_view kConnectPSInfoMutex = "Fendrico LibraryD";
  static constexpr uint32_t kConnectPSInfoTimeout = 6000;
  static constexpr std::string_view kPrinterInfoMutex = "Fendrico LibraryE";
  static constexpr uint32_t kPrinterInfoTimeout = 60000;
  static constexpr std::string_view kPrintJobInfoMutex = "Fendrico Library JobInfo23";
  static constexpr uint32_t kPrintJobInfoTimeout = 60000;

  static constexpr SectionLayout kSection = {
      .size = 69832,
      .initialisedFlag = 0,
      .usbBusyTable = 8,
      .printFrameTable = 648,
      .jobNoTable = 904,
      .devicePathTable = 1160,
      .spareBlock = 17544,
      .jobInfoTable = 17608,
      .connectPSInfoTable = 18760,
      .spareBlockD = 0,
      .printerInfoTable = 18888,
      .printJobTable = 19144,
  };
  static constexpr PrintJobLayout kPrintJob = {
      .recordSize = 1584,
      .printListCapacity = 50,
      .printEntrySize = 28,
      .waitingCapacity = 3,
      .heldGroups = 3,
      .heldIdsPerGroup = 5,
      .heldGroupSize = 40,
  };
  static constexpr JobStatusValues kJobStatus = {.waitingForPrintEnd = 7, .placedOnSheet = 9, .free = 10};

  // The printers the search exports hand to their engine to identify: one printer per device, and the
  // families whose devices may be dual-deck units, listed as three printers.
  static constexpr int16_t kSingleEngineFamilies[] = {25, 45, 50};
  static constexpr int16_t kDeckEngineFamilies[] = {2100, 2140, 2300};
  // The unit ids of the 23 family's dual-deck printers, each listed as three printers.
  static constexpr int16_t kDualDeckPrinterIDs[] = {32, 36, 2101, 2121, 2131, 2141};
  static constexpr SearchRules kSearch = {.resetsPrinterInfo = false,
                                          .storesFailedIdentifications = false,
                                          .reportsEngineFailure = true,
                                          .asksOnAfterUnknownCode = true};
  // The label of the status record's third field in the log.
  static constexpr std::string_view kStatusField3Label = "detail2";
  // The 4k printers' total print count is read as their second counter (else as the access-mode-2 one).
  static constexpr bool kTotalCountIsCounter2 = false;

  // Bulk pipes of the printers' command sets.
  static constexpr int32_t kOutPipe = 1;
  static constexpr int32_t kInPipe = 2;

  // Feature switches.
  static constexpr bool kHasConnectPSInfoList = true;     // printer-to-sorter links
  static constexpr bool kHasSendImagePrintLock = true;    // per-process send locks
  static constexpr bool kHasSpareBlockD = false;          // second spare block under a seventh table mutex
  static constexpr bool kHandsUsbIdsToInterface = true;   // SetVenderProductID at attach
  static constexpr bool kHasRegistJobInfo2 = false;       // two-slot job registration
  static constexpr bool kIdentifiesByDeviceId = false;    // model from the device-ID text, not the USB ids
  static constexpr bool kHasPrintPartNumbers = true;      // print-list entries carry a layout part number
  static constexpr std::size_t kUsbIdTableRows = 21;
  static constexpr bool kJobCopiesTexts = true;           // a job keeps its own copies of the record's texts
  static constexpr bool kHasBinaryEngines = true;         // models 2600 and 52: a job carries the printer's job no
  static constexpr bool kDeckMediaPerJob = true;          // a 23-family job carries its deck's media code
  static constexpr bool kKnowsLineVariants = true;        // the 23 and 41 lines' members 2100 to 2133 and 2300
  static constexpr const char* kMattePatternR85 = "RMATTE%02d.raw";  // the R85 line's matte files
  // The print-end stage fails with the job's error (else it succeeds, the error and print flag carrying
  // the result), and an image placed on another job's sheet says so before it waits for the jobs ahead
  // (else after).
  static constexpr bool kPrintEndFailsOnJobError = true;
  static constexpr bool kPlacedStatusBeforeWait = true;
  // A temporary image file is named by its held group's position too (else by slot and group alone).
  static constexpr bool kTempFileNamesCarryPosition = true;
  // The print record's checks are told the job's printer (else no printer: 0).
  static constexpr bool kPrintChecksNamePrinter = true;

  // The print modes an image-effect record may choose besides the default -1.
  static constexpr int16_t kFirstPrintMode = 256;
  static constexpr int16_t kLastPrintMode = 263;

  // Series rules of the 4k command set.
  static constexpr bool k4kServesSeries12 = true;       // series 12 is of the 4k series
  static constexpr uint32_t kMultipanelVersion = 210;   // first print-parameter version of a multipanel print
  static constexpr uint32_t kInkSkipVersion = 212;      // first print-parameter version with inkSkip
  static constexpr bool kOvercoatPageNeedsMode = false;  // page 0x20 announces the over-coat only for a given mode

  // Rules of the older series' print threads.
  static constexpr int16_t kLegacyPanelSeries = 12;      // the over-coat series of thread_QXA4Print
  static constexpr uint32_t kMatteEffectVersion = 1;     // first effect-record version of a matte job
  static constexpr int16_t kSeries7FinePrinterID = 0;    // series-7 model sharpened as in fine mode; 0: none
  static constexpr uint16_t kMediaPresetsCodeBit = 0x40;  // printerCode01 bit of series 10's media presets
  static constexpr bool kFreesPixelsEarly = false;       // a job's 24-bit pixels are freed once used
  // The series the model engines serve, which a send-image-print hands to the printer's engine.
  static constexpr int16_t kFirstEngineSeries = 15;
  static constexpr int16_t kLastEngineSeries = 20;
  // The series of the 23 family's engine, of the R85 line's and of model 16's.
  static constexpr int16_t kSeries23 = 15;
  static constexpr int16_t kSeriesR85 = 16;
  static constexpr int16_t kSeriesModel16 = 18;

  // Rules of the 23 family's and model 16's command sets.
  static constexpr LineDevices kLineDevices = {.line23 = 2100, .lineR85 = 2140, .line41 = 2300};
  static constexpr int32_t kStatusOfState6000 = 0;  // printerStatus of a 23-family state word 0x6000
  static constexpr long long kPaperRemainBase16 = 50;  // model 16 counts the remaining sheets from this up

  // Imaging rules: the printer series (of the build's numbering) handed the built-in 3D colour grid, and
  // the bits of a printer's media flags that must read 128 for the WMAM presets of common block 2.
  static constexpr std::array<int32_t, 3> kSeriesWith3DColorTable = {10, 12, 13};
  static constexpr int32_t kMediaFlagsBlock2Mask = 0x80;  // bit 7, whatever the others
};

struct SecondBuild {
  static constexpr bool kIsSecond = true;
  static constexpr std::string_view kLibraryName = "Pelvant.dll";
  static constexpr std::string_view kSectionName = "Pelvant QXDDAT";

  static constexpr std::string_view kUsbBusyMutex = "PELVIX Library";
  static constexpr std::string_view kPrintFrameMutex = "PELVIX LibraryF";
  static constexpr std::string_view kJobNoMutex = "PELVIX LibraryJ";
  static constexpr std::string_view kDevicePathMutex = "PELVIX LibraryA";
  static constexpr std::string_view kSpareBlockMutex = "PELVIX LibraryB";
  static constexpr std::string_view kJobInfoMutex = "PELVIX LibraryC";
  static constexpr std::string_view kSpareBlockDMutex = "PELVIX LibraryD";
  static constexpr std::string_view kSendImagePrintMutex = "";  // no send locks
  static constexpr std::array<std::string_view, 7> kLibraryMutexNames = {
      kUsbBusyMutex,    kPrintFrameMutex, kJobNoMutex,      kDevicePathMutex,
      kSpareBlockMutex, kJobInfoMutex,    kSpareBlockDMutex};

  static constexpr std::string_view kConnectPSInfoMutex = "";  // no connection list
  static constexpr uint32_t kConnectPSInfoTimeout = 0;
  static constexpr std::string_view kPrinterInfoMutex = "PELVIX LibraryE";
  static constexpr uint32_t kPrinterInfoTimeout = 60000;
  static constexpr std::string_view kPrintJobInfoMutex = "PELVIX Library JobInfo23";
  static constexpr uint32_t kPrintJobInfoTimeout = 60000;

  static constexpr SectionLayout kSection = {
      .size = 26120,
      .initialisedFlag = 0,
      .usbBusyTable = 8,
      .printFrameTable = 648,
      .jobNoTable = 904,
      .devicePathTable = 1160,
      .spareBlock = 17544,
      .jobInfoTable = 17608,
      .connectPSInfoTable = 0,
      .spareBlockD = 18760,
      .printerInfoTable = 18824,
      .printJobTable = 19080,
  };
  static constexpr PrintJobLayout kPrintJob = {
      .recordSize = 220,
      .printListCapacity = 4,
      .printEntrySize = 24,
      .waitingCapacity = 3,
      .heldGroups = 3,
      .heldIdsPerGroup = 1,
      .heldGroupSize = 20,
  };
  static constexpr JobStatusValues kJobStatus = {.waitingForPrintEnd = 6, .placedOnSheet = 7, .free = 8};

  static constexpr int16_t kSingleEngineFamilies[] = {25};
  static constexpr int16_t kDeckEngineFamilies[] = {31, 35, 44};
  static constexpr int16_t kDualDeckPrinterIDs[] = {32, 36, 2141};  // its 23 line has no other two-deck unit
  static constexpr SearchRules kSearch = {.resetsPrinterInfo = true,
                                          .storesFailedIdentifications = true,
                                          .reportsEngineFailure = false,
                                          .asksOnAfterUnknownCode = false};
  static constexpr std::string_view kStatusField3Label = "reserved2";
  static constexpr bool kTotalCountIsCounter2 = true;

  static constexpr int32_t kOutPipe = 0;
  static constexpr int32_t kInPipe = 1;

  static constexpr bool kHasConnectPSInfoList = false;
  static constexpr bool kHasSendImagePrintLock = false;
  static constexpr bool kHasSpareBlockD = true;
  static constexpr bool kHandsUsbIdsToInterface = false;
  static constexpr bool kHasRegistJobInfo2 = true;
  static constexpr bool kIdentifiesByDeviceId = true;
  static constexpr bool kHasPrintPartNumbers = false;
  static constexpr std::size_t kUsbIdTableRows = 1;
  static constexpr bool kJobCopiesTexts = false;
  static constexpr bool kHasBinaryEngines = false;
  static constexpr bool kDeckMediaPerJob = false;
  static constexpr bool kKnowsLineVariants = false;
  static constexpr const char* kMattePatternR85 = "R85MAT%02d.raw";
  static constexpr bool kPrintEndFailsOnJobError = false;
  static constexpr bool kPlacedStatusBeforeWait = false;
  static constexpr bool kTempFileNamesCarryPosition = false;  // it holds one image per group
  static constexpr bool kPrintChecksNamePrinter = false;

  static constexpr int16_t kFirstPrintMode = 257;
  static constexpr int16_t kLastPrintMode = 261;

  static constexpr bool k4kServesSeries12 = false;  // series 12 is model 16
  static constexpr uint32_t kMultipanelVersion = 101;
  static constexpr uint32_t kInkSkipVersion = 103;
  static constexpr bool kOvercoatPageNeedsMode = true;

  static constexpr int16_t kLegacyPanelSeries = 13;
  static constexpr uint32_t kMatteEffectVersion = 103;
  static constexpr int16_t kSeries7FinePrinterID = 18;
  static constexpr uint16_t kMediaPresetsCodeBit = 0x80;
  static constexpr bool kFreesPixelsEarly = true;
  static constexpr int16_t kFirstEngineSeries = 14;
  static constexpr int16_t kLastEngineSeries = 16;
  static constexpr int16_t kSeries23 = 14;
  static constexpr int16_t kSeriesR85 = 15;
  static constexpr int16_t kSeriesModel16 = 12;

  static constexpr LineDevices kLineDevices = {.line23 = 0x2100, .lineR85 = 0x2140, .line41 = 0x2300};
  static constexpr int32_t kStatusOfState6000 = 2;
  static constexpr long long kPaperRemainBase16 = 0;  // the count as it stands

  static constexpr std::array<int32_t, 2> kSeriesWith3DColorTable = {10, 13};
  static constexpr int32_t kMediaFlagsBlock2Mask = 0xF0;  // of the upper four bits only bit 7
};

// A member that only one build's class has. In the other build it is an empty stand-in that takes no
// storage when declared [[no_unique_address]], so that the class keeps its fields in one order for both;
// `Id` keeps two stand-ins of one class apart (two equal empty members would each take a byte).
template <int Id>
struct NoMember {};
template <bool kHas, class T, int Id>
using MemberIf = std::conditional_t<kHas, T, NoMember<Id>>;

// A declaration that only one build's class has, where a member function cannot be a stand-in: a
// virtual operation of one build's slot table, or an operation whose signature differs.
#if defined(QX_BUILD_PROFILE_SECOND)
#define QX_FULL_BUILD_ONLY(...)
#define QX_SECOND_BUILD_ONLY(...) __VA_ARGS__
#else
#define QX_FULL_BUILD_ONLY(...) __VA_ARGS__
#define QX_SECOND_BUILD_ONLY(...)
#endif

// Number of printer slots (usbNo 0..31) of every per-printer table.
inline constexpr int32_t kPrinterSlots = 32;

// Bits of a printer's printerCode01 that both builds read alike; the bit of series 10's media presets
// is the build's own (kMediaPresetsCodeBit).
inline constexpr uint16_t kMultipanelCodeBit = 0x80;  // the printer prints multipanel jobs
inline constexpr uint16_t kMatteCodeBit = 0x100;      // the printer gives a matte over-coat

}  // namespace qx::printctl

QX_PRINTCTL_BEGIN

#if defined(QX_BUILD_PROFILE_SECOND)
using BuildProfile = SecondBuild;
#else
using BuildProfile = FullBuild;
#endif

QX_PRINTCTL_END
