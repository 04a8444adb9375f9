// The second build's record versions: where each version of its smaller records ends.
#include "second/qxa_record_versions.h"

#include <cstring>

QX_PRINTCTL_BEGIN

namespace {

struct VersionEnd {
  uint32_t below;  // versions below this one
  size_t size;     // end after this many bytes
};

// The last row covers the latest version and every later one.
constexpr uint32_t kLatest = UINT32_MAX;

#define QX_FIELD_END(Record, field) (offsetof(Record, field) + sizeof(Record::field))

// A record of this build is whole at every version: the versions only say which fields count.
constexpr VersionEnd kPrinterParamsEnds[] = {
    {kLatest, sizeof(QXAPrinterParams)},
};

// Up to version 103 the record ends before the four table pointers.
constexpr VersionEnd kImageEffectParamsEnds[] = {
    {kEffectVersionEffectTables, QX_FIELD_END(QXAImageEffectParams, overcoatMode)},
    {kLatest, QX_FIELD_END(QXAImageEffectParams, pEffectTbl4)},
};

#undef QX_FIELD_END

template <typename Record, size_t N>
size_t SizeOfVersion(const Record* record, const VersionEnd (&ends)[N]) {
  uint32_t ver = 0;
  std::memcpy(&ver, &record->ver, sizeof ver);
  for (const VersionEnd& e : ends) {
    if (ver < e.below) return e.size;
  }
  return ends[N - 1].size;  // the latest version
}

template <typename Record, size_t N>
Record CopyOfVersion(const Record* record, const VersionEnd (&ends)[N]) {
  Record copy{};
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
