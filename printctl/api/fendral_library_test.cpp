// The built library itself, loaded into processes as applications load it.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/library_globals.h"
#include "files.h"
#include "api/built_library_path.h"
#include "library.h"
#include "link/qxddat_section.h"
#include "module.h"
#include "platform/testing/child_process.h"
#include "platform/testing/isolated_env.h"

namespace qx::testing {
namespace {

using InitFunction = int32_t (*)();

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The names of the functions and objects a shared library defines for others to bind.
std::vector<std::string> DefinedDynamicSymbols(const std::string& path) {
  std::vector<uint8_t> image;
  if (!plat::ReadWholeFile(path, &image) || image.size() < sizeof(Elf64_Ehdr)) return {};
  Elf64_Ehdr header;
  std::memcpy(&header, image.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return {};
  auto section = [&](size_t index) {
    Elf64_Shdr shdr{};
    const size_t at = header.e_shoff + index * header.e_shentsize;
    if (index < header.e_shnum && at + sizeof shdr <= image.size()) std::memcpy(&shdr, image.data() + at, sizeof shdr);
    return shdr;
  };
  std::vector<std::string> names;
  for (size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr symbols = section(i);
    if (symbols.sh_type != SHT_DYNSYM || symbols.sh_entsize != sizeof(Elf64_Sym)) continue;
    const Elf64_Shdr strings = section(symbols.sh_link);
    for (size_t offset = 0; offset + sizeof(Elf64_Sym) <= symbols.sh_size; offset += sizeof(Elf64_Sym)) {
      Elf64_Sym symbol;
      if (symbols.sh_offset + offset + sizeof symbol > image.size()) break;
      std::memcpy(&symbol, image.data() + symbols.sh_offset + offset, sizeof symbol);
      const int binding = ELF64_ST_BIND(symbol.st_info);
      if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
      if (strings.sh_offset + symbol.st_name >= image.size()) continue;
      names.emplace_back(reinterpret_cast<const char*>(image.data() + strings.sh_offset + symbol.st_name));
    }
  }
  return names;
}

TEST(FendralLibraryTest, ExportsOnlyItsQXAndPSFunctions) {
  const std::vector<std::string> names = DefinedDynamicSymbols(BuiltLibraryPath());
  ASSERT_FALSE(names.empty()) << BuiltLibraryPath();
  bool hasInit = false, hasInit2 = false;
  for (const std::string& name : names) {
    // The version node itself is listed as a defined absolute symbol.
    if (name == "FENDRAL_1") continue;
    EXPECT_TRUE(name.rfind("QX", 0) == 0 || name.rfind("PS", 0) == 0) << name;
    hasInit = hasInit || name == "QXUXInit";
    hasInit2 = hasInit2 || name == "QXUXInit2";
  }
  EXPECT_TRUE(hasInit);
  EXPECT_TRUE(hasInit2);
}

// Loads the library and reads, through this program's own copy of the build, the first job number of
// printer 1 in the library's section: the exit code of a child (-1 reads as 255; 200 when the load
// failed).
int JobNoSeenByALoadingProcess(const std::string& library) {
  plat::LibraryHandle handle = plat::LoadLibraryPath(library);
  if (handle == nullptr || !printctl::AttachQxddat()) return 200;
  const int32_t jobNo = printctl::GetQxddat()->JobNoTable[1][0];
  printctl::DetachQxddat();
  plat::FreeLibrary(handle);
  return jobNo & 0xFF;
}

QX_CHILD_BODY(JobNoSeenByALoadingProcess) { return JobNoSeenByALoadingProcess(args.at(0)); }

// Loads the library (the argument) and frees it; the exit code names the first failure.
QX_CHILD_BODY(LoadsAndUnloadsTheLibrary) {
  plat::LibraryHandle handle = plat::LoadLibraryPath(args.at(0));
  if (handle == nullptr) return 1;
  auto init = reinterpret_cast<InitFunction>(plat::GetProcAddress(handle, "QXUXInit"));
  auto init2 = reinterpret_cast<InitFunction>(plat::GetProcAddress(handle, "QXUXInit2"));
  if (init == nullptr || init2 == nullptr) return 2;
  if (init() != 0) return 3;
  init2();
  // This test program's own copy of the same build sees what the library's attach did.
  if (!printctl::AttachQxddat() || printctl::GetQxddat()->initialised != 1) return 4;
  printctl::DetachQxddat();
  return plat::FreeLibrary(handle) ? 0 : 5;
}

QX_CHILD_BODY(EndsWithTheLibraryLoaded) {
  plat::LibraryHandle handle = plat::LoadLibraryPath(args.at(0));
  if (handle == nullptr) return 1;
  auto init = reinterpret_cast<InitFunction>(plat::GetProcAddress(handle, "QXUXInit"));
  if (init == nullptr) return 2;
  init();
  std::exit(0);  // as an application that never frees the library
}

// Loads the library (the first argument), tells (second) and frees it once told (third).
QX_CHILD_BODY(HoldsTheLibraryLoaded) {
  Signal loaded = Signal::FromArg(args.at(1)), done = Signal::FromArg(args.at(2));
  plat::LibraryHandle handle = plat::LoadLibraryPath(args.at(0));
  if (handle == nullptr) return 1;
  loaded.Notify();
  done.WaitFor(20000);
  return plat::FreeLibrary(handle) ? 0 : 2;
}

// Loads the library (the argument) while another process holds it, and marks its section.
QX_CHILD_BODY(MarksTheSectionOfTheLibrary) {
  plat::LibraryHandle handle = plat::LoadLibraryPath(args.at(0));
  if (handle == nullptr || !printctl::AttachQxddat()) return 1;
  printctl::GetQxddat()->JobNoTable[1][0] = 12;
  printctl::DetachQxddat();
  return plat::FreeLibrary(handle) ? 0 : 2;
}

class FendralLoadTest : public IsolatedTest {
 protected:
  // A copy of the library in a folder of its own, with a settings file that logs into that folder.
  void SetUp() override {
    library_ = folder_.path() + plat::PlatformLibraryFileName("Fendral.dll");
    log_ = folder_.path() + "logs/fendral.log";
    std::vector<uint8_t> image;
    ASSERT_TRUE(plat::ReadWholeFile(BuiltLibraryPath(), &image));
    ASSERT_TRUE(plat::WriteWholeFile(library_, image.data(), image.size()));
    const std::string settings = "[Log]\r\nOutput=1\r\nFileName=" + log_ + "\r\nLogLevel=ERROR\r\n";
    ASSERT_TRUE(plat::WriteWholeFile(folder_.path() + "debug.ini", settings.data(), settings.size()));
  }

  // The load banner, then the unload banner, each once.
  void ExpectAttachThenDetachLogged() const {
    const std::string log = ReadText(log_);
    const std::string attachLine = "  [E]>>>>>>>>>>>>>>>>>>> DLLMain DLL_PROCESS_ATTACH >>>>>>>>>>>>>>>>>>>\r\n";
    const std::string detachLine = "  [E]<<<<<<<<<<<<<<<<<<< DLLMain DLL_PROCESS_DETTACH <<<<<<<<<<<<<<<<<<\r\n\n";
    const size_t attach = log.find(attachLine);
    const size_t detach = log.find(detachLine);
    ASSERT_NE(std::string::npos, attach) << log;
    ASSERT_NE(std::string::npos, detach) << log;
    EXPECT_LT(attach, detach);
    EXPECT_EQ(std::string::npos, log.find(attachLine, attach + 1)) << log;
    EXPECT_EQ(std::string::npos, log.find(detachLine, detach + 1)) << log;
  }

  TempFolder folder_;
  std::string library_, log_;
};

TEST_F(FendralLoadTest, LoadsIntoAProcessAndUnloadsCleanly) {
  EXPECT_EQ(0, RunInChild("LoadsAndUnloadsTheLibrary", {library_}));
  ExpectAttachThenDetachLogged();
}

TEST_F(FendralLoadTest, AProcessEndingWithTheLibraryLoadedDetachesBeforeItsObjectsGo) {
  EXPECT_EQ(0, RunInChild("EndsWithTheLibraryLoaded", {library_}));
  ExpectAttachThenDetachLogged();
}

TEST_F(FendralLoadTest, TwoProcessesLoadItAtOnceAndALaterOneStartsAfresh) {
  Signal loaded, done;
  ChildProcess first("HoldsTheLibraryLoaded", {library_, loaded, done});
  ASSERT_TRUE(loaded.WaitFor(20000));
  // While the first holds the library, a second sees its section: mark it, and the first keeps it.
  EXPECT_EQ(0, RunInChild("MarksTheSectionOfTheLibrary", {library_}));
  EXPECT_EQ(12, RunInChild("JobNoSeenByALoadingProcess", {library_}));
  done.Notify();
  EXPECT_EQ(0, first.Wait());
  // Nobody has the library now: the next process starts from initialised tables.
  EXPECT_EQ(255, RunInChild("JobNoSeenByALoadingProcess", {library_}));  // -1
}

}  // namespace
}  // namespace qx::testing
