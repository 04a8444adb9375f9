/*
 * Sizes and copies a caller's record by its version. The record's ver field is read, the first row
 * of the end table whose bound exceeds it gives the byte count, and a zero-filled copy receives
 * only that many bytes.
 */
#include "link/qxa_record_versions.h"

#include <cstring>

#include "link/qxa_record_version_ends.h"

QX_PRINTCTL_BEGIN

namespace {

template <typename Record, size_t N>
size_t SizeOfVersion(const Record* record, const std::array<VersionEnd, N>& ends) {
  uint32_t ver = 0;
  std::memcpy(&ver, &record->ver, sizeof ver);
  for (const VersionEnd& e : ends) {
    // For example, a full-build image-effect record of ver 102 is not below 101 or 102 but is
    // below 103, so it ends after pGammaTbl.
    if (ver < e.below) return e.size;
  }
  // Reached only for ver UINT32_MAX, which is not below kLatest; it is read as the latest version.
  return ends[N - 1].size;  // the latest version
}

template <typename Record, size_t N>
Record CopyOfVersion(const Record* record, const std::array<VersionEnd, N>& ends) {
  Record copy{};
  // The copy starts zeroed, so the fields past the version's end read as 0.
  std::memcpy(static_cast<void*>(&copy), record, SizeOfVersion(record, ends));
  return copy;
}

}  // namespace

size_t VersionedSize(const QXAPrinterParams* record) { return SizeOfVersion(record, kPrinterParamsEnds); }

size_t VersionedSize(const QXAImageEffectParams* record) { return SizeOfVersion(record, kImageEffectParamsEnds); }

QXAPrinterParams VersionedCopy(const QXAPrinterParams* record) { return CopyOfVersion(record, kPrinterParamsEnds); }

QXAImageEffectParams VersionedCopy(const QXAImageEffectParams* record) {
  return CopyOfVersion(record, kImageEffectParamsEnds);
}

QX_PRINTCTL_END
