// The files in which a layout job's image waits until the job that prints the sheet takes it: one per
// printer slot, group (deck) and position on the sheet, holding the image's rows from the top down as
// blue, green, red bytes, with no header and no padding.
#pragma once

#include <cstdint>
#include <string>

#include "profile/build_profile.h"
#include "profile/build_exports.h"

QX_PRINTCTL_BEGIN

// Where the files live: the private folder of the machine-wide state they belong with (the IPC
// namespace's, owner-only), so that every process sharing the job list, and only those, see them.
// Ends in '/'; empty when the folder cannot be had.
std::string TempFileFolder();

// The full path of the file for (slot 0..31, group 0..2, position 0..5; the second build's only
// position is 0); false for an argument out of range, when the folder is unknown, or when the path
// would not fit the platform's 260 characters.
bool MakeTempFilePath(int32_t usbNo, int32_t group, int32_t position, std::string* path);

// Writes the band (a valid 24-bit band) to a fresh owner-only file; a file that cannot be written
// whole is removed again. False on any failure.
bool SaveTempImage(int32_t usbNo, int32_t group, int32_t position, const QXDBandImageParams* band);

// Reads the file into a new white band of `bounds` (row order: top-down for sign < 0, bottom-up
// otherwise). The file must hold exactly the band's pixels; otherwise, or on any failure, false and
// `out` is left as it was. The caller frees the band (DeleteBandImage).
bool LoadTempImage(int32_t usbNo, int32_t group, int32_t position, const QXRect& bounds, int sign,
                   QXDBandImageParams* out);

// False when the file was not there or could not be removed.
bool DeleteTempImageFile(int32_t usbNo, int32_t group, int32_t position);

// Removes every file of every slot, group and position 0..5. 1 when none is left, 0 when the
// library's folder is unknown or a file could not be removed.
int32_t DeleteAllTempFiles();

QX_PRINTCTL_END
