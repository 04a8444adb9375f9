// Texts of the exported records for the log's input lines. Each formatter writes one line without a
// line end, "NULL" for a null record, and never more than `size` bytes (the text is cut there and
// stays terminated). Pointer fields print as signed numbers of the pointer's own width.
#pragma once

#include <cstddef>
#include <cstdint>

#include "profile/build_profile.h"

struct QXDIDinfo;
struct QXDBandImageParams;
struct QX4PrinterParams;
struct QX4PrinterParams2;
struct QXAPrinterParams;
struct QXAImageEffectParams;

QX_PRINTCTL_BEGIN

void FormatQXDIDinfo(const QXDIDinfo* info, char* buffer, size_t size);
void FormatQXDBandImageParams(const QXDBandImageParams* band, char* buffer, size_t size);
void FormatQX4PrinterParams(const QX4PrinterParams* params, char* buffer, size_t size);
void FormatQX4PrinterParams2(const QX4PrinterParams2* params, char* buffer, size_t size);
void FormatQXAPrinterParams(const QXAPrinterParams* params, char* buffer, size_t size);
void FormatQXAImageEffectParams(const QXAImageEffectParams* params, char* buffer, size_t size);

// Appends "0x%02X, " for each of the first `length` bytes (at most 100) to the text in `text`, or
// "NULL" for null data; never writes beyond `size` bytes and always leaves the text terminated.
void FormatHexBytes(const void* data, uint32_t length, char* text, size_t size);

// Writes "NULL" for a null record; false when nothing more is to be written.
bool StartRecordText(const void* record, char* buffer, size_t size);

// The value of a pointer as the log prints it.
inline intptr_t PointerValue(const void* p) { return reinterpret_cast<intptr_t>(p); }

QX_PRINTCTL_END
