/*
 * Maps the build's named shared section once in each process and publishes its address in the
 * atomic g_qxddat for GetQxddat. Detaching clears that pointer before unmapping.
 */
#include "link/qxddat_section.h"

#include "link/link_globals.h"
#include "platform/shared_section.h"

QX_PRINTCTL_BEGIN

static_assert(sizeof(QXDDAT) == BuildProfile::kSection.size, "the section layout is the build's");

bool AttachQxddat() {
  if (g_qxddatSection) return true;
  g_qxddatSection = plat::SharedSection::Attach(BuildProfile::kSectionName, sizeof(QXDDAT));
  if (!g_qxddatSection) return false;
  // A mapping shorter than QXDDAT is dropped, so that no table is read past its end.
  if (g_qxddatSection->size() < sizeof(QXDDAT)) {
    g_qxddatSection.reset();
    return false;
  }
  g_qxddat.store(static_cast<QXDDAT*>(g_qxddatSection->data()));
  return true;
}

void DetachQxddat() {
  // Cleared first, so GetQxddat returns null before the mapping goes away.
  g_qxddat.store(nullptr);
  g_qxddatSection.reset();
}

QXDDAT* GetQxddat() { return g_qxddat.load(); }

QX_PRINTCTL_END
