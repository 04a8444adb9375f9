/*
 * Implements the CUSBPrinter23 command set. Short commands build a fixed frame and go through
 * Command, which checks that the out pipe is open and sends. Query also checks the in pipe, waits
 * kReplyDelay after sending, reads a reply of exact length and checks its leading bytes. Checks
 * made here record their error through Fail. A print is checked in full before its header goes
 * out, and then its header, three colour planes and optional matte plane are streamed through a
 * transfer buffer. That buffer exists only while a plane is being sent.
 */
#include "link/family23/usb_printer23.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "profile/build_exports.h"
#include "imaging/band_layout.h"
#include "link/api_error.h"
#include "link/image_output_file.h"
#include "platform/clock.h"
#include "platform/files.h"

QX_PRINTCTL_BEGIN

namespace {

// Pipe numbers come from the build profile, not from the link.
constexpr int32_t kOutPipe = BuildProfile::kOutPipe;
constexpr int32_t kInPipe = BuildProfile::kInPipe;

// Reply lengths are fixed. An information reply is a 128-byte common part plus one 64-byte deck
// block (192 bytes) or two (256 bytes).
constexpr uint32_t kJobStatusReply = 26;
constexpr uint32_t kInfoReplyBothDecks = 256;
constexpr uint32_t kInfoReplyOneDeck = 192;
constexpr uint32_t kInfoFirstDeck = 128;  // reply byte of the first deck block
constexpr uint32_t kShortReply23 = 6;
// Six head bytes, then two hexadecimal characters for each of the 320 history bytes: 646 bytes.
constexpr uint32_t kHistoryReply = 6 + 2 * CUSBPrinter23::kErrorHistorySize;

// An image pixel holds three 16-bit samples and a matte pixel holds one.
constexpr int32_t kImageBytesPerPixel = 6;
constexpr int32_t kMatteBytesPerPixel = 2;

// The deck character of the media and history requests.
uint8_t DeckChar12(int32_t deck) { return deck == 2 ? '2' : '1'; }
// The deck character of the ink-skip and pre-heat commands.
uint8_t DeckChar012(int32_t deck) { return deck >= 0 && deck <= 2 ? static_cast<uint8_t>('0' + deck) : 0x00; }
// The setting byte of a switch: 0x80 switches it off.
uint8_t SwitchByte(int32_t on) { return on == 0 ? 0x80 : 0x00; }

// Writes the low 16 bits high byte first, so 0x1234 becomes 0x12, 0x34.
void PutWord(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

// -1 marks a character that is not a hexadecimal digit.
int HexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Negative sizes and sizes above 65535 fail.
bool FitsWord(int64_t value) { return value >= 0 && value <= 0xFFFF; }

// Whether the transfer can walk the band: false for a record that does not describe its pixel block.
// `layout` stays empty for a band without pixels, which sends nothing.
bool IsSendable(const QXDBandImageParams* band, int bytesPerPixel, BandLayout* layout) {
  // A null band or a negative width or height is refused before GetBandLayout sees it.
  if (band == nullptr || RectWidth(band->bounds) < 0 || RectHeight(band->bounds) < 0) return false;
  return GetBandLayout(band, bytesPerPixel, layout) != BandStatus::Invalid;
}

// The planes' way to the printer: bytes gather in the transfer buffer, which goes out whenever it is
// full; the last part is padded with zeros to the alignment. A copy of what is sent may go to a file.
class ChunkStream {
 public:
  // The stream borrows the buffer and the copy handle and owns neither. The buffer must hold
  // kTransferBufferSize bytes.
  ChunkStream(CUSBPrinter& printer, CUSBPrinterCtrlBaseMtx* link, uint8_t* buffer, plat::Handle copy)
      : printer_(printer), link_(link), buffer_(buffer), copy_(copy) {}

  uint8_t* Space() { return buffer_ + filled_; }
  uint32_t Room() const { return CUSBPrinter23::kTransferBufferSize - filled_; }
  // `n` bytes were put into Space(); a full buffer is sent.
  bool Commit(uint32_t n) {
    // The buffer is sent only when it is exactly full, so callers must never commit more than
    // Room().
    filled_ += n;
    return filled_ < CUSBPrinter23::kTransferBufferSize || Flush(filled_);
  }
  bool Append(const uint8_t* data, uint32_t n) {
    // Data larger than the room is split across sends. For example, 300000 bytes into an empty
    // buffer send 262144 bytes and leave 37856 bytes waiting.
    while (n > 0) {
      const uint32_t k = std::min(n, Room());
      std::memcpy(Space(), data, k);
      data += k;
      n -= k;
      if (!Commit(k)) return false;
    }
    return true;
  }
  bool Finish() {
    // Nothing waiting means nothing is sent, so a plane that ended on a full buffer gets no extra
    // part.
    if (filled_ == 0) return true;
    // Rounds up to the next multiple of 512, so 1000 waiting bytes go out as 1024 with 24 zeros.
    const uint32_t padded = (filled_ + CUSBPrinter23::kTransferAlignment - 1) / CUSBPrinter23::kTransferAlignment *
                            CUSBPrinter23::kTransferAlignment;
    std::memset(buffer_ + filled_, 0, padded - filled_);
    return Flush(padded);
  }

 private:
  bool Flush(uint32_t n) {
    // The count is reset before sending, so the buffer is empty even after a failed send.
    filled_ = 0;
    if (!printer_.SendToPipe(link_, kOutPipe, buffer_, n, nullptr)) return false;
    uint32_t written = 0;
    // The copy is written only after a successful send, and its outcome does not change the
    // result.
    if (copy_ != plat::kInvalidHandle) plat::WriteFile(copy_, buffer_, n, &written);
    return true;
  }

  CUSBPrinter& printer_;
  CUSBPrinterCtrlBaseMtx* link_;
  uint8_t* buffer_;
  plat::Handle copy_;
  uint32_t filled_ = 0;
};

}  // namespace

// Records the error and returns false, so callers can write `return Fail(...)`.
bool CUSBPrinter23::Fail(int32_t error) {
  m_lastError = error;
  return false;
}

bool CUSBPrinter23::Command(CUSBPrinterCtrlBaseMtx* link, const uint8_t* frame, uint32_t frameLength) {
  if (link == nullptr || !link->IsBulkHandleOpen(kOutPipe)) return Fail(Error_Something);
  return SendToPipe(link, kOutPipe, frame, frameLength, nullptr);
}

bool CUSBPrinter23::Query(CUSBPrinterCtrlBaseMtx* link, const uint8_t* frame, uint32_t frameLength, uint8_t* reply,
                          uint32_t replyLength, std::initializer_list<uint8_t> head) {
  // The in pipe is checked here, and Command checks the out pipe.
  if (link == nullptr || !link->IsBulkHandleOpen(kInPipe)) return Fail(Error_Something);
  if (!Command(link, frame, frameLength)) return false;
  plat::Sleep(kReplyDelay);
  if (!ReceiveFromPipe(link, kInPipe, reply, replyLength, nullptr)) return false;
  // Only the first head.size() bytes are compared. A mismatch fails after `reply` has already been
  // overwritten.
  if (!std::equal(head.begin(), head.end(), reply)) return Fail(Error_Something);
  return true;
}

bool CUSBPrinter23::GetJobStatus(CUSBPrinterCtrlBaseMtx* link, uint16_t job, JobStatus23* out) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  // The job number goes out high byte first in bytes 4 and 5, and the reply must echo both.
  const uint8_t frame[] = {kEsc, 0x56, 0x31, 0x30, static_cast<uint8_t>(job >> 8), static_cast<uint8_t>(job)};
  uint8_t reply[kJobStatusReply];
  if (!Query(link, frame, sizeof(frame), reply, sizeof(reply), {kReplyMark, 0x56, 0x31, 0x30, frame[4], frame[5]})) {
    return false;
  }
  out->jobNo = job;
  out->value = MakeWord(reply[6], reply[7]);
  std::memcpy(out->jobState, reply + 8, sizeof(out->jobState));
  std::memcpy(out->reserved, reply + 12, sizeof(out->reserved));
  std::memcpy(out->deck1Status, reply + 14, sizeof(out->deck1Status));
  std::memcpy(out->deck2Status, reply + 20, sizeof(out->deck2Status));
  return true;
}

