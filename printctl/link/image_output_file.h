// The debug copy of the image data a command set sends, when the settings ask for one: opened for
// the length of one print and closed at the end of its scope.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "platform/files.h"
#include "platform/handle.h"

QX_PRINTCTL_BEGIN

class ImageOutput {
 public:
  ImageOutput();
  ~ImageOutput();
  ImageOutput(const ImageOutput&) = delete;
  ImageOutput& operator=(const ImageOutput&) = delete;
  plat::Handle get() const { return file_; }
  // Appends what was sent, when the copy is open.
  void Append(const void* data, uint32_t n) const;

 private:
  plat::Handle file_ = plat::kInvalidHandle;
};

QX_PRINTCTL_END
