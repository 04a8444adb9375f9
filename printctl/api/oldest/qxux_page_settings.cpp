#include "api/oldest/qxux_page_settings.h"

#include <mutex>

QX_PRINTCTL_BEGIN

namespace {
std::mutex g_pageSettingsLock;
QxuxPageSettings g_pageSettings;
}  // namespace

void SaveQxuxPageSettings(const QXXPrinterParams& params) {
  std::lock_guard<std::mutex> lock(g_pageSettingsLock);
  g_pageSettings = {params.printPixel[0], params.printPixel[1], params.sidePrint};
}

QxuxPageSettings LoadQxuxPageSettings() {
  std::lock_guard<std::mutex> lock(g_pageSettingsLock);
  return g_pageSettings;
}

QX_PRINTCTL_END