bool CUSBPrinter23::GetPrinterInfo(CUSBPrinterCtrlBaseMtx* link, int32_t deck, PrinterInfoBlock23* block) {
  // A deck outside 0..2 is refused before anything is sent.
  if (block == nullptr || deck < 0 || deck > 2) return Fail(Error_FuncParamError);
  const uint8_t deckChar = static_cast<uint8_t>('0' + deck);
  const uint8_t frame[] = {kEsc, 0x56, 0x32, deckChar};
  uint8_t reply[kInfoReplyBothDecks];
  // The buffer is sized for the longer reply, and a single-deck reply fills only its first 192
  // bytes.
  const uint32_t length = deck == 0 ? kInfoReplyBothDecks : kInfoReplyOneDeck;
  if (!Query(link, frame, sizeof(frame), reply, length, {kReplyMark, 0x56, 0x32, deckChar})) return false;
  using B = PrinterInfoBlock23;
  uint8_t* bytes = block->bytes;
  // Zeroing first leaves a deck that was not asked for as all zeros.
  std::memset(bytes, 0, B::kSize);
  bytes[B::kDeckKindOffset] = static_cast<uint8_t>(deck);
  // Reply bytes 4..127 become block bytes 1..124.
  std::memcpy(bytes + B::kCommonOffset, reply + 4, B::kCommonSize);
  if (deck == 0) {
    // Reply bytes 128..191 go to deck 1 at 125..188, and bytes 192..255 go to deck 2 at 189..252.
    std::memcpy(bytes + B::kDeck1Offset, reply + kInfoFirstDeck, B::kDeckSize);
    std::memcpy(bytes + B::kDeck2Offset, reply + kInfoFirstDeck + B::kDeckSize, B::kDeckSize);
  } else {
    // The single deck block goes to the place of the deck asked for.
    std::memcpy(bytes + (deck == 1 ? B::kDeck1Offset : B::kDeck2Offset), reply + kInfoFirstDeck, B::kDeckSize);
  }
  // Block bytes 1 and 2 are repeated at 253 and 254, the bytes IsInfoBusy reads.
  bytes[B::kCopyOffset] = bytes[1];
  bytes[B::kCopyOffset + 1] = bytes[2];
  // The first six bytes of each deck block are copied to its status area, which IsStatusClear
  // reads.
  std::memcpy(bytes + B::kDeck1StatusOffset, bytes + B::kDeck1Offset, B::kStatusSize);
  std::memcpy(bytes + B::kDeck2StatusOffset, bytes + B::kDeck2Offset, B::kStatusSize);
  return true;
}

