// One call of each query and setting export that both builds have, as a routing table's row makes
// it: the result and one value of what the call handed out.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "profile/build_exports.h"

namespace qx::testing::query_probes {

// What a call gave back: its result and one value of what it handed out.
struct RouteOutcome {
  int32_t result = -1;
  int64_t answer = 0;
};
// The row does not look at what the call handed out.
inline constexpr int64_t kAny = INT64_MIN;

// Six characters of digits as their number; -1 for anything else.
inline int64_t Digits(const char* text, size_t n) {
  int64_t value = 0;
  for (size_t i = 0; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

using Probe = RouteOutcome (*)(const QXDIDinfo&);

inline RouteOutcome CheckPrinter(const QXDIDinfo& id) {
  QXDStatusInfo status{-1, -1, -1, -1};
  const int32_t result = QXU4CheckPrinter(&status, &id);
  return {result, status.printerStatus};
}
inline RouteOutcome SetPrintParameter2(const QXDIDinfo& id) {
  const QX4PrinterParams2 params{0x2, 0, 0, 1, 0};
  return {QXU4SetPrintParameter2(&params, &id), kAny};
}
inline RouteOutcome WarningPaperRest(const QXDIDinfo& id) {
  QX4PaperRest rest{5, 0xFFFF, -1};
  const int32_t result = QXU4WarningPaperRest(&rest, &id);
  return {result, rest.restSheet};
}
inline RouteOutcome CheckPaperRemain(const QXDIDinfo& id) {
  QX4PaperRemain remain{0xFFFF, 0, -1};
  const int32_t result = QXU4CheckPaperRemain(&remain, &id);
  return {result, remain.restSheet};
}
inline RouteOutcome GetTotalPrintCount(const QXDIDinfo& id) {
  int32_t count = -1;
  const int32_t result = QXU4GetTotalPrintCount(&count, &id);
  return {result, count};
}
inline RouteOutcome GetFWInfo(const QXDIDinfo& id) {
  QX4FWInfo info;
  std::memset(&info, 'x', sizeof info);
  const int32_t result = QXU4GetFWInfo(&info, &id);
  return {result, Digits(info.version_info1, sizeof info.version_info1)};
}
inline RouteOutcome GetMediaType(const QXDIDinfo& id) {
  QX4MediaInfo media{-1, 0xFFFF, -1};
  const int32_t result = QXU4GetMediaType(&media, &id);
  return {result, media.mediaCode};
}
inline RouteOutcome GetErrorHistory(const QXDIDinfo& id) {
  QX4ErrorHistoryEntry entries[QX4_ERROR_HISTORY_SIZE / sizeof(QX4ErrorHistoryEntry)];
  std::memset(entries, 0xFF, sizeof entries);
  const int32_t result = QXU4GetErrorHistory(entries, &id);
  return {result, entries[0].count};
}
inline RouteOutcome PrintOutorClear(const QXDIDinfo& id) { return {QXU3PrintOutorClear(1, &id), kAny}; }
inline RouteOutcome CheckInkSkip(const QXDIDinfo& id) {
  int16_t states[QX4_INK_SKIP_SIZE / sizeof(int16_t)];
  std::memset(states, 0xFF, sizeof states);
  const int32_t result = QXU4CheckInkSkip(states, &id);
  return {result, states[0]};
}
inline RouteOutcome InkSkip(const QXDIDinfo& id) { return {QXU4InkSkip(&id), kAny}; }
inline RouteOutcome PreHeat(const QXDIDinfo& id) { return {QXU4PreHeat(&id), kAny}; }

}  // namespace qx::testing::query_probes
