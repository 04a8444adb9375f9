// The files the library writes for its own debugging (the log, the image output), which may lie in
// the temporary folder every user shares: a link planted at the name or a file another user owns
// there is refused, so that nothing is written through them, and a file created is its owner's only.
#pragma once

#include <string>

#include "profile/build_profile.h"
#include "platform/files.h"
#include "platform/handle.h"

QX_PRINTCTL_BEGIN

// plat::kInvalidHandle when refused or when the file cannot be opened.
plat::Handle OpenPrivateFile(const std::string& path, plat::FileAccess access, plat::FileCreation creation);

QX_PRINTCTL_END
