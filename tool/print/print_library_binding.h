// The run-time binding of a printer-control library, through which the tool prints its adjustment
// pattern; one is made for each print. `Library` names the library and gives what is its own: the
// shape of its send, the parameter records it is sent (filled in the library's own file, as the two
// libraries have records of the same names) and the completion state of its prints.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/library.h"
#include "qx_records.h"
#include "tool/print/pattern_print.h"

namespace qx::tool {

template <class Library>
class PrintLibraryBinding {
 public:
  using SendImagePrintProc = typename Library::SendImagePrintProc;
  static constexpr const char* kLibraryName = Library::kLibraryName;

  // Failures are shown in message boxes owned by `owner`.
  explicit PrintLibraryBinding(ui::CDialog* owner)
      : m_pOwner(owner),
        showMessage_(OwnerMessages(owner)),
        whileWaiting_(OwnerPainting(owner)),
        patternPath_(AdjustPatternPath()) {}
  // Frees the library (see Free).
  virtual ~PrintLibraryBinding() { Free(); }
  PrintLibraryBinding(const PrintLibraryBinding&) = delete;
  PrintLibraryBinding& operator=(const PrintLibraryBinding&) = delete;

  // True when the library is loaded with all three functions (at once when it already is); on
  // failure nothing stays loaded or bound.
  bool Load() {
    if (m_hModule != nullptr) return true;
    // By full path beside the program, never through the search path, where any folder could supply
    // a library of that name.
    m_hModule = plat::LoadLibrary(kLibraryName);
    if (m_hModule == nullptr) return false;
    QXUXInit = reinterpret_cast<InitProc*>(plat::GetProcAddress(m_hModule, "QXUXInit"));
    QXUXSearchPrinters = reinterpret_cast<SearchPrintersProc*>(plat::GetProcAddress(m_hModule, "QXUXSearchPrinters"));
    QXUASendImagePrint = reinterpret_cast<SendImagePrintProc*>(plat::GetProcAddress(m_hModule, "QXUASendImagePrint"));
    if (QXUXInit && QXUXSearchPrinters && QXUASendImagePrint) return true;
    Free();
    return false;
  }

  // Unbinds, and frees the library unless a job it took was not seen to end: that job's thread may
  // still run the library's code, so the library then stays loaded for the rest of the process.
  void Free() {
    if (m_hModule != nullptr && !jobUnended_) plat::FreeLibrary(m_hModule);
    m_hModule = nullptr;
    QXUXInit = nullptr;
    QXUXSearchPrinters = nullptr;
    QXUASendImagePrint = nullptr;
  }

  bool SearchFirstPrinter(QXDIDinfo* found) { return tool::SearchFirstPrinter(QXUXSearchPrinters, found); }

  // Prints the pattern file on the first R85 printer the library finds; shows the message of a failure.
  bool PrintAdjustPattern() {
    const int32_t message = PrintSteps();
    if (message != 0) showMessage_(message);
    return message == 0;
  }

  // Submits the band as one print and waits for its end: the library's result (1 without the entry
  // point), or kPrintTimedOut.
  int32_t SendImagePrint(const QXDBandImageParams& band, const QXDIDinfo& printer) {
    const PrintWaitOutcome outcome = SubmitAndWait(Library::Completion(), [&] {
      return QXUASendImagePrint ? Library::Send(QXUASendImagePrint, band, printer) : 1;
    }, whileWaiting_);
    jobUnended_ = jobUnended_ || outcome.jobUnended;
    return outcome.result;
  }

  // For tests: where the messages go, what the thread does while the print waits, and the pattern file.
  void SetMessageSink(MessageSink sink) { showMessage_ = std::move(sink); }
  void SetWaitWork(WaitWork work) { whileWaiting_ = std::move(work); }
  void SetPatternPath(std::string path) { patternPath_ = std::move(path); }
  // Whether a job of this binding was left running in the library.
  bool jobUnended() const { return jobUnended_; }

  plat::LibraryHandle m_hModule = nullptr;
  InitProc* QXUXInit = nullptr;
  SearchPrintersProc* QXUXSearchPrinters = nullptr;
  SendImagePrintProc* QXUASendImagePrint = nullptr;
  ui::CDialog* m_pOwner = nullptr;

 private:
  // 0 when printed, else the message to show.
  int32_t PrintSteps() {
    if (!Load()) return kMessageFailed;
    if (QXUXInit != nullptr) QXUXInit();
    QXDIDinfo printer{};
    if (!SearchFirstPrinter(&printer)) return kMessageFailed;
    PatternBitmap bitmap;
    if (!ReadPatternBitmapFile(patternPath_, &bitmap)) return kMessageFailed;
    const int32_t result = SendImagePrint(PatternBand(bitmap), printer);
    if (result == kPrintTimedOut) return kMessageTimeOut;
    return result == 0 ? 0 : kMessageFailed;
  }

  MessageSink showMessage_;
  WaitWork whileWaiting_;
  std::string patternPath_;
  bool jobUnended_ = false;
};

}  // namespace qx::tool
