/*
 * Builds and sends the sorter's 8-byte ESC P commands over the printer base's pipes. Each
 * write-only command goes through WriteCommand, which needs the out pipe and a complete write. The
 * two queries need both pipes: they write the command, wait kReplyDelay, read fixed-size replies,
 * check the echoed letters, and then hand the bytes to the static decoders. On failure,
 * m_lastError is set to Error_Something or Error_FuncParamError.
 */
#include "link/sorter/usb_sorter_ctrl.h"

#include <cstring>

#include "link/command_bytes.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

// Ends each text line of a sorter job, so no text may contain it.
constexpr uint8_t kCr = 0x0D;
// Records with params.ver below this cannot make a sorter job.
constexpr uint32_t kQXAVersionSorterJob = 200;
// Flags byte of a sorter job.
constexpr uint8_t kJobFlagReserved2 = 0x01;
constexpr uint8_t kJobFlagReserved3 = 0x10;

// The job number goes out as two bytes, high byte first. For example, 0x1234 gives 0x12 then 0x34,
// and kAllJobs (-1) gives 0xFF 0xFF.
uint8_t High(int32_t jobNo) { return static_cast<uint8_t>((jobNo >> 8) & 0xFF); }
uint8_t Low(int32_t jobNo) { return static_cast<uint8_t>(jobNo & 0xFF); }

// The text's characters the sorter takes, never reading past them; false when they hold a CR.
bool JobText(const char* text, uint32_t* length) {
  *length = static_cast<uint32_t>(strnlen(text, CUSBSorterCtrl::kJobTextLength));
  // Only the first `length` bytes are searched, so a CR beyond character 40 does not refuse the
  // text.
  return std::memchr(text, kCr, *length) == nullptr;
}

}  // namespace

CUSBSorterCtrl::CUSBSorterCtrl(int16_t printerIndex) : CUSBPrinterCtrlBaseMtx(printerIndex) {}

CUSBSorterCtrl::~CUSBSorterCtrl() = default;

// Sets Error_Something when the pipe is closed, so callers can return false without setting an
// error of their own.
bool CUSBSorterCtrl::NeedsOutPipe() {
  if (IsHandleOpen(kOutPipeMask)) return true;
  m_lastError = Error_Something;
  return false;
}

bool CUSBSorterCtrl::NeedsBothPipes() {
  if (IsHandleOpen(kOutPipeMask | kInPipeMask)) return true;
  m_lastError = Error_Something;
  return false;
}

bool CUSBSorterCtrl::WriteCommand(const uint8_t* command, uint32_t length) {
  if (!NeedsOutPipe()) return false;
  // A short write counts as failure, with m_lastError left as Write set it.
  return Write(command, length) == length;
}

bool CUSBSorterCtrl::SetSorterParameter(const PSSorterParameter& param) {
  // Mode 1 gives 'M', mode 2 gives 'N', and any other value gives 'O'. Each switch byte is 1 only
  // when its switch equals 1.
  const uint8_t mode = param.mode == 1 ? 'M' : param.mode == 2 ? 'N' : 'O';
  const uint8_t command[kCommandSize] = {kEsc,
                                         'P',
                                         'C',
                                         'M',
                                         mode,
                                         static_cast<uint8_t>(param.switch1 == 1),
                                         static_cast<uint8_t>(param.switch2 == 1),
                                         static_cast<uint8_t>(param.switch3 == 1)};
  return WriteCommand(command, sizeof command);
}

uint32_t CUSBSorterCtrl::BuildCreateJob(int32_t jobNo, const QXAPrinterParams& params, uint8_t* frame,
                                        int32_t* refusal) {
  if (params.ver < kQXAVersionSorterJob) {
    *refusal = Error_FuncParamError;
    return 0;
  }
  uint32_t length1 = 0;
  uint32_t length2 = 0;
  // Both texts are checked before the frame is touched, so a refused record leaves `frame`
  // unchanged.
  if ((params.text1 != nullptr && !JobText(params.text1, &length1)) ||
      (params.text2 != nullptr && !JobText(params.text2, &length2))) {
    *refusal = Error_FuncParamError;
    return 0;
  }
  // Zeroing the whole frame makes the padding added below zero bytes.
  std::memset(frame, 0, kCommandSize + kMaxJobDataSize);
  uint8_t* data = frame + kCommandSize;
  uint32_t n = 0;
  // A line is written for text1 even when text1 is null but text2 is given, so text2 always lands
  // on the second line: null text1 with "XYZ" gives "\rXYZ\r".
  if (params.text1 != nullptr) {
    std::memcpy(data, params.text1, length1);
    n = length1;
    data[n++] = kCr;
  } else if (params.text2 != nullptr) {
    data[n++] = kCr;
  }
  if (params.text2 != nullptr) {
    std::memcpy(data + n, params.text2, length2);
    n += length2;
    data[n++] = kCr;
  }
  // Rounds up to a multiple of 8. "AB" alone gives "AB\r", n=3, padded to 8, so the frame is 16
  // bytes. Two 40-character texts give 82, padded to 88, which is kMaxJobDataSize, so n always
  // fits the length byte.
  n = (n + 7) / 8 * 8;
  uint8_t flags = 0;
  if (params.reserved2 == 1) flags |= kJobFlagReserved2;
  if (params.reserved3 != 0) flags |= kJobFlagReserved3;
  const uint8_t command[kCommandSize] = {kEsc, 'P', 'J', 'C', flags, High(jobNo), Low(jobNo), static_cast<uint8_t>(n)};
  std::memcpy(frame, command, kCommandSize);
  return kCommandSize + n;
}

