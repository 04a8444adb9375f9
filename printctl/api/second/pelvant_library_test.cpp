// The built second library, loaded into processes as applications load it, alone and beside the
// full build.
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "files.h"
#include "handle.h"
#include "library.h"
#include "link/qxddat_section.h"
#include "module.h"
#include "named_mutex.h"
#include "platform/testing/child_process.h"
#include "platform/testing/isolated_env.h"
#include "shared_section.h"

namespace qx::testing {
namespace {

using PelvantInit = int32_t (*)();

std::string BuiltPath(const char* systemName) {
  return plat::DirectoryOf(plat::GetProgramPath()) + plat::PlatformLibraryFileName(systemName);
}

// The first job number of printer 1 in the full build's section, read as its own layout lays it.
int32_t& FullBuildJobNo(plat::SharedSection& section) {
  auto* bytes = static_cast<uint8_t*>(section.data());
  return *reinterpret_cast<int32_t*>(bytes + printctl::FullBuild::kSection.jobNoTable + 2 * sizeof(int32_t));
}

int32_t& SecondBuildJobNo() { return printctl::GetQxddat()->JobNoTable[1][0]; }

// Calls `reset` while another thread of this process holds the mutex `name`: a reset that waited for
// it would time out and leave its table as it was.
void ResetWhileHeld(std::string_view name, PelvantInit reset) {
  plat::Handle mutex = plat::CreateMutex(name);
  std::promise<void> taken, done;
  std::thread holder([&] {
    plat::WaitForSingleObject(mutex, 1000);
    taken.set_value();
    done.get_future().wait();
    plat::ReleaseMutex(mutex);
  });
  taken.get_future().wait();
  reset();
  done.set_value();
  holder.join();
  plat::CloseHandle(mutex);
}

QX_CHILD_BODY(KeepsBothBuildsApart) {
  plat::LibraryHandle full = plat::LoadLibraryPath(BuiltPath("Fendral.dll"));
  plat::LibraryHandle second = plat::LoadLibraryPath(BuiltPath("Pelvant.dll"));
  if (full == nullptr || second == nullptr) return 1;
  auto fullInit = reinterpret_cast<PelvantInit>(plat::GetProcAddress(full, "QXUXInit"));
  auto fullInit2 = reinterpret_cast<PelvantInit>(plat::GetProcAddress(full, "QXUXInit2"));
  auto secondInit = reinterpret_cast<PelvantInit>(plat::GetProcAddress(second, "QXUXInit"));
  auto secondInit2 = reinterpret_cast<PelvantInit>(plat::GetProcAddress(second, "QXUXInit2"));
  if (!fullInit || !fullInit2 || !secondInit || !secondInit2) return 2;
  if (fullInit == secondInit || fullInit2 == secondInit2) return 3;
  if (fullInit() != 0 || secondInit() != 0) return 4;

  // Each library's attach initialised a section of its own.
  auto fullSection = plat::SharedSection::Attach(printctl::FullBuild::kSectionName, printctl::FullBuild::kSection.size);
  if (!fullSection || !printctl::AttachQxddat()) return 5;
  if (FullBuildJobNo(*fullSection) != -1 || SecondBuildJobNo() != -1) return 6;
  FullBuildJobNo(*fullSection) = 5;
  SecondBuildJobNo() = 7;

  // Each reset empties its own section only, and waits for its own mutexes only.
  ResetWhileHeld(printctl::SecondBuild::kJobNoMutex, fullInit2);
  if (FullBuildJobNo(*fullSection) != -1) return 7;
  if (SecondBuildJobNo() != 7) return 8;
  FullBuildJobNo(*fullSection) = 5;
  ResetWhileHeld(printctl::FullBuild::kJobNoMutex, secondInit2);
  if (SecondBuildJobNo() != -1) return 9;
  if (FullBuildJobNo(*fullSection) != 5) return 10;

  printctl::DetachQxddat();
  fullSection.reset();
  if (!plat::FreeLibrary(second) || !plat::FreeLibrary(full)) return 11;
  return 0;
}

QX_CHILD_BODY(LoadsTheSecondBuildAlone) {
  plat::LibraryHandle second = plat::LoadLibraryPath(BuiltPath("Pelvant.dll"));
  if (second == nullptr) return 1;
  for (const char* name : {"QXUXInit", "QXUXInit2", "QXUASendImagePrint", "QXUASendImagePrint2"}) {
    if (plat::GetProcAddress(second, name) == nullptr) return 2;
  }
  // The search, status and setting exports.
  for (const char* name : {"QXUXSearchPrinters", "QXUXConnectionPrinters", "QXU4GetQXDIDinfo", "QXU4CheckPrinter",
                           "QXU4SetPrintParameter2", "QXU4WarningPaperRest", "QXU4CheckPaperRemain",
                           "QXU4GetTotalPrintCount", "QXU4GetFWInfo", "QXU4GetMediaType", "QXU4GetErrorHistory",
                           "QXU3PrintOutorClear", "QXU4CheckInkSkip", "QXU4InkSkip", "QXU4PreHeat",
                           "QXU4ChangeInitialSetting"}) {
    if (plat::GetProcAddress(second, name) == nullptr) return 12;
  }
  // The full build's exports of series this build does not serve.
  for (const char* name : {"QXU4GetTotalPrintCount2", "QXU4SetPrinterNumber", "QXU4CheckPrintEnd", "QXU16GetFWInfo",
                           "QX14CheckPaperRemain", "QXU52GetFWInfo", "QX4FixImageorPrintOut"}) {
    if (plat::GetProcAddress(second, name) != nullptr) return 13;
  }
  // The full build's exports and the library's own classes stay inside.
  for (const char* name : {"PSCheckSorter", "QXU4PrintJobCancel", "SetVenderProductID",
                           "_ZN2qx8printctl7pelvant19CPrintJobInfoList23C1Ev"}) {
    if (plat::GetProcAddress(second, name) != nullptr) return 3;
  }
  if (!printctl::AttachQxddat() || printctl::GetQxddat()->initialised != 1) return 4;
  printctl::DetachQxddat();
  return plat::FreeLibrary(second) ? 0 : 5;
}

using PelvantLibraryTest = IsolatedTest;

TEST_F(PelvantLibraryTest, LoadsAloneWithOnlyItsOwnExports) {
  EXPECT_EQ(0, RunInChild("LoadsTheSecondBuildAlone"));
}

TEST_F(PelvantLibraryTest, BesideTheFullBuildItKeepsItsOwnSectionAndMutexes) {
  EXPECT_EQ(0, RunInChild("KeepsBothBuildsApart"));
}

}  // namespace
}  // namespace qx::testing
