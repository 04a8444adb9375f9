// Model 16's print settings as the full build sends them: the multi-cut code the record's multiCut
// names, or else the one of its size, then the over-coat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile/build_exports.h"
#include "link/family23/usb_printer23_test_fixture.h"
#include "link/model16/usb_printer16.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinter16;

// The string's bytes, without a terminator.
Bytes SettingText16(const std::string& s) { return Bytes(s.begin(), s.end()); }
// A command block as the printer expects it, built by hand.
Bytes SettingBlock16(const std::string& name, const std::string& argument, const std::string& length) {
  // Pads a name of up to 6 characters and an argument of up to 16 with spaces, then appends the
  // length text unchanged. For example, "\x1BP" + "IMAGE " + "MULTICUT        " + "00000008" is 32
  // bytes.
  std::string block = "\x1BP" + name + std::string(6 - name.size(), ' ') + argument +
                      std::string(16 - argument.size(), ' ') + length;
  return SettingText16(block);
}
// The blank length field of a command that sends no data.
const std::string kNoSettingLength(8, ' ');

// The scripted printer and open link of the 23 family's tests serve any command set.
class Printer16ParamsTest : public Printer23LinkTest {
 protected:
  // Shares the fixture's open link and its recording device.
  CUSBPrinter16 printer16;
};

TEST(Printer16MultiCutCode, MultiCutCodesComeFromTheValueOrTheSize) {
  struct Case {
    const char* name;
    int16_t multiCut;
    int16_t width, height;
    int32_t fine;
    int16_t code;
  };
  // A multiCut of 3806–3811 or 3813–3821 wins whatever the size. 3812 and 3822 fall back to the
  // size. 2448 x 2472 is listed only in the fine column, so it gives 8 in fine mode and 0 in
  // standard mode. A fine flag of 2 is expected to match no size.
  const Case cases[] = {
      {"3806 whatever the size", 3806, 1, 1, 0, 6},
      {"3811", 3811, 0, 0, 0, 11},
      {"3821", 3821, 0, 0, 1, 21},
      {"3812 falls back to the size", 3812, 2448, 3036, 0, 6},
      {"3822 falls back", 3822, 2448, 1236, 0, 8},
      {"2448 x 2472 fine", 0, 2448, 2472, 1, 8},
      {"2448 x 2472 standard is not listed", 0, 2448, 2472, 0, 0},
      {"2448 x 3768 standard", 0, 2448, 3768, 0, 20},
      {"2448 x 7088 fine", 0, 2448, 7088, 1, 21},
      {"a fine flag of 2", 0, 2448, 1236, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QXAPrinterParams params{};
    params.multiCut = c.multiCut;
    params.printPixel[0] = c.width;
    params.printPixel[1] = c.height;
    EXPECT_EQ(c.code, printctl::GetMultiCutCode(&params, &c.fine));
  }
}

TEST_F(Printer16ParamsTest, SettingsAreACommandAndTheirEightDigits) {
  struct Case {
    const char* name;
    int16_t multiCut;
    int16_t width, height;
    int16_t printMode, overcoatMode;
    std::string multiCutDigits, overcoatDigits;
  };
  // printMode 258 is expected to select fine, so 2448 x 2472 gives code 8. With printMode 0 the
  // same size is unlisted and sends "00000000". Overcoat 259 sends "00000001", while 257 and -1
  // send "00000000".
  const Case cases[] = {
      {"overcoat 259, fine size", 0, 2448, 2472, 258, 259, "00000008", "00000001"},
      {"overcoat 257, standard", 0, 2448, 2472, 0, 257, "00000000", "00000000"},
      {"overcoat -1, multiCut 3820", 3820, 2448, 3768, 0, -1, "00000020", "00000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so Sent() holds only this case's writes.
    device->ClearRecord();
    QXAPrinterParams params{};
    params.multiCut = c.multiCut;
    params.printPixel[0] = c.width;
    params.printPixel[1] = c.height;
    QXAImageEffectParams effect{};
    effect.printMode = c.printMode;
    effect.overcoatMode = c.overcoatMode;
    EXPECT_TRUE(printer16.SendPrinterParams(link.get(), &params, &effect));
    // Each setting is a block that announces eight data bytes, followed by those eight digits. The
    // multi-cut setting comes first.
    const std::vector<Bytes> expected = {SettingBlock16("IMAGE", "MULTICUT", "00000008"),
                                         SettingText16(c.multiCutDigits),
                                         SettingBlock16("CNTRL", "OVERCOAT", "00000008"),
                                         SettingText16(c.overcoatDigits)};
    EXPECT_EQ(expected, Sent());
  }
  device->ClearRecord();
  // PrintOut sends a single START block with a blank length and no data after it.
  EXPECT_TRUE(printer16.PrintOut(link.get()));
  EXPECT_EQ(std::vector<Bytes>{SettingBlock16("CNTRL", "START", kNoSettingLength)}, Sent());
}

}  // namespace
}  // namespace qx::testing
