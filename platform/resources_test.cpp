/*
 * Tests the resource registry with one entry registered in this program and two builds of the
 * probe library. One build is linked through QxProbeModule and holds "alpha"; the other is loaded
 * at run time as QxProbeB.dll and holds "bravo!". A lookup matches module, type and id together,
 * and two modules keep apart entries with the same id. Unloading a library drops its entries, and
 * a lookup on another thread keeps seeing the same bytes while a library loads and unloads.
 */
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/library.h"

// Linked to the probe build that holds "alpha".
extern "C" const void* QxProbeModule();

namespace qx::plat {
namespace {

const uint8_t kProgramTable[] = {9, 8, 7, 6};
// The registrar is anchored at its own address, so the entry is keyed to this program's module.
QX_RESOURCE("TABLE", 5, kProgramTable);

std::string AsText(std::span<const uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(ResourcesTest, FoundByModuleTypeAndId) {
  ModuleHandle program = ModuleFromAddress(kProgramTable);
  std::span<const uint8_t> table = FindResource(program, "TABLE", 5);
  ASSERT_EQ(table.size(), sizeof kProgramTable);
  // The span points at the registered array itself.
  EXPECT_EQ(table.data(), kProgramTable);
  EXPECT_TRUE(FindResource(program, "TEXT", 5).empty());   // other type
  EXPECT_TRUE(FindResource(program, "TABLE", 6).empty());  // other id
  EXPECT_TRUE(FindResource(nullptr, "TABLE", 5).empty());
  EXPECT_EQ(AsText(FindResource(QxProbeModule(), "TEXT", 1)), "alpha");
}

TEST(ResourcesTest, ModulesWithTheSameIdKeepTheirOwn) {
  LibraryHandle library = LoadLibrary("QxProbeB.dll");
  ASSERT_NE(library, nullptr);
  // Looked up in the loaded library, so this returns that library's module rather than the linked
  // one's.
  auto moduleOf = reinterpret_cast<const void* (*)()>(GetProcAddress(library, "QxProbeModule"));
  ASSERT_NE(moduleOf, nullptr);
  ModuleHandle a = QxProbeModule();
  ModuleHandle b = moduleOf();
  ASSERT_NE(a, b);
  EXPECT_EQ(AsText(FindResource(a, "TEXT", 1)), "alpha");
  EXPECT_EQ(AsText(FindResource(b, "TEXT", 1)), "bravo!");
  EXPECT_EQ(FindResource(a, "TEXT", 2).size(), 3u);
  EXPECT_TRUE(FindResource(b, "TEXT", 2).empty());
  EXPECT_TRUE(FindResource(ModuleFromAddress(kProgramTable), "TEXT", 1).empty());

  ASSERT_TRUE(FreeLibrary(library));
  // The library's registrars are destroyed on unload, and each erases its entry.
  EXPECT_TRUE(FindResource(b, "TEXT", 1).empty());  // unloaded with its library
  EXPECT_EQ(AsText(FindResource(a, "TEXT", 1)), "alpha");
}

TEST(ResourcesTest, LookupsWhileLibrariesLoadAndUnload) {
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  // Contends for the registry lock while each load inserts entries and each unload erases them.
  std::thread reader([&] {
    while (!stop) {
      if (AsText(FindResource(QxProbeModule(), "TEXT", 1)) != "alpha") ++wrong;
    }
  });
  for (int i = 0; i < 50; ++i) {
    LibraryHandle library = LoadLibrary("QxProbeB.dll");
    EXPECT_NE(library, nullptr);
    if (library) FreeLibrary(library);
  }
  stop = true;
  reader.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace qx::plat
