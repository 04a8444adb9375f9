// The file a held image waits in: a path that would not fit whole is refused, never cut to a path
// that may name another file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <unistd.h>

#include "engines/family23/dll_func23.h"
#include "engines/print_data.h"
#include "engines/temp_image_file.h"
#include "files.h"
#include "handle.h"
#include "imaging/band_image.h"
#include "ipc_namespace.h"
#include "platform/testing/isolated_env.h"

namespace qx::testing {
namespace {

// For its lifetime, the IPC namespace (and so the temporary files' folder) has a name of `length`
// characters, this process's own, so that a run of the tests beside this one keeps its folder.
class LongNamespace {
 public:
  explicit LongNamespace(size_t length) : name_(std::to_string(getpid())) {
    name_.resize(length, 'n');
    if (const char* old = std::getenv("QX_IPC_NAMESPACE")) old_ = old;
    setenv("QX_IPC_NAMESPACE", name_.c_str(), 1);
    plat::ReloadIpcNamespace();
  }
  ~LongNamespace() {
    plat::RemoveIpcNamespace(name_);
    if (old_) {
      setenv("QX_IPC_NAMESPACE", old_->c_str(), 1);
    } else {
      unsetenv("QX_IPC_NAMESPACE");
    }
    plat::ReloadIpcNamespace();
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

using SecondTempPathTest = IsolatedTest;

TEST_F(SecondTempPathTest, AHeldImageWhosePathWouldNotFitIsRefusedAndNoOtherFileIsTouched) {
  constexpr int16_t kSlot = 3;
  constexpr int32_t kDeck = 1;  // of printer 31
  LongNamespace longName(248);
  const std::string folder = printctl::TempFileFolder();
  ASSERT_FALSE(folder.empty());
  const std::string whole = folder + "qx0003_1.tmp";
  ASSERT_GE(whole.size(), 260u);
  std::string path;
  EXPECT_FALSE(printctl::MakeTempFilePath(kSlot, kDeck, 0, &path));

  // The file a path cut to the platform's 259 characters would name.
  const std::string cut = whole.substr(0, 259);
  plat::Handle other = plat::CreateFile(cut, plat::FileAccess::Write, plat::FileCreation::CreateAlways, {});
  ASSERT_NE(other, plat::kInvalidHandle);
  plat::CloseHandle(other);

  printctl::CDllFunc23 engine;
  printctl::CPrintData data;
  data.idInfo.usbNo = kSlot;
  data.idInfo.printerID = 31;
  data.printerParamsA.ver = 103;
  data.printerParamsA.flags1 = 0x20;
  data.printerParamsA.multiCut = 65;
  data.printerParamsA.printPixel[0] = 1864;
  data.printerParamsA.printPixel[1] = 1228;
  engine.SetPrinterModel(31);
  printctl::PrintJobContext context;
  engine.InitJobContext(&data, &context);
  EXPECT_EQ(context.kgx2, 1);
  EXPECT_EQ(context.tempFilePath[0], '\0');

  QXDBandImageParams band{};
  ASSERT_EQ(CreateBandImage(&band, QXRect{0, 0, 1864, 1228}, -1), 1);
  EXPECT_FALSE(engine.DoPreProc1_KGx2_1stJob(&context, &band));
  EXPECT_EQ(context.errCode, Error_Something);
  EXPECT_EQ(context.sender, 0);
  engine.DeleteTempFile(&context);
  engine.DoPostProc(&context);
  DeleteBandImage(&band);
  EXPECT_TRUE(plat::FileExists(cut));
  EXPECT_FALSE(plat::FileExists(whole));
  plat::DeleteFile(cut);
}

TEST_F(SecondTempPathTest, ThePathNamesTheSlotAndDeckAlone) {
  printctl::CDllFunc23 engine;
  printctl::CPrintData data;
  data.idInfo.usbNo = 33;  // deck 2 of the unit at slot 1, listed 32 above it
  data.idInfo.printerID = 34;
  engine.SetPrinterModel(34);
  printctl::PrintJobContext context;
  engine.InitJobContext(&data, &context);
  EXPECT_EQ(std::string(context.tempFilePath), printctl::TempFileFolder() + "qx0001_1.tmp");
  std::string path;
  EXPECT_FALSE(printctl::MakeTempFilePath(1, 1, 1, &path)) << "one image per group";
  EXPECT_FALSE(printctl::MakeTempFilePath(32, 1, 0, &path));
  EXPECT_FALSE(printctl::MakeTempFilePath(-1, 1, 0, &path));
  EXPECT_FALSE(printctl::MakeTempFilePath(1, 3, 0, &path));
}

}  // namespace
}  // namespace qx::testing
