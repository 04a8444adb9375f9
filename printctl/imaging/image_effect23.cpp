#include "image_effect23.h"

#include <algorithm>
#include <array>
#include <optional>

#include "band_layout.h"
#include "effect_channel.h"
#include "parallel_rows.h"

namespace qx {
namespace {

constexpr int kWorkPad = 3;  // replicated pixels at each end of a channel's work line
// A sample of the correction costs some tens of a table lookup's; ParallelRows weighs work in those.
constexpr int64_t kCostPerSample = 32;

}  // namespace

CImageEffect23::CImageEffect23() = default;
CImageEffect23::~CImageEffect23() = default;

bool CImageEffect23::LoadParameterFile(const char* path, EffectParams* params) {
  return ReadEffectParameterCsv(path, params) == 0;
}

int CImageEffect23::DoEffect(const QXDBandImageParams* src, QXDBandImageParams* dst, const EffectParams* params,
                             int level, int topDown) {
  BandLayout in;
  BandLayout out;
  if (params == nullptr || GetBandLayout(src, 6, &in) != BandStatus::Ok ||
      GetBandLayout(dst, 6, &out) != BandStatus::Ok || out.width != in.width || out.height != in.height ||
      in.width > INT32_MAX - 2 * kWorkPad || !(params->J[0] >= 1) || !(params->J[1] >= 1)) {
    return 0;
  }
  const int kernel = level < 0 ? -1 : std::min(level, kEffectKernels - 1);
  // The channels share no state; each writes only its own samples of the band, so the source may be the
  // destination. All buffers are had before any sample is written.
  std::array<std::optional<EffectChannel>, 3> channels;
  for (int c = 0; c < 3; ++c) {
    channels[c].emplace(*params, c, kernel, in, out, topDown != 0);
    if (!channels[c]->Allocate()) return 0;
  }
  const int64_t work = static_cast<int64_t>(in.width) * in.height * kCostPerSample;
  ParallelRows(3, work, [&](int32_t begin, int32_t end) {
    for (int32_t c = begin; c < end; ++c) channels[c]->Run();
  });
  return 1;
}

}  // namespace qx