bool CUSBSorterCtrl::CreateJob(int32_t jobNo, const QXAPrinterParams& params) {
  uint8_t frame[kCommandSize + kMaxJobDataSize];
  int32_t refusal = Error_NoError;
  const uint32_t length = BuildCreateJob(jobNo, params, frame, &refusal);
  // A built frame is at least kCommandSize bytes long, so 0 only ever means refusal.
  if (length == 0) {
    m_lastError = refusal;
    return false;
  }
  return WriteCommand(frame, length);
}

bool CUSBSorterCtrl::EndJob(int32_t jobNo) {
  const uint8_t command[kCommandSize] = {kEsc, 'P', 'J', 'E', 'N', 'D', High(jobNo), Low(jobNo)};
  return WriteCommand(command, sizeof command);
}

bool CUSBSorterCtrl::DeleteJob(int32_t jobNo) {
  const uint8_t command[kCommandSize] = {kEsc, 'P', 'J', 'D', 'E', 'L', High(jobNo), Low(jobNo)};
  return WriteCommand(command, sizeof command);
}

bool CUSBSorterCtrl::DeleteAllJobs() {
  const uint8_t command[kCommandSize] = {kEsc, 'P', 'D', 'E', 'L', 'A', 'L', 'L'};
  return WriteCommand(command, sizeof command);
}

bool CUSBSorterCtrl::MoveStart() {
  const uint8_t command[kCommandSize] = {kEsc, 'P', 'M', 'O', 'V', 'S', 'T', 'R'};
  return WriteCommand(command, sizeof command);
}

bool CUSBSorterCtrl::ResetSorter() {
  const uint8_t command[kCommandSize] = {kEsc, 'P', 'C', 'R', 'E', 'S', 'E', 'T'};
  return WriteCommand(command, sizeof command);
}

bool CUSBSorterCtrl::GetJobStatus(int32_t jobNo, PSSorterJobStatus* entries, int32_t capacity) {
  // kAllJobs asks for 16 entries and any other job number asks for one. The reply buffer is sized
  // for the larger case, 16 × 8 = 128 bytes.
  const int32_t count = jobNo == kAllJobs ? kAllJobsEntries : 1;
  if (entries == nullptr || capacity < count) {
    m_lastError = Error_FuncParamError;
    return false;
  }
  if (!NeedsBothPipes()) return false;
  const uint8_t command[kCommandSize] = {kEsc, 'P', 'J', 'S', High(jobNo), Low(jobNo), 0x00, 0x00};
  bool ok = Write(command, sizeof command) == sizeof command;
  // Waits even after a short write, and then still reads the expected reply length before
  // reporting that write.
  plat::Sleep(kReplyDelay);
  uint8_t reply[kAllJobsEntries * kReplySize];
  const uint32_t replyLength = static_cast<uint32_t>(count) * kReplySize;
  // A short read returns false without setting m_lastError itself.
  if (Read(reply, replyLength) != replyLength) return false;
  if (!ok) return false;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = reply + i * kReplySize;
    // Every entry must echo the lead byte and 'P' 'J'. One bad entry fails the whole query, even
    // when earlier entries are already decoded.
    if (entry[0] != kReplyLead || entry[1] != 'P' || entry[2] != 'J') {
      m_lastError = Error_Something;
      return false;
    }
    DecodeJobStatus(entry, &entries[i]);
  }
  return true;
}

bool CUSBSorterCtrl::GetSorterStatus(PSSorterStatus* status, int32_t* errorCode) {
  if (!NeedsBothPipes()) return false;
  const uint8_t command[kCommandSize] = {kEsc, 'P', 'C', 'S', 0x00, 0x00, 0x00, 0x00};
  const bool written = Write(command, sizeof command) == sizeof command;
  plat::Sleep(kReplyDelay);
  // The wait comes before this check, so a failed write still costs kReplyDelay.
  if (!written) return false;
  uint8_t reply[kReplySize];
  if (Read(reply, sizeof reply) != sizeof reply) return false;
  if (reply[0] != kReplyLead || reply[1] != 'P' || reply[2] != 'C') {
    m_lastError = Error_Something;
    return false;
  }
  // Each out is decoded only when given. Byte 7 of the reply is the sorter's error byte.
  if (status != nullptr && !DecodeSorterStatus(reply, status)) {
    m_lastError = Error_Something;
    return false;
  }
  if (errorCode != nullptr && !SorterErrorToErrorCode(reply[7], errorCode)) {
    m_lastError = Error_Something;
    return false;
  }
  return true;
}

QX_PRINTCTL_END
