// The A interface's exports on the older 4-series printers with records of the first versions, as a
// caller of an older header hands them in: each record ends at an unreadable page, so a read past
// its version crashes the test.
#include <gtest/gtest.h>

#include "api/series4/qxu4_print_test_fixture.h"
#include "engines/guarded_record_test_support.h"
#include "engines/record_checks.h"

namespace qx::testing {
namespace {

constexpr uint8_t kSizePage4k = 0x20;

class QxuaVersionedRecords4kTest : public Qxu4PrintTest {};

TEST_F(QxuaVersionedRecords4kTest, ParametersAndImagesOfTheFirstVersionsAreSent) {
  struct Case {
    const char* name;
    int16_t model;
    size_t printVersion;   // row of kPrinterParamsVersions
    size_t effectVersion;  // row of kImageEffectParamsVersions
  };
  const Case cases[] = {
      {"series 12, first versions", 180, 0, 0},
      {"series 12, effect record before the over-coat", 180, 0, 2},
      {"series 8, first versions", 19, 0, 0},
      {"series 5, first versions", 14, 0, 0},
      {"series 10, first versions", 170, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Printer p = Add(c.model, c.name + 0);
    GuardedRecord printGuard, effectGuard;
    ASSERT_TRUE(printGuard.ready() && effectGuard.ready());
    const RecordVersion& pv = kPrinterParamsVersions[c.printVersion];
    const RecordVersion& ev = kImageEffectParamsVersions[c.effectVersion];
    QXAPrinterParams full{};
    full.ver = pv.ver;
    full.flags1 = 0x01;
    full.printPixel[0] = 12;
    full.printPixel[1] = 8;
    full.printCount = 1;
    QXAImageEffectParams effect{};
    printctl::InitImageEffectParams(&effect);
    effect.ver = ev.ver;
    const QXAPrinterParams* setP = printGuard.Place(full, pv.end);
    const QXAImageEffectParams* piep = effectGuard.Place(effect, ev.end);

    int32_t meminfo = -1;
    ASSERT_EQ(Error_NoError, QXUASetPrintParameter(setP, piep, 0, &meminfo, &p.id));
    EXPECT_EQ(0, meminfo);
    TestBand band(12, 8);
    ASSERT_EQ(Error_NoError, QXUASendImage(&band.band, setP, piep, &p.id));
    ASSERT_EQ(Error_NoError, QXU4PrintOut(nullptr, &p.id));
    const sim::ReceivedPrint4k print = LatestPrint(p);
    const auto& size = print.pages.at(kSizePage4k);
    EXPECT_EQ(12, size[12] << 8 | size[13]);
    EXPECT_EQ(8, size[14] << 8 | size[15]);
    simulator().RemoveDevice(p.serial);
  }
}

}  // namespace
}  // namespace qx::testing
