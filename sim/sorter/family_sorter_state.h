// Everything a virtual sorter knows: its bins, order, level, switches, setting and error byte, and
// the jobs a host created. Tests set it up before or while a host talks to the sorter
// (FamilySorter::Update).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qx::sim {

// Job states the sorter reports.
inline constexpr uint8_t kSorterJobAbsent = 0;
inline constexpr uint8_t kSorterJobWaiting = 1;   // created, its printer has not begun it
inline constexpr uint8_t kSorterJobStarted = 2;   // its printer is printing it
inline constexpr uint8_t kSorterJobTaking = 3;    // its sheets are arriving
inline constexpr uint8_t kSorterJobSorting = 4;   // its printer is done, the last sheets are sorted
inline constexpr uint8_t kSorterJobFinished = 15;
inline constexpr uint8_t kSorterJobError = 238;
inline constexpr size_t kSorterJobCapacity = 16;

// Order bytes of the status reply.
inline constexpr uint8_t kSorterOrderIdle = 0x00;
inline constexpr uint8_t kSorterOrderMoving = 0x01;
inline constexpr uint8_t kSorterOrderFault = 0xEE;

struct SorterJob {
  uint16_t jobNo = 0;
  uint8_t flags = 0;
  std::vector<std::string> lines;
  uint8_t state = kSorterJobWaiting;
  uint8_t tag = 0;     // sheets taken
  uint8_t detail = 0;  // with state kSorterJobError
  uint32_t sheetsBefore = 0;  // the printer's count when the job became the sorter's current one
  bool current = false;
};

struct SorterState {
  // Bin states 0 (empty), 1 and 2, one nibble each of status byte 3.
  uint8_t bin1 = 0;
  uint8_t bin2 = 0;
  uint8_t order = kSorterOrderIdle;
  int level = 3;  // 1 to 3
  bool switch1 = true;
  bool switch2 = true;
  bool switch3 = false;
  uint8_t setting = 0;  // 0 until a mode is set: 'M' 1, 'N' 2, 'O' 3
  uint8_t errorByte = 0;
  std::vector<SorterJob> jobs;

  // Faults. A stalled sorter moves no job on; a status reply, when given, is answered as it is.
  bool stalled = false;
  std::optional<std::array<uint8_t, 8>> statusReply;
  // How long a move started by the host keeps the order busy (platform clock).
  uint32_t moveDurationMs = 500;
  uint32_t moveStartedAt = 0;

  // What the host did, for tests.
  uint32_t moveStarts = 0;
  uint32_t resets = 0;
  uint32_t jobsCleared = 0;
  std::vector<uint16_t> endedJobs;    // the latest (kKeptRecordEntries), in order
  std::vector<uint16_t> deletedJobs;  // the same
  uint32_t unanswered = 0;  // unknown or malformed transfers, and jobs past the capacity
};

}  // namespace qx::sim
