/*
 * Keeps a band image on disk between the job that lays it out and the job that prints it, with one
 * file per printer slot, group and position. MakeTempFilePath builds every name from the IPC lock
 * directory. The save, load and delete calls all go through it, so an out-of-range argument or a
 * missing folder fails each of them the same way. SaveTempImage removes any old file and writes
 * the rows into a fresh one. LoadTempImage reads the rows into a new band and requires the file to
 * end exactly where the pixels do.
 */
#include "engines/temp_image_file.h"

#include <cstdio>

#include "imaging/band_image.h"
#include "imaging/band_layout.h"
#include "platform/ipc_namespace.h"
#include "link/print_job_record.h"
#include "link/usb_no.h"
#include "platform/files.h"

QX_PRINTCTL_BEGIN

namespace {

// The longest path the platform takes, its terminating zero included.
constexpr size_t kMaxPath = 260;

// A file of someone else's making must never be written through or read in place of ours.
constexpr plat::FileOptions kPrivateFile{.ownerOnly = true, .noFollowLink = true};

constexpr bool kNamesCarryPosition = BuildProfile::kTempFileNamesCarryPosition;
// With names that carry the position, positions run from 0 to kHeldIdsPerGroup inclusive;
// otherwise 0 is the only position.
constexpr int32_t kLastPosition = kNamesCarryPosition ? kHeldIdsPerGroup : 0;

bool IsPosition(int32_t position) { return position >= 0 && position <= kLastPosition; }

// Moves the rows through the file in Row order, row 0 first, each exactly width * 3 bytes, so the
// band's row padding never reaches the file. A short transfer fails just as an error does: for a
// width of 5, every row must move exactly 15 bytes.
bool TransferRows(plat::Handle file, const BandLayout& layout, bool write) {
  const uint32_t rowBytes = static_cast<uint32_t>(layout.width) * 3;
  for (int32_t y = 0; y < layout.height; ++y) {
    uint32_t done = 0;
    const bool ok = write ? plat::WriteFile(file, layout.Row(y), rowBytes, &done)
                          : plat::ReadFile(file, layout.Row(y), rowBytes, &done);
    if (!ok || done != rowBytes) return false;
  }
  return true;
}

}  // namespace

std::string TempFileFolder() {
  const std::string folder = plat::IpcLockDirectory();
  // The slash is added here so callers can append a bare file name; an empty result stays empty so
  // callers can test it for failure.
  return folder.empty() ? folder : folder + "/";
}

bool MakeTempFilePath(int32_t usbNo, int32_t group, int32_t position, std::string* path) {
  // Every check comes before anything is built, so *path is untouched on each false return.
  if (path == nullptr || !IsUsbNo(usbNo) || group < 0 || group >= kHeldGroups || !IsPosition(position)) {
    return false;
  }
  const std::string folder = TempFileFolder();
  if (folder.empty()) return false;
  // All arguments are range-checked above, so a name stays far inside 32 bytes; for example slot
  // 5, group 1, position 2 gives qxs0005_1_2.tmp, with the slot padded to four digits.
  char name[32];
  if constexpr (kNamesCarryPosition) {
    std::snprintf(name, sizeof name, "qxs%04d_%d_%d.tmp", usbNo, group, position);
  } else {
    std::snprintf(name, sizeof name, "qx%04d_%d.tmp", usbNo, group);
  }
  std::string full = folder + name;
  // kMaxPath counts the terminating zero, so the longest path accepted is 259 characters.
  if (full.size() >= kMaxPath) return false;
  *path = std::move(full);
  return true;
}

bool SaveTempImage(int32_t usbNo, int32_t group, int32_t position, const QXDBandImageParams* band) {
  BandLayout layout;
  std::string path;
  // A band that has no valid 3-byte-per-pixel layout, or an out-of-range name, fails before any
  // file is touched.
  if (GetBandLayout(band, 3, &layout) != BandStatus::Ok || !MakeTempFilePath(usbNo, group, position, &path)) {
    return false;
  }
  // A leftover file keeps the mode it was made with; only a fresh one is surely owner-only.
  plat::DeleteFile(path);
  const plat::Handle file =
      plat::CreateFile(path, plat::FileAccess::Write, plat::FileCreation::CreateAlways, kPrivateFile);
  if (file == plat::kInvalidHandle) return false;
  const bool written = TransferRows(file, layout, true);
  // The handle is closed before deciding, because a failed close counts as a failed save. Either
  // failure removes the partial file, so a later load finds no file rather than a truncated image.
  const bool closed = plat::CloseHandle(file);
  if (written && closed) return true;
  plat::DeleteFile(path);
  return false;
}

bool LoadTempImage(int32_t usbNo, int32_t group, int32_t position, const QXRect& bounds, int sign,
                   QXDBandImageParams* out) {
  std::string path;
  if (out == nullptr || !MakeTempFilePath(usbNo, group, position, &path)) return false;
  QXDBandImageParams image{};
  // The band's size comes from bounds and sign, and its layout then fixes the bytes each row must
  // get; 5 x 3 bounds need 45 bytes.
  if (CreateBandImage(&image, bounds, sign) == 0) return false;
  BandLayout layout;
  GetBandLayout(&image, 3, &layout);
  const plat::Handle file = plat::CreateFile(path, plat::FileAccess::Read, plat::FileCreation::OpenExisting,
                                             {.noFollowLink = true});
  bool ok = file != plat::kInvalidHandle && TransferRows(file, layout, false);
  if (ok) {
    // A longer file is another image than the one this band stands for.
    uint8_t extra = 0;
    uint32_t got = 0;
    // One more read must give zero bytes, which means end of file. With 45 bytes expected, a
    // 46-byte file fails here, while a 44-byte file has already failed in TransferRows.
    ok = plat::ReadFile(file, &extra, 1, &got) && got == 0;
  }
  if (file != plat::kInvalidHandle) plat::CloseHandle(file);
  // The new band is freed on any failure, so out keeps whatever it held before.
  if (!ok) {
    DeleteBandImage(&image);
    return false;
  }
  *out = image;
  return true;
}

bool DeleteTempImageFile(int32_t usbNo, int32_t group, int32_t position) {
  std::string path;
  // Both an out-of-range argument and a failed delete give false.
  return MakeTempFilePath(usbNo, group, position, &path) && plat::DeleteFile(path);
}

// Tries every name the path builder can form. A failed delete lowers the result only if the file
// is still there afterwards, so names that were never written do not count, and the sweep goes on
// after a failure.
int32_t DeleteAllTempFiles() {
  if (TempFileFolder().empty()) return 0;
  int32_t result = 1;
  for (int32_t usbNo = 0; usbNo < kPrinterSlots; ++usbNo) {
    for (int32_t group = 0; group < kHeldGroups; ++group) {
      for (int32_t position = 0; position <= kLastPosition; ++position) {
        std::string path;
        if (!MakeTempFilePath(usbNo, group, position, &path)) return 0;
        if (!plat::DeleteFile(path) && plat::FileExists(path)) result = 0;
      }
    }
  }
  return result;
}

QX_PRINTCTL_END
