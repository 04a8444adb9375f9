#include "platform/module.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"

extern "C" const void* QxProbeModule();
extern "C" bool QxProbePath(char* buffer, size_t size);

namespace qx::plat {
namespace {

void FunctionOfTheProgram() {}

TEST(ModuleTest, ALibraryFindsItsOwnFile) {
  char path[4096];
  ASSERT_TRUE(QxProbePath(path, sizeof path));
  // The probe is linked in from the test program's own folder.
  EXPECT_EQ(std::string(path), DirectoryOf(GetProgramPath()) + "libqxprobea.so");
  EXPECT_TRUE(FileExists(path));
}

TEST(ModuleTest, ProgramAndLibraryAreDifferentModules) {
  ModuleHandle program = ModuleFromAddress(reinterpret_cast<const void*>(&FunctionOfTheProgram));
  ASSERT_NE(program, nullptr);
  EXPECT_NE(program, QxProbeModule());
  EXPECT_EQ(GetModuleFileName(program), GetProgramPath());
  EXPECT_EQ(GetModuleFileName(nullptr), GetProgramPath());
  EXPECT_EQ(GetProgramPath().front(), '/');
  EXPECT_TRUE(GetProgramPath().ends_with("/platform_tests"));
  // Data of a module belongs to the same module as its code.
  static const int kData = 1;
  EXPECT_EQ(ModuleFromAddress(&kData), program);
}

TEST(ModuleTest, AddressOutsideAnyModule) {
  int onTheStack = 0;
  EXPECT_EQ(ModuleFromAddress(&onTheStack), nullptr);
  EXPECT_EQ(ModuleFromAddress(nullptr), nullptr);
  EXPECT_EQ(GetModuleFileName(&onTheStack), "");
}

}  // namespace
}  // namespace qx::plat
