// One bulk-out transfer of a sorter host, decoded from the sorter's side. Every command is 8 bytes
// beginning ESC P; a job creation carries its data (text lines each ended by CR, zero padding to a
// multiple of 8) in the same transfer. A known command of the wrong length or with values the sorter
// does not take is malformed; bytes that open no known command are unknown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qx::sim {

inline constexpr size_t kSorterCommandSize = 8;
inline constexpr size_t kSorterMaxJobData = 88;
inline constexpr size_t kSorterMaxLineLength = 40;
inline constexpr size_t kSorterMaxLines = 2;
inline constexpr uint8_t kSorterReplyLead = 0xE4;
inline constexpr uint16_t kSorterAllJobs = 0xFFFF;

enum class SorterCommandKind {
  Unknown,
  Malformed,
  SetParameter,   // ESC P C M mode s1 s2 s3    mode, switches
  CreateJob,      // ESC P J C flags jh jl n    flags, job, lines
  EndJob,         // ESC P J E N D jh jl        job
  DeleteJob,      // ESC P J D E L jh jl        job
  DeleteAllJobs,  // ESC P D E L A L L
  MoveStart,      // ESC P M O V S T R
  Reset,          // ESC P C R E S E T
  JobStatus,      // ESC P J S jh jl 0 0        job (kSorterAllJobs: every job)
  SorterStatus,   // ESC P C S 0 0 0 0
};

struct SorterCommand {
  SorterCommandKind kind = SorterCommandKind::Unknown;
  uint8_t mode = 0;  // 'M', 'N' or 'O'
  bool switches[3] = {};
  uint8_t flags = 0;
  uint16_t job = 0;
  std::vector<std::string> lines;  // at most kSorterMaxLines, each at most kSorterMaxLineLength
};

SorterCommand DecodeSorterCommand(std::span<const uint8_t> transfer);

}  // namespace qx::sim
