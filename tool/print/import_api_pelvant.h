// The run-time binding of the printer-control library Pelvant, through which the tool prints its
// adjustment pattern. One is made for each print; its library's records are declared only in its .cpp,
// as the other library has records of the same names.
#pragma once

#include <cstdint>
#include <string>

#include "pattern_print.h"
#include "platform/library.h"
#include "qx_records.h"

namespace qx::tool::Pelvant {

struct QXAPrinterParams;
struct QXAImageEffectParams;

using SendImagePrintProc = int32_t QX_CALL(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                           const QXAImageEffectParams* piep, int32_t memClear,
                                           PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo);

// The completion callback of this binding's prints, on the library's job thread; its arguments are
// not looked at.
void QX_CALL OnPrintComplete(int32_t errCode, int16_t printFlag, int16_t usbNo, int32_t prnJobId, int32_t copyNumber);

class CImportApi_Pelvant {
 public:
  static constexpr const char* kLibraryName = "Pelvant.dll";

  // Failures are shown in message boxes owned by `owner`.
  explicit CImportApi_Pelvant(ui::CDialog* owner);
  // Frees the library (see Free).
  virtual ~CImportApi_Pelvant();
  CImportApi_Pelvant(const CImportApi_Pelvant&) = delete;
  CImportApi_Pelvant& operator=(const CImportApi_Pelvant&) = delete;

  // True when the library is loaded with all three functions (at once when it already is); on
  // failure nothing stays loaded or bound.
  bool Load();
  // Unbinds, and frees the library unless a job it took was not seen to end: that job's thread may
  // still run the library's code, so the library then stays loaded for the rest of the process.
  void Free();
  bool SearchFirstPrinter(QXDIDinfo* found);
  // Prints the pattern file on the first R85 printer the library finds; shows the message of a failure.
  bool PrintAdjustPattern();
  // Submits the band as one print and waits for its end: the library's result (1 without the entry
  // point), or kPrintTimedOut.
  int32_t SendImagePrint(const QXDBandImageParams& band, const QXDIDinfo& printer);

  // For tests: where the messages go, and the pattern file.
  void SetMessageSink(MessageSink sink) { showMessage_ = std::move(sink); }
  void SetPatternPath(std::string path) { patternPath_ = std::move(path); }
  // Whether a job of this binding was left running in the library.
  bool jobUnended() const { return jobUnended_; }

  plat::LibraryHandle m_hModule = nullptr;
  InitProc* QXUXInit = nullptr;
  SearchPrintersProc* QXUXSearchPrinters = nullptr;
  SendImagePrintProc* QXUASendImagePrint = nullptr;
  ui::CDialog* m_pOwner = nullptr;

 private:
  MessageSink showMessage_;
  std::string patternPath_;
  bool jobUnended_ = false;
};

}  // namespace qx::tool::Pelvant
