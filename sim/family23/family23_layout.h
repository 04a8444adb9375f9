// The 23 family's frames as the printer sees them: command bytes, reply heads and lengths, and where
// each field sits in the information block. Block offsets count from the host's block, whose byte 0
// is the deck kind the host adds; the reply carries common-block byte b at reply byte b + 3.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/command_bytes.h"

namespace qx::sim::family23 {

using sim::kEsc;
using sim::kReplyMark;

// Commands (after ESC).
inline constexpr uint8_t kQueryGroup = 0x56;     // 'V': job status, information, size, remain
inline constexpr uint8_t kJobStatus = 0x31;      // '1', then '0' and the job number
inline constexpr uint8_t kJobStatusSub = 0x30;
inline constexpr uint8_t kPrinterInfo = 0x32;    // '2', then the deck character
inline constexpr uint8_t kCheckPrintSize = 0x33; // '3'
inline constexpr uint8_t kMediaRemain = 0x34;    // '4', then the deck character
inline constexpr uint8_t kHistoryGroup = 0x72;   // 'r'
inline constexpr uint8_t kErrorHistory = 0x45;   // 'E', then the deck character
inline constexpr uint8_t kSettingGroup = 0x53;   // 'S'
inline constexpr uint8_t kSetSleep = 0x53;       // 'S'
inline constexpr uint8_t kSetISerial = 0x4E;     // 'N'
inline constexpr uint8_t kSetInitialP = 0x50;    // 'P'
inline constexpr uint8_t kActionGroup = 0x45;    // 'E'
inline constexpr uint8_t kWakeUp1 = 0x57;        // 'W' 'U'
inline constexpr uint8_t kWakeUp2 = 0x55;
inline constexpr uint8_t kInkSkip = 0x4A;        // 'J', then the deck character
inline constexpr uint8_t kPreHeat = 0x48;        // 'H', then the deck character
inline constexpr uint8_t kPrintGroup = 0x5A;     // 'Z' 'T': the print header
inline constexpr uint8_t kPrintHeader = 0x54;

inline constexpr size_t kShortFrame = 4;
inline constexpr size_t kJobStatusFrame = 6;
inline constexpr size_t kCheckPrintSizeFrame = 10;
inline constexpr size_t kPrintHeaderFrame = 512;
inline constexpr uint8_t kMatteFollows = 0x80;   // byte 8 of the size check
// The setting byte of the serial and initial-setting switches: 0x80 is off, 0x00 on.
inline constexpr uint8_t kSwitchOff = 0x80;
inline constexpr uint8_t kSwitchOn = 0x00;

inline constexpr size_t kJobStatusReply = 26;
inline constexpr size_t kInfoReplyBothDecks = 256;
inline constexpr size_t kInfoReplyOneDeck = 192;
inline constexpr size_t kPrintSizeReply = 6;
inline constexpr size_t kMediaRemainReply = 6;
inline constexpr size_t kHistoryBytes = 320;
inline constexpr size_t kHistoryReply = 6 + 2 * kHistoryBytes;  // 646
inline constexpr uint8_t kHistoryTag1 = 0x02;
inline constexpr uint8_t kHistoryTag2 = 0x80;

// Job-status reply.
inline constexpr size_t kJobStateAt = 8;        // 4 bytes
inline constexpr size_t kJobDeck1StatusAt = 14;  // 6 bytes
inline constexpr size_t kJobDeck2StatusAt = 20;  // 6 bytes

// Information reply: the common block, then one or two 64-byte deck blocks.
inline constexpr size_t kReplyCommonAt = 4;
inline constexpr size_t kCommonBlockBytes = 124;
inline constexpr size_t kReplyFirstDeckAt = kReplyCommonAt + kCommonBlockBytes;  // 128
inline constexpr size_t kDeckBlockBytes = 64;
// Reply byte of common-block byte `blockOffset` (1..124).
constexpr size_t ReplyOffset(size_t blockOffset) { return blockOffset + kReplyCommonAt - 1; }

// Common block, in block bytes.
inline constexpr size_t kBusyMarkAt = 2;
inline constexpr char kBusyMark = '@';
// Where the model character sits; the host reads it from the same block byte.
inline constexpr size_t kModelCharAt = 3;
inline constexpr size_t kSleepTimeAt = 23;
inline constexpr size_t kISerialAt = 24;
inline constexpr size_t kInitialSettingPAt = 25;
inline constexpr size_t kDualDeckAt = 30;
inline constexpr uint8_t kDualDeckMark = 0x80;
inline constexpr size_t kInfoExtraAt = 34;  // 3 bytes
inline constexpr size_t kSerialAt = 49;     // 6 UTF-16 characters, low byte first
inline constexpr size_t kSerialChars = 6;
inline constexpr size_t kVersionsAt = 61;   // 7 entries of 8 bytes: 6 characters, 16-bit number
inline constexpr size_t kVersionEntries = 7;
inline constexpr size_t kVersionEntryBytes = 8;
inline constexpr size_t kVersionTextChars = 6;

// Deck block, in bytes from the deck block's start.
inline constexpr size_t kDeckStatusAt = 0;        // 6 status bytes
inline constexpr size_t kDeckStatusBytes = 6;
inline constexpr size_t kDeckPrintCount2At = 9;   // 8 BCD digits
inline constexpr size_t kDeckInkSkipAt = 15;
inline constexpr size_t kDeckMediaTypeAt = 17;
inline constexpr size_t kDeckMediaSizeAt = 18;
inline constexpr size_t kDeckPaperRemainAt = 22;  // 16-bit, high byte first
inline constexpr size_t kDeckPrintCountAt = 26;   // 8 BCD digits

// Error history: four entries of five 16-byte records.
inline constexpr size_t kHistoryEntries = 4;
inline constexpr size_t kHistoryRecords = 5;
inline constexpr size_t kHistoryRecordBytes = 16;
inline constexpr size_t kRecordCode2At = 1;
inline constexpr size_t kRecordCode1At = 7;
inline constexpr size_t kRecordCountAt = 12;  // 8 BCD digits

}  // namespace qx::sim::family23
