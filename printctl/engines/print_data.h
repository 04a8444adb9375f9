// One print job inside the library: its own copies of the caller's records, pixels and tables, the
// working objects of its image processing, its callback and its place in the shared job list. The
// submitting call fills it, the job's thread owns it until the job ends; whatever it still holds is
// freed with it, so a job deleted at any point leaves nothing behind.
#pragma once

#include <cstdint>
#include <memory>

#include "profile/build_profile.h"
#include "imaging/band_buffer_cache.h"
#include "profile/build_exports.h"

namespace qx {
class CAptM;
class CColorConv3D;
class CColorTblConv;
class CImageFilter;
class CShortMam;
}  // namespace qx

QX_PRINTCTL_BEGIN

class CDllFunc;
class CUSBPrinterCtrlBaseMtx;

// Result of a print-data operation given a missing or unusable record.
inline constexpr int32_t kPrintDataBadArgument = 1000;

// Sizes of the caller's tables that a job copies.
inline constexpr size_t kLutCopySize = 768;
inline constexpr size_t kSharpnessTblSize = 32;
inline constexpr size_t kSharpnessTblSizeSeries8 = 38;
inline constexpr size_t kGammaTblSamples = 768;  // 1536 bytes, as are the effect tables
// The longest text line of a print-parameter record that a job keeps; the sorter order uses 40.
inline constexpr size_t kMaxParamTextLength = 255;

class CPrintData {
 public:
  CPrintData();
  virtual ~CPrintData();
  CPrintData(const CPrintData&) = delete;
  CPrintData& operator=(const CPrintData&) = delete;

  // 0, or kPrintDataBadArgument for a null record.
  int32_t SetIDInfo(const QXDIDinfo* info);
  // Copies the record, or zeroes sorterIdInfo for null (a build that links sorters).
  void SetSorterIDInfo(const QXDIDinfo* info);
  bool SetSharpness(int16_t value);
  // False for a value outside -1..5 (left unchanged).
  bool SetSharpness2(int16_t value);
  // False for a value below -1 (left unchanged).
  bool SetColorTable(int16_t value);

  // Copies the band's descriptor and whole pixel block (|rowBytes| x height bytes); the descriptor's
  // baseAddr becomes the copy. The old copy is freed. 0, kPrintDataBadArgument for a missing or
  // invalid band, 202 when out of memory (the job then has no pixels).
  int32_t SetBandImage(const QXDBandImageParams* band);
  int32_t CopyBandImage(const QXDBandImageParams* band);
  // The band as it is when it covers exactly the print size of `params`; otherwise a white canvas of
  // the print size with the band copied in at its position. Results as SetBandImage.
  int32_t SetBandImagePaperSize(const QXDBandImageParams* band, const QXAPrinterParams* params);
  void SetBandImageRect(const QXRect& rect);
  QXDBandImageParams GetBandImage() const;
  void DeleteBandImage();

  // Copies of the 36-byte and 48-byte records; null is ignored.
  void SetPrinterParamsX(const QXXPrinterParams* params);
  void SetPrinterParams4(const QX4PrinterParams* params);

  // Each copies the caller's table (null: nothing, 0); 202 when out of memory.
  int32_t SetLUT(const uint8_t* table);
  // 38 bytes for printer series 8, 32 for any other.
  int32_t SetSharpnessTable(const uint8_t* table, int16_t series);
  int32_t SetGammaTable(const uint16_t* table);
  int32_t SetEffectTable1(const uint16_t* table);
  int32_t SetEffectTable2(const uint16_t* table);
  int32_t SetEffectTable3(const uint16_t* table);
  int32_t SetEffectTable4(const uint16_t* table);

  // Copies the fields of the record's version (the later ones become 0), in a build that keeps them
  // with the job's own copies of its texts. 0, kPrintDataBadArgument for null, 202 when a text cannot
  // be copied.
  int32_t SetPrinterParams_A(const QXAPrinterParams* params);
  // Copies the fields of the record's version with copies of its tables, stopping at the first copy
  // that fails. 0, kPrintDataBadArgument for null, or 202.
  int32_t SetImageEffectParams_A(const QXAImageEffectParams* piep, int16_t series);
  // The 4-series and oldest-series records built from the job's QXUA records; false when the job has
  // no print-parameter record.
  bool GetPrinterParams_4fromA(QX4PrinterParams* out) const;
  bool GetPrinterParams_XfromA(QXXPrinterParams* out) const;
  // Selections of the effect record; -1 without one.
  int16_t GetDLLColorTabel() const;
  int16_t GetSharpness0() const;  // only the library's own levels, below 10
  int16_t GetSharpness1() const;
  int16_t GetLineSharpness() const;  // records of version 101 and later