bool CUSBPrinter23::CheckPrintSize(CUSBPrinterCtrlBaseMtx* link, uint32_t size, bool matte, uint8_t out[3]) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  // Byte 8 is 0x80 when a matte is asked for.
  uint8_t frame[] = {kEsc, 0x56, 0x33, 0x00, 0, 0, 0, 0, static_cast<uint8_t>(matte ? 0x80 : 0x00), 0x00};
  // For example, size 0x07080400 gives width 1024 in bytes 4..5 and height 1800 in bytes 6..7.
  PutWord(frame + 4, size & 0xFFFF);  // width
  PutWord(frame + 6, size >> 16);     // height
  uint8_t reply[kShortReply23];
  if (!Query(link, frame, sizeof(frame), reply, sizeof(reply), {kReplyMark, 0x56, 0x33})) return false;
  // The caller gets reply bytes 3..5.
  std::memcpy(out, reply + 3, 3);
  return true;
}

bool CUSBPrinter23::GetMediaRemainAfterAllJobPrinted(CUSBPrinterCtrlBaseMtx* link, int32_t deck, uint16_t* out) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  // Any deck other than 2 is sent as '1'. The answer is read from reply bytes 4 and 5, high byte
  // first.
  const uint8_t frame[] = {kEsc, 0x56, 0x34, DeckChar12(deck)};
  uint8_t reply[kShortReply23];
  // The reply's fourth byte is zero, not the deck character.
  if (!Query(link, frame, sizeof(frame), reply, sizeof(reply), {kReplyMark, 0x56, 0x34, 0x00})) return false;
  *out = MakeWord(reply[4], reply[5]);
  return true;
}

bool CUSBPrinter23::GetErrorHistory(CUSBPrinterCtrlBaseMtx* link, uint8_t* out, int32_t deck) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  // Any deck other than 2 is sent as '1', and the reply must echo that character.
  const uint8_t frame[] = {kEsc, 0x72, 0x45, DeckChar12(deck)};
  uint8_t reply[kHistoryReply];
  if (!Query(link, frame, sizeof(frame), reply, sizeof(reply), {kReplyMark, 0x72, 0x45, frame[3], 0x02, 0x80})) {
    return false;
  }
  // Decoded whole before the caller's buffer is touched: a reply with a non-hexadecimal character is
  // refused, not half taken.
  uint8_t history[kErrorHistorySize];
  // History byte i comes from reply characters 6+2i and 7+2i, high digit first, so "3F" gives
  // 0x3F.
  for (uint32_t i = 0; i < kErrorHistorySize; ++i) {
    const int high = HexDigit(reply[6 + 2 * i]);
    const int low = HexDigit(reply[7 + 2 * i]);
    if (high < 0 || low < 0) return Fail(Error_Something);
    history[i] = static_cast<uint8_t>(high << 4 | low);
  }
  std::memcpy(out, history, sizeof(history));
  return true;
}

