// Placeholder until the layout jobs land; removed with them.
#include "engines/dll_func23.h"

QX_PRINTCTL_BEGIN

const LayoutRow* CDllFunc23::GetLayoutInfo(const QXAPrinterParams*) { return nullptr; }
// Returns false without writing the count.
bool CDllFunc23::CheckLayoutCount(PrintJobContext*, int32_t*) { return false; }
// Each pre-step and layout step reports false and leaves the context and band as given;
// AdjustLayout does nothing.
bool CDllFunc23::DoPreProc1_NormalJob(PrintJobContext*) { return false; }
bool CDllFunc23::DoPreProc2(PrintJobContext*) { return false; }
void CDllFunc23::AdjustLayout(PrintJobContext*) {}
bool CDllFunc23::DoPreProc1(PrintJobContext*) { return false; }
bool CDllFunc23::DoPreProc1_Layout_NotLastJob(PrintJobContext*, QXDBandImageParams*) { return false; }
bool CDllFunc23::DoPreProc1_Layout_LastJob(PrintJobContext*, QXDBandImageParams*) { return false; }
bool CDllFunc23::DoPreProc2_ForcedPrint(PrintJobContext*) { return false; }
bool CDllFunc23::MakeLayout(PrintJobContext*, QXDBandImageParams*) { return false; }
// Returns false for any number, so no layout counts as disabled.
bool CDllFunc23::IsLayoutDisabled(int32_t) { return false; }

QX_PRINTCTL_END
