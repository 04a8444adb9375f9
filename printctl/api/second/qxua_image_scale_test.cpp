// The band scaling export: its refusals, and bands scaled up and down through the built library.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "imaging/band_image_scale_reference.h"
#include "imaging/filter_test_band.h"
#include "pelvant.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/module.h"
#include "platform/testing/child_process.h"
#include "platform/testing/isolated_env.h"

namespace qx::testing {
namespace {

using ImageScaleExport = int32_t(QX_CALL*)(const QXDBandImageParams*, QXDBandImageParams*);

// Joins the running test program's directory with the platform's file name for `systemName`, so
// the child loads the builds that sit beside the tests.
std::string BuiltLibraryBesideTests(const char* systemName) {
  return plat::DirectoryOf(plat::GetProgramPath()) + plat::PlatformLibraryFileName(systemName);
}

// Scales random bands up and down through `scale`; 0 when every result is the plain formulas' one.
int ScaleCheckedAgainstPlainFormulas(ImageScaleExport scale) {
  // One size grows both ways, one shrinks both ways, and one is mixed: width 5 to 3 and height 3
  // to 8.
  struct Sizes {
    int srcW, srcH, dstW, dstH;
  } const sizes[] = {{4, 3, 9, 7}, {9, 7, 4, 3}, {5, 3, 3, 8}};
  // A fixed seed gives every run the same random bands.
  std::mt19937 rng(5112);
  for (const Sizes& s : sizes) {
    Band24 src(s.srcW, s.srcH, false, 1);
    src.FillRandom(rng, 255);
    Band24 scaled(s.dstW, s.dstH, true, 2), plain(s.dstW, s.dstH, true, 2);
    // Distinct codes tell a refused scale (1) from a result that differs from the reference (2)
    // once this reaches the child's exit code.
    if (scale(src.band(), scaled.band()) != Error_NoError) return 1;
    // The reference scaler is applied to the same source, to a destination of the same shape.
    ReferenceScaleToSize(src, plain);
    if (scaled.Block() != plain.Block()) return 2;
  }
  return 0;
}

// Codes 10–12 come back as the child's exit code: a library that failed to load, the full build
// exposing the export, or the second build lacking it.
QX_CHILD_BODY(ScalesThroughTheLoadedSecondBuild) {
  plat::LibraryHandle full = plat::LoadLibraryPath(BuiltLibraryBesideTests("Fendral.dll"));
  plat::LibraryHandle second = plat::LoadLibraryPath(BuiltLibraryBesideTests("Pelvant.dll"));
  if (full == nullptr || second == nullptr) return 10;
  // The full build has no such export.
  if (plat::GetProcAddress(full, "QXUAImageScale") != nullptr) return 11;
  // The export is called through the pointer found in the loaded second build, not through the
  // test's own link to it.
  auto scale = reinterpret_cast<ImageScaleExport>(plat::GetProcAddress(second, "QXUAImageScale"));
  if (scale == nullptr) return 12;
  // The result is kept until both libraries are freed.
  const int result = ScaleCheckedAgainstPlainFormulas(scale);
  plat::FreeLibrary(second);
  plat::FreeLibrary(full);
  return result;
}

using QXUAImageScaleTest = IsolatedTest;

// The child returns 0 only when both libraries loaded, the export is found only in the second
// build, and every size matched the reference.
TEST_F(QXUAImageScaleTest, ScalesUpAndDownThroughTheLibrary) {
  EXPECT_EQ(0, RunInChild("ScalesThroughTheLoadedSecondBuild"));
}

// Every refused call must return Error_FuncParamError and leave the destination's pixels as they
// were.
TEST_F(QXUAImageScaleTest, RefusesBadRecordsAndSizesLeavingTheDestination) {
  Band24 src(4, 3, false), dst(5, 4, true);
  src.Fill(40);
  dst.Fill(200);
  const std::vector<uint8_t> before = dst.Block();
  // Copies a valid record and applies one change to the copy, so each case differs from the valid
  // records in only the field it names.
  auto changed = [](const QXDBandImageParams& band, auto change) {
    QXDBandImageParams copy = band;
    change(copy);
    return copy;
  };
  // Each case's records are copies, but the destination copies still point at dst's pixels, which
  // is why dst.Block() shows any write.
  const QXDBandImageParams s = *src.band(), d = *dst.band();
  struct Case {
    const char* what;
    QXDBandImageParams source;
    QXDBandImageParams destination;
  } const cases[] = {
      {"source stride below 3 x width", changed(s, [](auto& b) { b.rowBytes = 11; }), d},
      {"destination stride below 3 x width", s, changed(d, [](auto& b) { b.rowBytes = -14; })},
      {"source without pixels", changed(s, [](auto& b) { b.baseAddr = nullptr; }), d},
      {"destination stride 0", s, changed(d, [](auto& b) { b.rowBytes = 0; })},
      {"empty source", changed(s, [](auto& b) { b.bounds.bottom = b.bounds.top; }), d},
      {"source of a width and height whose area sums do not fit",
       changed(s, [](auto& b) {
         // A stride of 3000000 is exactly 3 × 1000000, so the stride check cannot refuse this
         // source; the size in the bounds is what must be refused.
         b.rowBytes = 3000000;
         b.bounds = {0, 0, 1000000, 10000000};
       }),
       d},
  };
  // Each case passes a fresh copy of its destination record, so one case cannot change what the
  // next one sees.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QXDBandImageParams destination = c.destination;
    EXPECT_EQ(QXUAImageScale(&c.source, &destination), Error_FuncParamError);
    EXPECT_TRUE(dst.Block() == before);
  }
  // A null source or destination record is refused like a bad one.
  EXPECT_EQ(QXUAImageScale(nullptr, dst.band()), Error_FuncParamError);
  EXPECT_EQ(QXUAImageScale(src.band(), nullptr), Error_FuncParamError);
  EXPECT_TRUE(dst.Block() == before);

  // After all the refusals a valid call still works. A flat 4×3 source of value 40 scaled to 5×4
  // gives all 5 × 4 × 3 = 60 bytes the value 40, since every output pixel is drawn only from
  // pixels of 40.
  EXPECT_EQ(QXUAImageScale(src.band(), dst.band()), Error_NoError);
  EXPECT_EQ(dst.Image(), std::vector<uint8_t>(5 * 4 * 3, 40));
}

}  // namespace
}  // namespace qx::testing