bool CUSBPrinter23::SetSleep(CUSBPrinterCtrlBaseMtx* link, uint32_t value) {
  // Values above 255 are sent as 0xFF, so 300 sends 0xFF.
  const uint8_t frame[] = {kEsc, 0x53, 0x53, static_cast<uint8_t>(value > 255 ? 0xFF : value)};
  return Command(link, frame, sizeof(frame));
}

bool CUSBPrinter23::Set_iSerial(CUSBPrinterCtrlBaseMtx* link, int32_t on) {
  // 0 sends 0x80, and any other value sends 0x00.
  const uint8_t frame[] = {kEsc, 0x53, 0x4E, SwitchByte(on)};
  return Command(link, frame, sizeof(frame));
}

bool CUSBPrinter23::SetInitialSettingP(CUSBPrinterCtrlBaseMtx* link, int32_t on) {
  const uint8_t frame[] = {kEsc, 0x53, 0x50, SwitchByte(on)};
  return Command(link, frame, sizeof(frame));
}

bool CUSBPrinter23::WakeUp(CUSBPrinterCtrlBaseMtx* link) {
  const uint8_t frame[] = {kEsc, 0x45, 0x57, 0x55};
  return Command(link, frame, sizeof(frame));
}

bool CUSBPrinter23::InkSkip(CUSBPrinterCtrlBaseMtx* link, int32_t deck) {
  // Decks 0..2 become '0'..'2'. Any other deck still sends the command, with a zero byte.
  const uint8_t frame[] = {kEsc, 0x45, 0x4A, DeckChar012(deck)};
  return Command(link, frame, sizeof(frame));
}

bool CUSBPrinter23::PreHeat(CUSBPrinterCtrlBaseMtx* link, int32_t deck) {
  const uint8_t frame[] = {kEsc, 0x45, 0x48, DeckChar012(deck)};
  return Command(link, frame, sizeof(frame));
}

bool CUSBPrinter23::MakePrintHeader(uint8_t* header, const QXDBandImageParams* matte, const QXAPrinterParams* params,
                                    const QXAImageEffectParams* effect, int32_t matteType, int32_t deck,
                                    uint16_t printerJobNo, int32_t reverseFlag, int32_t skipFlag) {
  // Returns false without recording an error; SendImagePrint records it instead.
  if (header == nullptr || params == nullptr || effect == nullptr) return false;
  // Sizes go out as 16-bit fields: one that does not fit is refused rather than cut.
  const int16_t width = params->printPixel[0], height = params->printPixel[1];
  int64_t matteWidth = 0, matteHeight = 0;
  // Without a matte the matte size fields stay zero.
  if (matteType != 0) {
    if (matte == nullptr) return false;
    matteWidth = RectWidth(matte->bounds);
    matteHeight = RectHeight(matte->bounds);
  }
  // Every check comes before the memset, so a refused header is left untouched.
  if (!FitsWord(width) || !FitsWord(height) || !FitsWord(matteWidth) || !FitsWord(matteHeight)) return false;

  std::memset(header + 4, 0, kPrintHeaderSize - 4);
  PutWord(header + 4, printerJobNo);
  // A flag of zero writes 1, and any other value writes 0.
  header[6] = reverseFlag == 0 ? 1 : 0;
  header[7] = skipFlag == 0 ? 1 : 0;
  PutWord(header + 16, static_cast<uint32_t>(width));
  PutWord(header + 18, static_cast<uint32_t>(height));
  PutWord(header + 20, static_cast<uint32_t>(matteWidth));
  PutWord(header + 22, static_cast<uint32_t>(matteHeight));
  // printMode 260 writes 3, 261 writes 4, and every other mode writes 0.
  header[24] = effect->printMode == 260 ? 3 : effect->printMode == 261 ? 4 : 0;
  header[32] = deck == 1 || deck == 2 ? static_cast<uint8_t>(deck) : 0;
  header[41] = static_cast<uint8_t>(matteType);
  const bool layout = (params->flags1 & 0x20) != 0;
  // multiCut is written only when flags1 has bit 0x20 set and the value lies in 0..10; otherwise
  // the byte is 0.
  header[48] = layout && params->multiCut >= 0 && params->multiCut <= 10 ? static_cast<uint8_t>(params->multiCut) : 0;
  return true;
}

