// The print tests give every binding a message sink of their own; the application's message boxes
// are not part of this test program, so a message that reaches them is a fault of the test.
#include <gtest/gtest.h>

#include "tool_messages.h"

namespace qx::tool {

int32_t ShowToolMessage(ui::CDialog&, int32_t stringId) {
  ADD_FAILURE() << "message " << stringId << " went to a dialog, not to the test's sink";
  return 0;
}

}  // namespace qx::tool
