/*
 * Opens through plat::CreateFile, refusing links and files owned by others; a created file is its
 * owner's only.
 */
#include "link/private_file.h"

QX_PRINTCTL_BEGIN

plat::Handle OpenPrivateFile(const std::string& path, plat::FileAccess access, plat::FileCreation creation) {
  return plat::CreateFile(path, access, creation, {.ownerOnly = true, .noFollowLink = true, .ownFileOnly = true});
}

QX_PRINTCTL_END
