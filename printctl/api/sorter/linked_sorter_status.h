// What a printer that works with a sorter learns of its sorter: the sorter's own error, or else the
// state of the bin the printer delivers into.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "profile/build_exports.h"

QX_PRINTCTL_BEGIN

// The sorter's error code (2131 counted as none) when it is not 0; otherwise the printer's bin
// state by its sorter type, 0 for a printer of no type.
int32_t SorterResultForPrinter(int32_t sorterCode, const PSSorterStatus& status, int16_t printerID);

// The check of a printer's linked sorter: 100 without a link, the sorter link's last error when it
// cannot be read, else SorterResultForPrinter.
int32_t CheckLinkedSorterStatus(const QXDIDinfo& printer);

QX_PRINTCTL_END
