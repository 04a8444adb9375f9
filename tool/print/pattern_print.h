// What the two printer-control bindings share: the printer search, and the submission of the pattern
// with its wait for the job's end. The bindings differ only in their records and completion state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "qx_records.h"
#include "tool/print/pattern_bitmap.h"
#include "tool/print/print_completion.h"
#include "tool/tool_messages.h"

namespace qx::tool {

namespace ui {
class CDialog;
}

using InitProc = int32_t QX_CALL();
using SearchPrintersProc = int32_t QX_CALL(QXDIDinfo* records, uint32_t size, uint32_t* needed, uint32_t* count);

// Shows a string-table message of the tool.
using MessageSink = std::function<void(int32_t stringId)>;
// The messages as message boxes owned by `owner` (none without one).
MessageSink OwnerMessages(ui::CDialog* owner);

// What the user-interface thread does while a print keeps it waiting.
using WaitWork = std::function<void()>;
// Lets the windows paint (none without an owner): the thread stays the print's, input waits.
WaitWork OwnerPainting(ui::CDialog* owner);

// Retries of a busy printer or send lock (102, 104) are this far apart and end after this long, as the
// pre-check's busy wait does. A full print of the pattern ends well within the job's bound; the job's
// thread leaves the library right after its completion.
inline constexpr uint32_t kBusyRetryMs = 1000;
inline constexpr uint32_t kBusyRetryLimitMs = 100000;
inline constexpr uint32_t kJobEndWaitMs = 600000;
inline constexpr uint32_t kJobThreadWaitMs = 60000;
// While it waits, the thread does its wait work at least this often.
inline constexpr uint32_t kWaitWorkIntervalMs = 50;

// No library result: the printer stayed busy, or the job did not end, within the bounds above.
inline constexpr int32_t kPrintTimedOut = -1;

// The pattern file, "image\adjptn1.bmp" in the program's own folder.
std::string AdjustPatternPath();

// The first printer of the R85 family the library finds (the library lists every model it serves).
bool SearchFirstPrinter(SearchPrintersProc* search, QXDIDinfo* found);
bool IsR85FamilyPrinter(int32_t printerId);

struct PrintWaitOutcome {
  int32_t result = 1;       // the library's, or kPrintTimedOut
  bool jobUnended = false;  // a job was accepted and not seen to end: its thread may still run in the library
};

// Calls `submit` (the library's send, 1 without it) until it is not busy, and after an accepted
// submission waits for the job's end and then for its thread, doing `whileWaiting` (when given)
// through every wait.
PrintWaitOutcome SubmitAndWait(PrintCompletionState& state, const std::function<int32_t()>& submit,
                               const WaitWork& whileWaiting = {});

}  // namespace qx::tool
