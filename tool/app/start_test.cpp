// The program's start: one copy at a time, nothing without Qormant, and a word when its names are refused.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/event.h"
#include "platform/files.h"
#include "platform/ipc_namespace.h"
#include "platform/named_mutex.h"
#include "platform/testing/isolated_env.h"
#include "tool/app/app_test_fixture.h"

namespace qx::testing {
namespace {

class ToolStartTest : public ToolAppTest {};

TEST_F(ToolStartTest, ASecondCopyEndsWithoutAWindowOrAWord) {
  // The first copy, on a thread of its own: the mutex is machine-wide and owned per thread.
  plat::Handle held = plat::CreateEvent(true, false);
  plat::Handle release = plat::CreateEvent(true, false);
  std::thread first([&] {
    plat::Handle mutex = plat::CreateMutex(tool::kToolMutexName);
    ASSERT_NE(mutex, plat::kInvalidHandle);
    EXPECT_EQ(plat::WaitForSingleObject(mutex, 0), plat::WaitResult::Acquired);
    plat::SetEvent(held);
    plat::WaitForSingleObject(release, plat::kInfinite);
    plat::ReleaseMutex(mutex);
    plat::CloseHandle(mutex);
  });
  ASSERT_EQ(plat::WaitForSingleObject(held, 10000), plat::WaitResult::Acquired);

  bool mainShown = false;
  EXPECT_EQ(RunTool([&](tool::ui::ScriptedWindow&, tool::CMorlanDlg&) { mainShown = true; }), 0);
  EXPECT_FALSE(mainShown);
  EXPECT_EQ(untakenSteps_, 1u);
  EXPECT_TRUE(backend_.messageBoxes().empty());

  plat::SetEvent(release);
  first.join();
  plat::CloseHandle(held);
  plat::CloseHandle(release);
  // Once the first copy has ended, a new one runs.
  EXPECT_EQ(RunTool([&](tool::ui::ScriptedWindow&, tool::CMorlanDlg&) { mainShown = true; }), 0);
  EXPECT_TRUE(mainShown);
}

TEST_F(ToolStartTest, WithoutQormantItSaysSoAndEnds) {
  tool::CImportApi_Qormant missing("QormantMissing.dll");
  bool mainShown = false;
  EXPECT_EQ(RunTool([&](tool::ui::ScriptedWindow&, tool::CMorlanDlg&) { mainShown = true; }, missing), 0);
  EXPECT_FALSE(mainShown);
  EXPECT_EQ(untakenSteps_, 1u);
  ASSERT_EQ(backend_.messageBoxes().size(), 1u);
  const auto& box = backend_.messageBoxes()[0];
  EXPECT_EQ(box.text, "Qormant.dll Not Found.");
  EXPECT_EQ(box.caption, "Error");
  EXPECT_EQ(box.type, tool::ui::MB_OK | tool::ui::MB_ICONWARNING);
  EXPECT_EQ(box.ownerTemplateId, 0);
  EXPECT_EQ(missing.m_hModule, nullptr);
}

// Another user took the names first (here: the namespace folder in the temporary folder, which is
// refused as theirs would be): the tool says so instead of ending as a second copy does, and runs in
// the session folder where there is one.
TEST_F(ToolStartTest, RefusedNamedObjectsAreShownAndTheSessionFolderServesInstead) {
  namespace fs = std::filesystem;
  ScopedObjectPlace place(ObjectPlace::SharedMemory);
  // Refused, and so never removed with the namespace: it goes when the test ends, however it ends.
  struct Planted {
    fs::path path;
    ~Planted() {
      std::error_code ignored;
      fs::remove(path, ignored);
    }
  } planted{plat::TempDirectory() + "qx-" + plat::IpcNamespace()};
  ASSERT_TRUE(fs::create_directory(planted.path));
  fs::permissions(planted.path, fs::perms::all);

  bool mainShown = false;
  EXPECT_EQ(RunTool([&](tool::ui::ScriptedWindow&, tool::CMorlanDlg&) { mainShown = true; }), 0);
  EXPECT_FALSE(mainShown);
  ASSERT_EQ(backend_.messageBoxes().size(), 1u);
  const auto& box = backend_.messageBoxes()[0];
  EXPECT_EQ(box.text, tool::kNamedObjectsRefused);
  EXPECT_EQ(box.caption, "Error");
  EXPECT_EQ(box.type, tool::ui::MB_OK | tool::ui::MB_ICONWARNING);
  EXPECT_EQ(box.ownerTemplateId, 0);

  fs::create_directories(place.sessionFolder());
  fs::permissions(place.sessionFolder(), fs::perms::owner_all);
  plat::ReloadIpcNamespace();
  EXPECT_EQ(RunTool([&](tool::ui::ScriptedWindow&, tool::CMorlanDlg&) { mainShown = true; }), 0);
  EXPECT_TRUE(mainShown);
  EXPECT_EQ(backend_.messageBoxes().size(), 1u);
}

}  // namespace
}  // namespace qx::testing
