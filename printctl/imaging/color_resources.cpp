/*
 * Looks up a colour-table resource of type CDATA by id in the library's own module.
 */
#include "imaging/color_resources.h"

#include "imaging/own_module.h"
#include "platform/resources.h"

namespace qx {

std::span<const uint8_t> FindColorResource(int id) {
  return plat::FindResource(OwnModule(), kColorResourceType, id);
}

}  // namespace qx
