/*
 * Loads a message's text from the owner dialog's resources and shows it in a box that dialog owns.
 */
#include "tool/tool_messages.h"

#include "tool/ui/dialog.h"

namespace qx::tool {

int32_t ShowToolMessage(ui::CDialog& owner, int32_t stringId) {
  const std::string text = owner.ui().resources.LoadString(stringId);
  if (stringId == kMessageUpdated) return owner.MessageBox(text, "Update", ui::MB_OK);
  return owner.MessageBox(text, "Error", ui::MB_OK | ui::MB_ICONWARNING);
}

}  // namespace qx::tool
