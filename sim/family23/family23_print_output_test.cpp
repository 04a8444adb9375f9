// The pictures a 23-family printer writes of each print it takes, read back as a person's viewer
// would read them.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "sim/family23/family23_print_output.h"
#include "sim/family23/family23_print_test_host.h"
#include "sim/testing/notice_capture.h"

namespace qx::testing {

namespace {

using sim::Printer23Config;

struct Picture {
  uint32_t width = 0, height = 0;
  uint32_t format = 0;
  std::vector<uint8_t> pixels;
};

// The file as libpng reads it, in its own format; nothing when it is no PNG.
std::optional<Picture> ReadPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  Picture p;
  p.width = image.width;
  p.height = image.height;
  p.format = image.format;
  p.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.pixels.data(), 0, nullptr)) return std::nullopt;
  return p;
}

class Family23PrintOutputTest : public Family23PrintTest {
 protected:
  std::shared_ptr<sim::Family23> AddPrinterWritingTo(const std::string& folder, const std::string& serial = "5A1234") {
    Printer23Config c = *Printer23Config::ForPrinterId(2100);
    c.printOutputFolder = folder;
    return AddPrinter23(c, serial);
  }
  TempFolder out_;
};

TEST_F(Family23PrintOutputTest, EachPrintIsWrittenAsAnRgbPictureAndItsMatteAsGrey) {
  AddPrinterWritingTo(out_.path());
  Print({.jobNo = 12, .width = 8, .height = 4, .matteType = 2, .matteWidth = 8, .matteHeight = 6});
  Print({.jobNo = 13, .width = 5, .height = 3});
  const auto r = family_->record();
  ASSERT_EQ(r.prints.size(), 2u);
  EXPECT_EQ(r.printOutputFailures, 0u) << r.lastPrintOutputError;
  const std::string colour = out_.path() + "5A1234_job12_1.png";
  const std::string matte = out_.path() + "5A1234_job12_1_matte.png";
  EXPECT_EQ(r.prints[0].files, (std::vector<std::string>{colour, matte}));
  EXPECT_EQ(r.prints[1].files, (std::vector<std::string>{out_.path() + "5A1234_job13_2.png"}));

  const auto picture = ReadPng(colour);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 8u);
  EXPECT_EQ(picture->height, 4u);
  ASSERT_EQ(picture->format, static_cast<uint32_t>(PNG_FORMAT_RGB));
  // Plane p's sample of pixel i is 0x1000 * (p + 1) + 0x0101 * i: yellow, magenta, cyan.
  // Each plane is ink: pixel 0 has red 0xFF - 0x30 from cyan 0x3000, green 0xFF - 0x20 from magenta
  // 0x2000, blue 0xFF - 0x10 from yellow 0x1000.
  EXPECT_EQ(Bytes(picture->pixels.begin(), picture->pixels.begin() + 3), (Bytes{0xCF, 0xDF, 0xEF}));
  // Pixel 13 (row 1, column 5): samples + 0x0D0D.
  EXPECT_EQ(Bytes(picture->pixels.begin() + 39, picture->pixels.begin() + 42), (Bytes{0xC2, 0xD2, 0xE2}));

  const auto grey = ReadPng(matte);
  ASSERT_TRUE(grey.has_value());
  EXPECT_EQ(grey->width, 8u);
  EXPECT_EQ(grey->height, 6u);
  ASSERT_EQ(grey->format, static_cast<uint32_t>(PNG_FORMAT_GRAY));
  EXPECT_EQ(grey->pixels[0], 0x40);
  EXPECT_EQ(grey->pixels[47], 0x40 + 0x2F);

  struct stat st {};
  ASSERT_EQ(::stat(colour.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Family23PrintOutputTest, PictureIsNeverWrittenThroughASymbolicLink) {
  AddPrinterWritingTo(out_.path());
  const std::string target = out_.path() + "elsewhere";
  ASSERT_EQ(::symlink(target.c_str(), (out_.path() + "5A1234_job1_1.png").c_str()), 0);
  Print({.jobNo = 1});
  const auto r = family_->record();
  EXPECT_EQ(r.receivedPrints, 1u);
  EXPECT_EQ(r.printOutputFailures, 0u) << r.lastPrintOutputError;
  // The link's name is taken like a file's: the picture goes beside it.
  EXPECT_EQ(r.prints[0].files, (std::vector<std::string>{out_.path() + "5A1234_job1_1-2.png"}));
  EXPECT_FALSE(plat::FileExists(target));
}

// A printer started again numbers its jobs and prints from 1 again: the pictures of the earlier run
// stay, and each new print takes the next number free for all of its pictures.
TEST_F(Family23PrintOutputTest, APictureNeverReplacesAnEarlierOne) {
  const std::string earlier = out_.path() + "5A1234_job1_1.png";
  ASSERT_TRUE(plat::WriteWholeFile(earlier, "earlier", 7));
  const std::string strayMatte = out_.path() + "5A1234_job1_1-2_matte.png";
  ASSERT_TRUE(plat::WriteWholeFile(strayMatte, "matte", 5));
  AddPrinterWritingTo(out_.path());
  Print({.jobNo = 1, .width = 8, .height = 4, .matteType = 1, .matteWidth = 8, .matteHeight = 4});
  Print({.jobNo = 2, .width = 8, .height = 4});
  const auto r = family_->record();
  ASSERT_EQ(r.prints.size(), 2u);
  EXPECT_EQ(r.printOutputFailures, 0u) << r.lastPrintOutputError;
  EXPECT_EQ(r.prints[0].files, (std::vector<std::string>{out_.path() + "5A1234_job1_1-3.png",
                                                         out_.path() + "5A1234_job1_1-3_matte.png"}));
  EXPECT_EQ(r.prints[1].files, (std::vector<std::string>{out_.path() + "5A1234_job2_2.png"}));
  std::vector<uint8_t> kept;
  ASSERT_TRUE(plat::ReadWholeFile(earlier, &kept));
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "earlier");
  ASSERT_TRUE(plat::ReadWholeFile(strayMatte, &kept));
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "matte");
  EXPECT_FALSE(plat::FileExists(out_.path() + "5A1234_job1_1-2.png"));
  EXPECT_TRUE(ReadPng(out_.path() + "5A1234_job1_1-3.png").has_value());
}

