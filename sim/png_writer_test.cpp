// The numbered pictures of one stem: what each costs in names tried, and that no writer ever
// replaces a picture another wrote.
#include "sim/png_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/testing/isolated_env.h"

namespace qx::testing {
namespace {

using sim::PictureNumbers;
using sim::PngColour;
using sim::PngPicture;

PngPicture GreyOf(uint8_t value) { return {2, 2, PngColour::kGrey, std::vector<uint8_t>(4, value)}; }

// The path written, or "" with the failure.
std::string WriteSheet(const std::string& folder, const PngPicture& picture, PictureNumbers* numbers) {
  std::vector<std::string> files;
  std::string error;
  if (!sim::WriteNumberedPictures(folder, "5A1234", picture, nullptr, numbers, &files, &error)) {
    ADD_FAILURE() << error;
    return "";
  }
  EXPECT_EQ(files.size(), 1u);
  return files.empty() ? "" : files[0];
}

// However many pictures of the stem came before, in this run or an earlier one, a sheet tries one
// name once the writer has found where the numbering stands.
TEST(NumberedPicturesTest, ASheetCostsOneNameWhateverTheFolderHolds) {
  constexpr uint32_t kSheets = 30;
  for (const uint32_t earlier : {0u, 5u}) {
    SCOPED_TRACE(earlier);
    TempFolder folder;
    for (uint32_t n = 1; n <= earlier; ++n) {
      const std::string path = folder.path() + sim::NumberedPictureName("5A1234", false, n);
      ASSERT_TRUE(plat::WriteWholeFile(path, "earlier", 7));
    }
    PictureNumbers numbers;
    for (uint32_t sheet = 1; sheet <= kSheets; ++sheet) {
      const uint64_t before = numbers.tried();
      EXPECT_EQ(WriteSheet(folder.path(), GreyOf(static_cast<uint8_t>(sheet)), &numbers),
                folder.path() + sim::NumberedPictureName("5A1234", false, earlier + sheet));
      // The first looks past the earlier run's pictures once.
      EXPECT_EQ(numbers.tried() - before, sheet == 1 ? earlier + 1 : 1) << "sheet " << sheet;
    }
  }
}

// Two simulators writing into one folder: each takes the name after its own last, finds the other's
// picture there, and goes on to the next free one.
TEST(NumberedPicturesTest, TwoWritersOfOneStemNeverReplaceEachOthersPictures) {
  TempFolder folder;
  PictureNumbers first, second;
  std::vector<std::pair<std::string, PngPicture>> written;
  for (uint8_t round = 0; round < 4; ++round) {
    for (PictureNumbers* numbers : {&first, &second}) {
      const PngPicture picture = GreyOf(static_cast<uint8_t>(16 * round + (numbers == &first ? 1 : 2)));
      written.emplace_back(WriteSheet(folder.path(), picture, numbers), picture);
    }
  }
  for (size_t i = 0; i < written.size(); ++i) {
    const auto& [path, picture] = written[i];
    EXPECT_EQ(path, folder.path() + sim::NumberedPictureName("5A1234", false, static_cast<uint32_t>(i + 1)));
    std::vector<uint8_t> kept;
    ASSERT_TRUE(plat::ReadWholeFile(path, &kept)) << path;
    std::string error;
    EXPECT_EQ(kept, sim::EncodePng(picture, &error).value()) << path << " holds another writer's picture";
  }
}

TEST(NumberedPicturesTest, AMatteTakesANumberWhereNeitherNameIsTaken) {
  struct Case {
    std::vector<std::string> taken;
    uint32_t number;
  } cases[] = {
      {{}, 1},
      {{"5A1234.png"}, 2},
      {{"5A1234_matte.png"}, 2},
      {{"5A1234.png", "5A1234-2_matte.png"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taken.empty() ? "nothing taken" : c.taken.back());
    TempFolder folder;
    for (const std::string& name : c.taken) ASSERT_TRUE(plat::WriteWholeFile(folder.path() + name, "earlier", 7));
    PictureNumbers numbers;
    const PngPicture matte = GreyOf(0x80);
    std::vector<std::string> files;
    std::string error;
    ASSERT_TRUE(sim::WriteNumberedPictures(folder.path(), "5A1234", GreyOf(0x10), &matte, &numbers, &files, &error))
        << error;
    EXPECT_EQ(files, (std::vector<std::string>{
                         folder.path() + sim::NumberedPictureName("5A1234", false, c.number),
                         folder.path() + sim::NumberedPictureName("5A1234", true, c.number)}));
    for (const std::string& name : c.taken) {
      std::vector<uint8_t> kept;
      ASSERT_TRUE(plat::ReadWholeFile(folder.path() + name, &kept));
      EXPECT_EQ(std::string(kept.begin(), kept.end()), "earlier") << name;
    }
  }
}

TEST(NumberedPicturesTest, APictureThatDoesNotMatchItsSizeIsRefused) {
  TempFolder folder;
  PictureNumbers numbers;
  std::vector<std::string> files;
  std::string error;
  const PngPicture shortOne{3, 2, PngColour::kRgb, std::vector<uint8_t>(17)};
  EXPECT_FALSE(sim::WriteNumberedPictures(folder.path(), "5A1234", shortOne, nullptr, &numbers, &files, &error));
  EXPECT_EQ(error, "no picture of 3 x 2 in 17 bytes");
  EXPECT_TRUE(files.empty());
  EXPECT_TRUE(plat::ListFiles(folder.path(), "*").empty());
}

}  // namespace
}  // namespace qx::testing
