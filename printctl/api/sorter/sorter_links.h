// Links the sorters of a list of printer records to the printers they belong to: a sorter and a
// printer that works with one are linked when they are functions of the same USB device, which
// their device serials show. Links are only ever added here.
#pragma once

#include <cstdint>
#include <span>

#include "profile/build_profile.h"
#include "qx_types.h"

QX_PRINTCTL_BEGIN

inline constexpr int16_t kSorterPrinterID = 1000;

void LinkSortersToPrinters(std::span<const QXDIDinfo> records);
void LinkSortersInArray(const QXDIDinfo* records, uint32_t count);

QX_PRINTCTL_END