TEST_F(Family23PrintOutputTest, MissingFolderIsNotCreated) {
  const std::string missing = out_.path() + "no-such-folder/";
  AddPrinterWritingTo(missing);
  NoticeCapture notices;
  Print({.jobNo = 1});
  EXPECT_EQ(family_->record().printOutputFailures, 1u);
  EXPECT_FALSE(plat::FileExists(missing));
  // The daemon's user, who sees no record, is told that the sheet is missing.
  EXPECT_EQ(notices.lines(), (std::vector<std::string>{"printer 5A1234: picture not written: cannot write " +
                                                       missing + "5A1234_job1_1.png"}));
  // The printer still takes and prints jobs.
  EXPECT_EQ(JobStatus(1)[8], 0x80);
}

TEST(Family23PrintPictureNameTest, DeviceNameCannotLeaveTheFolder) {
  sim::ReceivedPrint23 print;
  print.jobNo = 65535;
  print.sequence = 3;
  EXPECT_EQ(sim::PrintPictureName23("../x y", print, false), "___x_y_job65535_3.png");
  EXPECT_EQ(sim::PrintPictureName23("7K-33", print, true), "7K-33_job65535_3_matte.png");
  EXPECT_EQ(sim::PrintPictureName23("", print, false), "printer_job65535_3.png");
  EXPECT_EQ(sim::PrintPictureName23("7K-33", print, false, 2), "7K-33_job65535_3-2.png");
  EXPECT_EQ(sim::PrintPictureName23("7K-33", print, true, 12), "7K-33_job65535_3-12_matte.png");
}

}  // namespace
}  // namespace qx::testing
