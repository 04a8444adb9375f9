/*
 * Checks how system names map to library files, that a probe library loads from the program's
 * folder and resolves its functions, and that bare names and missing files give null.
 */
#include "platform/library.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/module.h"

namespace qx::plat {
namespace {

// The ".dll" case: lowered it is exactly four characters, not more than four, so the suffix stays
// and the result is "lib.dll.so.1".
TEST(LibraryTest, PlatformFileNames) {
  struct Case {
    const char* system;
    const char* platform;
  } cases[] = {
      {"Fendral.dll", "libfendral.so.1"},
      {"QORVANE.DLL", "libqorvane.so.1"},
      {"Plain", "libplain.so.1"},
      {"..\\sub\\Evil.dll", "libevil.so.1"},  // the folder part never steers the load
      {"../up/Other.dll", "libother.so.1"},
      {".dll", "lib.dll.so.1"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlatformLibraryFileName(c.system), c.platform) << c.system;
}

using ModuleOf = const void* (*)();

TEST(LibraryTest, LoadsBesideTheProgramAndResolvesFunctions) {
  LibraryHandle library = LoadLibrary("QxProbeB.dll");
  ASSERT_NE(library, nullptr);
  // The probe reports its own module, whose file name shows which copy the loader actually picked.
  auto moduleOf = reinterpret_cast<ModuleOf>(GetProcAddress(library, "QxProbeModule"));
  ASSERT_NE(moduleOf, nullptr);
  EXPECT_EQ(GetModuleFileName(moduleOf()), DirectoryOf(GetProgramPath()) + "libqxprobeb.so.1");
  EXPECT_EQ(GetProcAddress(library, "NoSuchFunction"), nullptr);
  EXPECT_TRUE(FreeLibrary(library));
}

TEST(LibraryTest, LoadsOnlyByAPathWithAFolder) {
  std::string full = DirectoryOf(GetProgramPath()) + "libqxprobeb.so.1";
  std::string windowsShaped = full;
  // LoadLibraryPath refuses any path without '/', so this load succeeds only because NativePath
  // turns backslashes back into separators.
  for (char& c : windowsShaped)
    if (c == '/') c = '\\';
  LibraryHandle library = LoadLibraryPath(windowsShaped);
  ASSERT_NE(library, nullptr);
  EXPECT_TRUE(FreeLibrary(library));
  // The loader would find a bare name through this layer's own search path (beside it); refused.
  EXPECT_EQ(LoadLibraryPath("libqxprobeb.so.1"), nullptr);
  // Maps to "libnosuchlibrary.so.1" beside the program, which does not exist, so dlopen gives
  // null.
  EXPECT_EQ(LoadLibrary("NoSuchLibrary.dll"), nullptr);
  EXPECT_EQ(LoadLibraryPath(DirectoryOf(full) + "libnosuch.so"), nullptr);
  EXPECT_FALSE(FreeLibrary(nullptr));
  EXPECT_EQ(GetProcAddress(nullptr, "QxProbeModule"), nullptr);
}

}  // namespace
}  // namespace qx::plat
