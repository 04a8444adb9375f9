// The command set of the sorter unit that sorts the prints of the printers working with it: 8-byte
// ESC P commands, written without a reply except the two queries, whose 8-byte replies begin with
// 0xE4 in place of ESC and echo the command letters.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "profile/build_exports.h"
#include "link/usb_printer_ctrl_base_mtx.h"

QX_PRINTCTL_BEGIN

// Results of the sorter's states besides 0 and 1.
inline constexpr int32_t kSorterBinState1 = 2101;
inline constexpr int32_t kSorterBinState2 = 2102;
inline constexpr int32_t kSorterSoftError = 2131;  // counts as no error where an order is ended or checked
inline constexpr int32_t kSorterOrderPending = 2201;

class CUSBSorterCtrl : public CUSBPrinterCtrlBaseMtx {
 public:
  static constexpr uint32_t kCommandSize = 8;
  static constexpr uint32_t kReplySize = 8;
  static constexpr uint8_t kReplyLead = 0xE4;
  // Of each text the sorter takes this many characters, each followed by CR.
  static constexpr uint32_t kJobTextLength = 40;
  static constexpr uint32_t kMaxJobDataSize = 88;
  // Entries of a job query for every job (job number -1).
  static constexpr int32_t kAllJobs = -1;
  static constexpr int32_t kAllJobsEntries = 16;
  // The sorter's time to answer a query.
  static constexpr uint32_t kReplyDelay = 50;

  explicit CUSBSorterCtrl(int16_t printerIndex);
  ~CUSBSorterCtrl() override;

  // Write-only commands: false with last error 1 when the out pipe is not open.
  bool SetSorterParameter(const PSSorterParameter& param);
  // Last error 201 for a record below version 200 or a text holding a CR, which would add a line to
  // the sorter job.
  bool CreateJob(int32_t jobNo, const QXAPrinterParams& params);
  bool EndJob(int32_t jobNo);
  bool DeleteJob(int32_t jobNo);
  bool DeleteAllJobs();
  bool MoveStart();
  bool ResetSorter();

  // Queries: false with last error 1 when a pipe is not open or a reply does not echo the command.
  // One entry for a job number, kAllJobsEntries for kAllJobs; 201 when `capacity` is smaller.
  bool GetJobStatus(int32_t jobNo, PSSorterJobStatus* entries, int32_t capacity);
  // Either out may be null. Last error 1 also for an invalid reply or an unlisted error byte.
  bool GetSorterStatus(PSSorterStatus* status, int32_t* errorCode);

  // The CreateJob command and its data into `frame` (kCommandSize + kMaxJobDataSize bytes): its
  // length, or 0 with `refusal` set when the record cannot make a sorter job.
  static uint32_t BuildCreateJob(int32_t jobNo, const QXAPrinterParams& params, uint8_t* frame, int32_t* refusal);

  // Decoders of the replies. Each fills what it can and answers false for a reply out of range.
  static bool DecodeSorterStatus(const uint8_t* reply, PSSorterStatus* status);
  static int32_t BinStateToErrorCode(uint8_t nibble);
  static bool SorterErrorToErrorCode(uint8_t value, int32_t* code);
  static bool JobStateToErrorCode(uint8_t value, int32_t* code);
  static void DecodeJobStatus(const uint8_t* reply, PSSorterJobStatus* entry);

 private:
  bool WriteCommand(const uint8_t* command, uint32_t length);
  bool NeedsOutPipe();
  bool NeedsBothPipes();
};

QX_PRINTCTL_END
