// The second build's engine of model 16 (printer id 25, series 12). It answers the status, paper and
// media queries and the search's identification; its prints are not the engine's but go through the
// send-image-print core to a thread of their own (second/thread_qxa16_print.h).
#pragma once

#include <cstdint>
#include <functional>

#include "build_profile.h"
#include "engines/dll_func.h"
#include "link/model16/usb_printer16.h"

QX_PRINTCTL_BEGIN

class CDllFunc16 : public CDllFunc {
 public:
  static constexpr int16_t kFamily = BuildProfile::kSeriesModel16;
  static constexpr int16_t kPrinterID = 25;

  CDllFunc16();
  ~CDllFunc16() override;

  // The media type; the serial number is not asked, it is left zero.
  int32_t GetKAIDinfo(QXDIDinfo* pIDInfo, PrinterInfo* printerInfo) override;
  int32_t Func_QXU4CheckPrinter(QXDStatusInfo* pStInfo, const QXDIDinfo* pIDInfo) override;
  // The empty flag only for a count of exactly 0.
  int32_t Func_QXU4CheckPaperRemain(QX4PaperRemain* pPaperRemain, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4GetMediaType(QX4MediaInfo* pMediaInfo, const QXDIDinfo* pIDInfo) override;

 private:
  // The road of the queries: the slot, the port (without retry), the device's model, then the bulk
  // pipes alone. 0, or the code of the step that failed.
  int32_t OpenQueryPort(const QXDIDinfo* pIDInfo, CUSBPrinterCtrlBaseMtx& port);
  // A query on that road: false from `query` gives the command set's last error.
  using Query16 = std::function<bool(CUSBPrinter16& command, CUSBPrinterCtrlBaseMtx* port)>;
  int32_t RunQuery(const QXDIDinfo* pIDInfo, const Query16& query);
};

QX_PRINTCTL_END