  // Two bytes a sample; none for a negative count or when out of memory. Replaces an earlier buffer.
  uint16_t* CreateWMAMBuf(int32_t samples);
  void DeleteWMAMBuf();
  // None when out of memory. Replaces an earlier filter.
  CImageFilter* CreateCImageFilterObj();
  void DeleteCImageFilterObj();

  QXDIDinfo idInfo{};
  int16_t sharpness = -1;
  int16_t sharpness2 = -1;
  // The job's pixel copy; band describes it (band.baseAddr is pixels).
  std::unique_ptr<uint8_t[]> pixels;
  QXDBandImageParams band{};
  QXXPrinterParams printerParamsX{};
  std::unique_ptr<uint8_t[]> lutCopy;
  std::unique_ptr<uint8_t[]> sharpnessTblCopy;
  std::unique_ptr<uint16_t[]> gammaTblCopy;
  std::unique_ptr<uint16_t[]> effectTblCopy1;
  std::unique_ptr<uint16_t[]> effectTblCopy2;
  std::unique_ptr<uint16_t[]> effectTblCopy3;
  std::unique_ptr<uint16_t[]> effectTblCopy4;
  // Work buffers of the oldest-series threads.
  std::unique_ptr<uint8_t[]> legacyBuffers[4];
  std::unique_ptr<CColorTblConv> colorTblConv;
  std::unique_ptr<CColorConv3D> colorConv3D;
  std::unique_ptr<CAptM> aptM;
  std::unique_ptr<CShortMam> shortMam;
  // The series controllers a job's thread keeps while it runs (oldest series, 4 series, the linked
  // sorter where the build links sorters). Their classes all derive from the transport, whose
  // destructor closes what is open.
  std::unique_ptr<CUSBPrinterCtrlBaseMtx> legacyCtrl;
  int16_t colorTable = -1;
  QXUXCompletionCallback legacyCallback3 = nullptr;
  int32_t errorCode = 0;
  std::unique_ptr<CUSBPrinterCtrlBaseMtx> ctrl4k;
  QX4PrinterParams printerParams4{};
  int32_t memClear = 0;
  int32_t jobNo = 0;
  QX4PrintCallback legacyCallback = nullptr;
  // text1 and text2 point at text1Copy and text2Copy where the build keeps them; the table pointers
  // of effectParamsA at the job's table copies.
  QXAPrinterParams printerParamsA{};
  QXAImageEffectParams effectParamsA{};
  PrintCompletionCallback completionCallback = nullptr;
  qx::ReusedArray<uint16_t> wmamBuf;  // from the band cache: a page of tens of megabytes
  std::unique_ptr<CImageFilter> imageFilter;
  // The sequence id of the 23-family engines, or the job number of the older series' job table.
  int32_t jobSeqId = 0;
  [[no_unique_address]] MemberIf<BuildProfile::kHasConnectPSInfoList, QXDIDinfo, 1> sorterIdInfo{};
  [[no_unique_address]] MemberIf<BuildProfile::kHasConnectPSInfoList, std::unique_ptr<CUSBPrinterCtrlBaseMtx>, 2>
      sorterCtrl;
  std::unique_ptr<CDllFunc> runningEngine;
  [[no_unique_address]] MemberIf<BuildProfile::kHasBinaryEngines, int32_t, 3> printerJobNo{};
  [[no_unique_address]] MemberIf<BuildProfile::kDeckMediaPerJob, uint8_t, 4> deckMediaCode{};

 private:
  int32_t ReplaceBand(const QXDBandImageParams& copy, int result);
  // The fields and tables up to version 104, as SetImageEffectParams_A takes them.
  int32_t CopyEffectParamsUpTo104(const QXAImageEffectParams& record, int16_t series);

  using TextCopy = std::unique_ptr<char[]>;
  [[no_unique_address]] MemberIf<BuildProfile::kJobCopiesTexts, TextCopy, 5> text1Copy;
  [[no_unique_address]] MemberIf<BuildProfile::kJobCopiesTexts, TextCopy, 6> text2Copy;
};

QX_PRINTCTL_END