bool CUSBPrinter23::SendImagePrint(CUSBPrinterCtrlBaseMtx* link, const QXDBandImageParams* image,
                                   const QXDBandImageParams* matte, const QXAPrinterParams* params,
                                   const QXAImageEffectParams* effect, int32_t matteType, int32_t deck,
                                   uint16_t printerJobNo, uint32_t subModel, int32_t reverseFlag, int32_t skipFlag) {
  if (link == nullptr || !link->IsBulkHandleOpen(kOutPipe)) return Fail(Error_Something);
  // Everything is checked before the header goes out: a refusal later would leave the printer with
  // a partial job.
  BandLayout unused;
  uint8_t header[kPrintHeaderSize];
  header[0] = kEsc;
  header[1] = 0x5A;
  header[2] = 0x54;
  // Only the low byte of subModel is kept.
  header[3] = static_cast<uint8_t>(subModel);
  // The band layouts themselves are not needed here, only whether they are valid.
  if (!IsSendable(image, kImageBytesPerPixel, &unused) ||
      (matteType != 0 && !IsSendable(matte, kMatteBytesPerPixel, &unused)) ||
      !MakePrintHeader(header, matte, params, effect, matteType, deck, printerJobNo, reverseFlag, skipFlag)) {
    return Fail(Error_FuncParamError);
  }
  if (!SendToPipe(link, kOutPipe, header, sizeof(header), nullptr)) return false;
  // The same delay as between a command and its reply, before the first plane.
  plat::Sleep(kReplyDelay);
  if (!SendImageData(link, image)) return false;
  if (matteType != 0 && !SendMatteImage(link, matte)) return false;
  // The closing delay runs only after every plane went out.
  plat::Sleep(kPrintEndDelay);
  return true;
}

bool CUSBPrinter23::AllocateTransferBuffer() {
  // The nothrow form gives null instead of throwing, and reset releases any earlier buffer.
  m_transferBuffer.reset(new (std::nothrow) uint8_t[kTransferBufferSize]);
  return m_transferBuffer ? true : Fail(Error_MemAllocError);
}

bool CUSBPrinter23::SendImageData(CUSBPrinterCtrlBaseMtx* link, const QXDBandImageParams* band) {
  BandLayout layout;
  if (!IsSendable(band, kImageBytesPerPixel, &layout)) return Fail(Error_FuncParamError);
  if (!AllocateTransferBuffer()) return false;
  // Its handle is passed on to each stream, and a stream given kInvalidHandle writes no copy.
  const ImageOutput copy;
  bool ok = true;
  // Each plane gets its own stream, so each plane's tail is padded on its own.
  for (int plane = 0; plane < 3 && ok; ++plane) {
    ChunkStream stream(*this, link, m_transferBuffer.get(), copy.get());
    for (int32_t y = 0; y < layout.height && ok; ++y) {
      // Samples are stored low byte first and go out high byte first.
      const uint8_t* sample = layout.Row(y) + 2 * plane;
      for (int32_t x = 0; x < layout.width && ok;) {
        // Room is always even, so limiting the run to Room()/2 samples keeps both bytes of a
        // sample in the same send.
        const int32_t run = std::min<int32_t>(layout.width - x, static_cast<int32_t>(stream.Room() / 2));
        uint8_t* out = stream.Space();
        for (int32_t i = 0; i < run; ++i, sample += kImageBytesPerPixel) {
          // The high byte goes first, then the low byte.
          out[2 * i] = sample[1];
          out[2 * i + 1] = sample[0];
        }
        x += run;
        ok = stream.Commit(static_cast<uint32_t>(run) * 2);
      }
    }
    ok = ok && stream.Finish();
  }
  // The buffer is released on success and on failure alike.
  m_transferBuffer.reset();
  return ok;
}

bool CUSBPrinter23::SendMatteImage(CUSBPrinterCtrlBaseMtx* link, const QXDBandImageParams* band) {
  BandLayout layout;
  if (!IsSendable(band, kMatteBytesPerPixel, &layout)) return Fail(Error_FuncParamError);
  if (!AllocateTransferBuffer()) return false;
  ChunkStream stream(*this, link, m_transferBuffer.get(), plat::kInvalidHandle);
  // Matte rows go out as stored, with no byte swap, through Append.
  const uint32_t rowBytes = static_cast<uint32_t>(layout.width) * kMatteBytesPerPixel;
  bool ok = true;
  for (int32_t y = 0; y < layout.height && ok; ++y) ok = stream.Append(layout.Row(y), rowBytes);
  ok = ok && stream.Finish();
  // The buffer is released on success and on failure alike.
  m_transferBuffer.reset();
  return ok;
}

QX_PRINTCTL_END
