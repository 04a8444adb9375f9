// The tool's messages: string-table ids, and how each is shown.
#pragma once

#include <cstdint>

namespace qx::tool {

namespace ui {
class CDialog;
}

inline constexpr int32_t kStringAbout = 101;
inline constexpr int32_t kStringProgress = 102;
inline constexpr int32_t kStringPrintCaption = 103;
inline constexpr int32_t kMessagePrinting = 1801;
inline constexpr int32_t kMessageUpdated = 1802;
inline constexpr int32_t kMessageNotConnected = 2000;
inline constexpr int32_t kMessageTwoOrMorePrinters = 2001;
inline constexpr int32_t kMessageFailed = 2007;
inline constexpr int32_t kMessagePrinterError = 2009;
inline constexpr int32_t kMessagePrinterWorking = 2010;
inline constexpr int32_t kMessageTimeOut = 2011;

// Shown at start, without an owner, when the tool's named objects are refused.
inline constexpr char kNamedObjectsRefused[] =
    "Named objects are refused.\nAnother user holds their names (see the error output).\n"
    "Please start the tool in your own login session, and try again.";

// Shows the string-table text in a message box owned by `owner`: caption "Update" and only an OK
// button for kMessageUpdated, caption "Error" with a warning icon for every other. The button pressed.
int32_t ShowToolMessage(ui::CDialog& owner, int32_t stringId);

}  // namespace qx::tool
