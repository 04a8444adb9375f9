#include "imaging/image_effect23.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <limits>
#include <string>
#include <vector>

#include "imaging/effect_channel.h"
#include "imaging/effect_line_kernels.h"
#include "imaging/image_effect23_reference.h"
#include "imaging/image_effect23_test_support.h"
#include "imaging/imaging_thread_pool.h"
#include "imaging/scoped_thread_limit.h"
#include "platform/testing/child_process.h"

namespace qx {
namespace {

using testing::EffectBand16;
using testing::NeutralEffectParams;
using testing::RandomEffectParams;
using testing::ReferenceDoEffect;

int RunEffect(EffectBand16& band, const EffectParams& p, int level, int topDown) {
  CImageEffect23 effect;
  return effect.DoEffect(&band.band, &band.band, &p, level, topDown);
}

// The fast form against the plain one, bit for bit, over band shapes that reach every edge of the
// window, the offsets and the gain table; with the four-lane loops (where the processor has them) and
// with the two-lane ones.
TEST(ImageEffect23Test, MatchesTheReferenceBitForBit) {
  struct Shape {
    int width;
    int height;
  };
  const Shape shapes[] = {{5, 1}, {4, 2}, {3, 3}, {7, 4}, {2, 5}, {6, 6}, {1, 7}, {17, 12}, {33, 140}, {3, 2745}};
  uint32_t seed = 1;
  for (bool wide : {true, false}) {
    const bool previous = SetEffectWideVectors(wide);
    for (const Shape& shape : shapes) {
      for (int level : {-1, 0, 4, 12}) {
        for (int topDown : {1, 0}) {
          ++seed;
          const auto p = RandomEffectParams(seed);
          EffectBand16 source(shape.width, shape.height, seed % 2 == 0 ? -1 : 1, seed % 3 == 0 ? 4 : 0);
          source.FillRandom(seed);
          EffectBand16 fast = source;
          EffectBand16 reference = source;
          ASSERT_EQ(RunEffect(fast, *p, level, topDown), 1);
          ASSERT_EQ(ReferenceDoEffect(&reference.band, &reference.band, p.get(), level, topDown), 1);
          ASSERT_EQ(fast.pixels, reference.pixels) << shape.width << " x " << shape.height << " level " << level
                                                   << " topDown " << topDown << " wide " << wide;
          EXPECT_NE(fast.pixels, source.pixels);
        }
      }
    }
    SetEffectWideVectors(previous);
  }
}

// The channels' blocks overlap on the imaging threads, in place: any thread limit gives the plain form's
// bits, for bands of one block, of whole blocks and of a part block at the end.
TEST(ImageEffect23Test, MatchesTheReferenceAtEveryThreadLimit) {
  struct Shape {
    int width;
    int height;
  };
  for (const Shape shape : {Shape{61, 90}, Shape{40, 4 * kEffectBlockLines}, Shape{13, 5}}) {
    const auto p = RandomEffectParams(41 + shape.height);
    EffectBand16 source(shape.width, shape.height, -1, 2);
    source.FillRandom(41);
    EffectBand16 reference = source;
    ASSERT_EQ(ReferenceDoEffect(&reference.band, &reference.band, p.get(), 3, 0), 1);
    for (int limit : {1, 2, 3, 5, 8, 9}) {
      const testing::ScopedThreadLimit threads(limit);
      EffectBand16 fast = source;
      ASSERT_EQ(RunEffect(fast, *p, 3, 0), 1);
      EXPECT_EQ(fast.pixels, reference.pixels) << shape.width << " x " << shape.height << ", limit " << limit;
    }
  }
}

// Called from tasks already on the imaging threads (two jobs' sheets at once), each call runs its
// blocks on its own thread and still gives the plain form's bits.
TEST(ImageEffect23Test, RunsInsideTasksOfTheImagingThreads) {
  const auto p = RandomEffectParams(77);
  std::vector<EffectBand16> bands;
  for (int i = 0; i < 4; ++i) {
    bands.emplace_back(37, 70 + i, 1);
    bands.back().FillRandom(77 + i);
  }
  std::vector<EffectBand16> references = bands;
  for (EffectBand16& reference : references) {
    ASSERT_EQ(ReferenceDoEffect(&reference.band, &reference.band, p.get(), 1, 1), 1);
  }
  const testing::ScopedThreadLimit threads(4);
  std::atomic<int> done{0};
  RunOnImagingThreads(4, [&](int i) { done += RunEffect(bands[i], *p, 1, 1); });
  EXPECT_EQ(done, 4);
  for (size_t i = 0; i < bands.size(); ++i) EXPECT_EQ(bands[i].pixels, references[i].pixels) << i;
}

TEST(ImageEffect23Test, WritesIntoASeparateDestination) {
  const auto p = RandomEffectParams(99);
  EffectBand16 source(9, 20, 1);
  source.FillRandom(7);
  const EffectBand16 original = source;
  EffectBand16 fast(9, 20, -1, 6);  // other row order and stride
  EffectBand16 reference = fast;
  CImageEffect23 effect;
  ASSERT_EQ(effect.DoEffect(&source.band, &fast.band, p.get(), 2, 0), 1);
  ASSERT_EQ(ReferenceDoEffect(&source.band, &reference.band, p.get(), 2, 0), 1);
  EXPECT_EQ(fast.pixels, reference.pixels);
  EXPECT_EQ(source.pixels, original.pixels);
}

TEST(ImageEffect23Test, TheNeutralBlockGivesTheSamplesBack) {
  const auto p = NeutralEffectParams();
  for (int topDown : {0, 1}) {
    EffectBand16 band(31, 40, topDown ? -1 : 1);
    band.FillRandom(5 + topDown);
    const EffectBand16 original = band;
    ASSERT_EQ(RunEffect(band, *p, 3, topDown), 1);
    EXPECT_EQ(band.pixels, original.pixels);
  }
}

// With J[2..4] = 1 a line's factor is 1 + (m - m3) / J: a line standing alone uses its own mean for the
// lines before it (factor 1), the next line compares itself with line 0.
TEST(ImageEffect23Test, UsesTheFirstLinesMeanForTheLinesBeforeIt) {
  auto p = NeutralEffectParams();
  p->J[1] = 156;  // bin 39 - bin 78 = -39: factor 1 - 39 / 156 = 0.75
  p->J[2] = p->J[3] = p->J[4] = 1;
  p->L[0] = 0.5;
  EffectBand16 one(3, 1);
  one.Fill(40000);  // bin 78
  ASSERT_EQ(RunEffect(one, *p, -1, 1), 1);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(one.At(2, 0, c), 20000);  // gain L[0] of the last line

  for (int topDown : {1, 0}) {
    EffectBand16 two(3, 2, -1);
    const int first = topDown ? 0 : 1;  // the row processed first
    for (int x = 0; x < 3; ++x) {
      for (int c = 0; c < 3; ++c) {
        two.Set(x, first, c, 40000);
        two.Set(x, 1 - first, c, 20000);  // bin 39
      }
    }
    ASSERT_EQ(RunEffect(two, *p, -1, topDown), 1);
    EXPECT_EQ(two.At(1, first, 0), 40000) << topDown;     // factor 1, gain L[1]
    EXPECT_EQ(two.At(1, 1 - first, 2), 7500) << topDown;  // 0.75 x 20000 x L[0]
  }
}

TEST(ImageEffect23Test, KernelLevelsAboveEightUseKernelEight) {
  auto p = RandomEffectParams(3);
  EffectBand16 source(12, 15);
  source.FillRandom(3);
  auto run = [&](int level) {
    EffectBand16 band = source;
    EXPECT_EQ(RunEffect(band, *p, level, 1), 1);
    return band.pixels;
  };
  EXPECT_EQ(run(12), run(8));
  EXPECT_EQ(run(9), run(8));
  EXPECT_NE(run(8), run(7));
  // No kernel is kernel 0 with zero weights; with its weights it differs.
  const auto withKernel0 = run(0);
  for (int m = 0; m < 8; ++m) p->K[m] = 0;
  EXPECT_EQ(run(-1), run(0));
  EXPECT_NE(run(-1), withKernel0);
}

TEST(ImageEffect23Test, RefusesWhatItCannotCorrect) {
  const auto neutral = NeutralEffectParams();
  auto lowJ = NeutralEffectParams();
  lowJ->J[1] = 0.99;
  EffectBand16 band(4, 3);
  band.FillRandom(1);
  const EffectBand16 original = band;
  EffectBand16 small(4, 2);
  struct Case {
    const char* name;
    QXDBandImageParams src;
    QXDBandImageParams dst;
    const EffectParams* params;
  };
  const QXDBandImageParams good = band.band;
  const Case cases[] = {
      {"no pixels", {nullptr, -24, {0, 0, 4, 3}}, good, neutral.get()},
      {"zero stride", {band.pixels.data(), 0, {0, 0, 4, 3}}, good, neutral.get()},
      {"stride short of the width", {band.pixels.data(), -23, {0, 0, 4, 3}}, good, neutral.get()},
      {"destination stride short", good, {band.pixels.data(), 20, {0, 0, 4, 3}}, neutral.get()},
      {"no width", {band.pixels.data(), -24, {4, 0, 4, 3}}, good, neutral.get()},
      {"no height", {band.pixels.data(), -24, {0, 3, 4, 3}}, good, neutral.get()},
      {"destination of another size", good, small.band, neutral.get()},
      {"J[1] below 1", good, good, lowJ.get()},
      {"no block", good, good, nullptr},
  };
  for (const Case& c : cases) {
    CImageEffect23 effect;
    QXDBandImageParams dst = c.dst;
    EXPECT_EQ(effect.DoEffect(&c.src, &dst, c.params, 1, 1), 0) << c.name;
    EXPECT_EQ(band.pixels, original.pixels) << c.name;
  }
  CImageEffect23 effect;
  EXPECT_EQ(effect.DoEffect(nullptr, &band.band, neutral.get(), 1, 1), 0);
  EXPECT_EQ(effect.DoEffect(&band.band, nullptr, neutral.get(), 1, 1), 0);
}

// Parameter values far outside any calibration (NaN, infinities, huge gains) must still give levels.
TEST(ImageEffect23Test, NonFiniteParametersGiveLevelsNotCrashes) {
  auto p = RandomEffectParams(11);
  p->E0[3] = std::numeric_limits<double>::quiet_NaN();
  p->E1[0] = std::numeric_limits<double>::infinity();
  p->F[2] = 1e300;
  p->D[255] = -std::numeric_limits<double>::infinity();
  p->L[100] = std::numeric_limits<double>::quiet_NaN();
  p->J[2] = 1e308;
  EffectBand16 fast(8, 130);
  fast.FillRandom(2);
  EffectBand16 reference = fast;
  EXPECT_EQ(RunEffect(fast, *p, 5, 1), 1);
  EXPECT_EQ(ReferenceDoEffect(&reference.band, &reference.band, p.get(), 5, 1), 1);
  EXPECT_EQ(fast.pixels, reference.pixels);
}

// Run in a child whose address space is capped, so that the working buffers of a large band cannot be
// allocated.
QX_CHILD_BODY(EffectWithMemoryLimited) {
  const auto p = NeutralEffectParams();
  EffectBand16 band(1 << 20, 4);  // 24 MiB of pixels; the window alone needs 11 x 3 x 8 bytes a pixel
  band.FillRandom(4);
  const std::vector<uint8_t> original = band.pixels;
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = 256u << 20;
  if (setrlimit(RLIMIT_AS, &limit) != 0) return 3;
  CImageEffect23 effect;
  if (effect.DoEffect(&band.band, &band.band, p.get(), 1, 1) != 0) return 1;
  return band.pixels == original ? 0 : 2;
}

TEST(ImageEffect23Test, BuffersThatCannotBeAllocatedLeaveTheBandUnchanged) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators abort on exhausted memory instead of failing";
#else
  EXPECT_EQ(qx::testing::RunInChild("EffectWithMemoryLimited"), 0);
#endif
}

}  // namespace
}  // namespace qx
