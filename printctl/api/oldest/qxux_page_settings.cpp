#include "api/oldest/qxux_page_settings.h"

#include <mutex>

#include "platform/fork_hooks.h"

QX_PRINTCTL_BEGIN

namespace {
std::mutex g_pageSettingsLock;
// Callers' threads inside the exports take it: a child forked meanwhile must not find it held.
const plat::ForkHeldLock g_pageSettingsForkLock(g_pageSettingsLock);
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

std::mutex& QxuxPageSettingsLock() { return g_pageSettingsLock; }

QX_PRINTCTL_END
