// The job's record of its linked sorter, which only the full build keeps.
#include "engines/print_data.h"

QX_PRINTCTL_BEGIN

void CPrintData::SetSorterIDInfo(const QXDIDinfo* info) { sorterIdInfo = info != nullptr ? *info : QXDIDinfo{}; }

QX_PRINTCTL_END
