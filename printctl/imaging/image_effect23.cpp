#include "imaging/image_effect23.h"

#include <algorithm>
#include <array>
#include <optional>

#include "imaging/band_buffer_cache.h"
#include "imaging/band_layout.h"
#include "imaging/effect_channel.h"
#include "imaging/effect_pipeline.h"
#include "imaging/parallel_rows.h"

namespace qx {
namespace {

constexpr int kWorkPad = 3;  // replicated pixels at each end of a channel's work line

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
  const size_t doubles = EffectChannel::WorkingDoubles(in.width, in.height, kernel);
  if (doubles == 0) return 0;
  // The channels' lines live in one block that the next sheet takes again rather than faulting it in.
  const ReusedArray<double> block = TakeReusedArray<double>(3 * doubles);
  if (block == nullptr) return 0;
  // The channels share no state; each writes only its own samples of the band, so the source may be the
  // destination. All buffers are had before any sample is written.
  std::array<std::optional<EffectChannel>, 3> channels;
  for (int c = 0; c < 3; ++c) {
    channels[c].emplace(*params, c, kernel, in, out, topDown != 0);
    if (!channels[c]->Allocate(block.get() + c * doubles)) return 0;
  }
  EffectChannel* const running[3] = {&*channels[0], &*channels[1], &*channels[2]};
  RunEffectPipeline(running, ImagingThreads());
  return 1;
}

}  // namespace qx
