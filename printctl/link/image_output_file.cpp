#include "link/image_output_file.h"

#include "link/log_settings.h"
#include "link/private_file.h"

QX_PRINTCTL_BEGIN

ImageOutput::ImageOutput() {
  const DebugOutputSettings& settings = g_debugOutputSettings;
  if (!settings.imageOutput || settings.imageOutputFileName[0] == '\0') return;
  // It lies where the settings say, perhaps in a folder other users share: opened as the log is.
  file_ = OpenPrivateFile(settings.imageOutputFileName, plat::FileAccess::Write, plat::FileCreation::CreateAlways);
}

ImageOutput::~ImageOutput() {
  if (file_ != plat::kInvalidHandle) plat::CloseHandle(file_);
}

void ImageOutput::Append(const void* data, uint32_t n) const {
  uint32_t written = 0;
  if (file_ != plat::kInvalidHandle) plat::WriteFile(file_, data, n, &written);
}

QX_PRINTCTL_END
