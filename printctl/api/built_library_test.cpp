// The built library itself, loaded into processes as applications load it, alone and, in the second
// build's program (built beside both libraries), beside the full build.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "api/built_library_path.h"
#include "api/library_globals.h"
#include "profile/build_profile.h"
#include "link/qxddat_section.h"
#include "platform/files.h"
#include "platform/handle.h"
#include "platform/library.h"
#include "platform/module.h"
#include "platform/named_mutex.h"
#include "platform/shared_section.h"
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

using printctl::BuildProfile;

// The version node of the library's exports, listed as a defined absolute symbol.
constexpr std::string_view kVersionNode = BuildProfile::kIsSecond ? "PELVANT_1" : "FENDRAL_1";

TEST(BuiltLibraryTest, ExportsOnlyItsQXAndPSFunctions) {
  const std::vector<std::string> names = DefinedDynamicSymbols(BuiltLibraryPath());
  ASSERT_FALSE(names.empty()) << BuiltLibraryPath();
  bool hasInit = false, hasInit2 = false;
  for (const std::string& name : names) {
    if (name == kVersionNode) continue;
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

// The exports both builds have, those only one has, and names that stay inside the library.
constexpr const char* kSharedExports[] = {
    "QXUXInit", "QXUXInit2", "QXUASendImagePrint", "QXUXSearchPrinters", "QXUXConnectionPrinters",
    "QXU4GetQXDIDinfo", "QXU4CheckPrinter", "QXU4SetPrintParameter2", "QXU4WarningPaperRest",
    "QXU4CheckPaperRemain", "QXU4GetTotalPrintCount", "QXU4GetFWInfo", "QXU4GetMediaType", "QXU4GetErrorHistory",
    "QXU3PrintOutorClear", "QXU4CheckInkSkip", "QXU4InkSkip", "QXU4PreHeat", "QXU4ChangeInitialSetting"};
// The full build's exports of series the second build does not serve, its sorter's and its job cancel,
// and its interface library's hand-off of the USB ids, which the library's handle reaches too.
constexpr const char* kFullOnlyExports[] = {"QXU4GetTotalPrintCount2", "QXU4SetPrinterNumber", "QXU4CheckPrintEnd",
                                            "QXU16GetFWInfo", "QX14CheckPaperRemain", "QXU52GetFWInfo",
                                            "QX4FixImageorPrintOut", "PSCheckSorter", "QXU4PrintJobCancel",
                                            "SetVenderProductID"};
constexpr const char* kSecondOnlyExports[] = {"QXUASendImagePrint2", "QXUAImageScale"};
constexpr const char* kInsideNames[] = {BuildProfile::kIsSecond ? "_ZN2qx8printctl7pelvant19CPrintJobInfoList23C1Ev"
                                                                : "_ZN2qx8printctl7fendral19CPrintJobInfoList23C1Ev"};

// Loads the build's library alone; the exit code names the first export found otherwise than expected.
QX_CHILD_BODY(LoadsTheLibraryAlone) {
  plat::LibraryHandle library = plat::LoadLibraryPath(BuiltLibraryPath());
  if (library == nullptr) return 1;
  for (const char* name : kSharedExports) {
    if (plat::GetProcAddress(library, name) == nullptr) return 2;
  }
  using Names = std::span<const char* const>;
  const Names own = BuildProfile::kIsSecond ? Names(kSecondOnlyExports) : Names(kFullOnlyExports);
  const Names others = BuildProfile::kIsSecond ? Names(kFullOnlyExports) : Names(kSecondOnlyExports);
  for (const char* name : own) {
    if (plat::GetProcAddress(library, name) == nullptr) return 12;
  }
  for (const char* name : others) {
    if (plat::GetProcAddress(library, name) != nullptr) return 13;
  }
  for (const char* name : kInsideNames) {
    if (plat::GetProcAddress(library, name) != nullptr) return 3;
  }
  if (!printctl::AttachQxddat() || printctl::GetQxddat()->initialised != 1) return 4;
  printctl::DetachQxddat();
  return plat::FreeLibrary(library) ? 0 : 5;
}

TEST(BuiltLibraryTest, LoadsAloneWithOnlyItsOwnExports) { EXPECT_EQ(0, RunInChild("LoadsTheLibraryAlone")); }

class BuiltLibraryLoadTest : public IsolatedTest {
 protected:
  // A copy of the library in a folder of its own, with a settings file that logs into that folder.
  void SetUp() override {
    library_ = folder_.path() + plat::PlatformLibraryFileName(std::string(BuildProfile::kLibraryName));
    log_ = folder_.path() + "logs/library.log";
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

TEST_F(BuiltLibraryLoadTest, LoadsIntoAProcessAndUnloadsCleanly) {
  EXPECT_EQ(0, RunInChild("LoadsAndUnloadsTheLibrary", {library_}));
  ExpectAttachThenDetachLogged();
}

TEST_F(BuiltLibraryLoadTest, AProcessEndingWithTheLibraryLoadedDetachesBeforeItsObjectsGo) {
  EXPECT_EQ(0, RunInChild("EndsWithTheLibraryLoaded", {library_}));
  ExpectAttachThenDetachLogged();
}

TEST_F(BuiltLibraryLoadTest, TwoProcessesLoadItAtOnceAndALaterOneStartsAfresh) {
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

// Both libraries in one process. Only the second build's program is built beside both.
std::string BuiltPath(std::string_view systemName) {
  return plat::DirectoryOf(plat::GetProgramPath()) + plat::PlatformLibraryFileName(std::string(systemName));
}

// The first job number of printer 1 in the full build's section, read as its own layout lays it.
int32_t& FullBuildJobNo(plat::SharedSection& section) {
  auto* bytes = static_cast<uint8_t*>(section.data());
  return *reinterpret_cast<int32_t*>(bytes + printctl::FullBuild::kSection.jobNoTable + 2 * sizeof(int32_t));
}

int32_t& SecondBuildJobNo() { return printctl::GetQxddat()->JobNoTable[1][0]; }

// Calls `reset` while another thread of this process holds the mutex `name`: a reset that waited for
// it would time out and leave its table as it was.
void ResetWhileHeld(std::string_view name, InitFunction reset) {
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

// In the second build's program: this program's copy of the build reads the second build's section.
QX_CHILD_BODY(KeepsBothBuildsApart) {
  plat::LibraryHandle full = plat::LoadLibraryPath(BuiltPath(printctl::FullBuild::kLibraryName));
  plat::LibraryHandle second = plat::LoadLibraryPath(BuiltPath(printctl::SecondBuild::kLibraryName));
  if (full == nullptr || second == nullptr) return 1;
  auto fullInit = reinterpret_cast<InitFunction>(plat::GetProcAddress(full, "QXUXInit"));
  auto fullInit2 = reinterpret_cast<InitFunction>(plat::GetProcAddress(full, "QXUXInit2"));
  auto secondInit = reinterpret_cast<InitFunction>(plat::GetProcAddress(second, "QXUXInit"));
  auto secondInit2 = reinterpret_cast<InitFunction>(plat::GetProcAddress(second, "QXUXInit2"));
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

using BothLibrariesTest = IsolatedTest;

TEST_F(BothLibrariesTest, BesideTheFullBuildTheSecondKeepsItsOwnSectionAndMutexes) {
  if constexpr (!BuildProfile::kIsSecond) GTEST_SKIP() << "the full build's program is built without the other library";
  EXPECT_EQ(0, RunInChild("KeepsBothBuildsApart"));
}

}  // namespace
}  // namespace qx::testing
