#include "platform/ipc_namespace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/diagnostic.h"
#include "platform/files.h"
#include "platform/named_mutex.h"
#include "platform/shared_section.h"
#include "platform/testing/child_process.h"
#include "platform/testing/isolated_env.h"

namespace qx::plat {
namespace {

// Sets QX_IPC_NAMESPACE for one check and restores the test's own namespace afterwards.
class NamespaceTest : public testing::IsolatedTest {
 protected:
  void Use(const char* value) {
    if (value) {
      setenv("QX_IPC_NAMESPACE", value, 1);
    } else {
      unsetenv("QX_IPC_NAMESPACE");
    }
    ReloadIpcNamespace();
  }
};

TEST_F(NamespaceTest, ComesFromTheEnvironmentWithAPerUserDefault) {
  EXPECT_EQ(IpcNamespace(), isolation_.ipcNamespace());
  Use("build-7.x_Y");
  EXPECT_EQ(IpcNamespace(), "build-7.x_Y");
  const std::string perUser = "u" + std::to_string(geteuid());
  Use(nullptr);
  EXPECT_EQ(IpcNamespace(), perUser);
  Use("");
  EXPECT_EQ(IpcNamespace(), perUser);
}

TEST_F(NamespaceTest, NeverFormsAPath) {
  Use("plain");
  const std::string plainFolder = IpcLockDirectory();
  ASSERT_FALSE(plainFolder.empty());
  rmdir(plainFolder.c_str());
  const std::string tempRoot = plainFolder.substr(0, plainFolder.rfind('/'));
  for (const char* value : {"../../etc", "a/b", "..", ".", "with space", "tab\there", "%41"}) {
    SCOPED_TRACE(value);
    Use(value);
    std::string ns = IpcNamespace();
    EXPECT_EQ(ns.find('/'), std::string::npos);
    EXPECT_NE(ns, ".");
    EXPECT_NE(ns, "..");
    EXPECT_EQ(ns.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-%"),
              std::string::npos);
    std::string folder = IpcLockDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.substr(0, folder.rfind('/')), tempRoot);
    rmdir(folder.c_str());
  }
  Use("%41");
  std::string escapedPercent = IpcNamespace();
  Use("A");
  EXPECT_NE(IpcNamespace(), escapedPercent) << "escaping must stay one-to-one";
}

TEST_F(NamespaceTest, ObjectNamesAreSingleComponentsAndDistinct) {
  struct Case {
    const char* ns;
    const char* kind;
    const char* name;
  } cases[] = {
      {"a", "mutex", "Fendrico Library"},
      {"a", "mutex", "Fendrico LibraryA"},
      {"a", "section", "Fendrico Library"},
      {"b", "mutex", "Fendrico Library"},
      {"a.mutex", "mutex", "x"},  // namespace and name must not run into each other
      {"a", "mutex", "mutex.x"},
      {"a", "mutex", "QX-R85 print position adjustment tool"},
      {"a", "mutex", "../x"},
      {"a", "mutex", "..%2Fx"},
      {"a", "mutex", ""},
  };
  std::set<std::string> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ns << " " << c.kind << " " << c.name);
    Use(c.ns);
    std::string name = IpcObjectName(c.kind, c.name);
    ASSERT_GT(name.size(), 1u);
    EXPECT_EQ(name[0], '/');
    EXPECT_EQ(name.find('/', 1), std::string::npos);
    EXPECT_EQ(name.find(' '), std::string::npos);
    EXPECT_EQ(name.rfind("/qx.", 0), 0u);
    EXPECT_TRUE(seen.insert(name).second) << name << " given twice";
    EXPECT_EQ(IpcObjectName(c.kind, c.name), name) << "stable";
  }
}

TEST_F(NamespaceTest, LockFolderIsOwnerOnlyAndForeignOnesAreRefused) {
  std::string folder = IpcLockDirectory();
  ASSERT_FALSE(folder.empty());
  struct stat st {};
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
  EXPECT_EQ(IpcLockDirectory(), folder) << "an existing folder of ours is used again";

  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  EXPECT_EQ(IpcLockDirectory(), "") << "a folder others can write to";
  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);

  if (geteuid() == 0) {  // only root can hand a folder to another user
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_EQ(IpcLockDirectory(), "") << "a folder of another user";
    EXPECT_EQ(CreateMutex("m"), kInvalidHandle);
    EXPECT_EQ(SharedSection::Attach("s", 64), nullptr);
    ASSERT_EQ(chown(folder.c_str(), geteuid(), getegid()), 0);
  }
  ASSERT_EQ(rmdir(folder.c_str()), 0);

  ASSERT_EQ(symlink("/tmp", folder.c_str()), 0);
  EXPECT_EQ(IpcLockDirectory(), "") << "a link in place of the folder";
  unlink(folder.c_str());
}

// Mode of an object's file, wherever it lives.
mode_t ObjectMode(std::string_view kind, std::string_view name) {
  struct stat st {};
  if (stat(IpcObjectPath(kind, name).c_str(), &st) != 0) return 01000;
  return st.st_mode & 0777;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

void WriteFile(const std::string& path, mode_t mode) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(write(fd, "kept", 4), 4);
  ASSERT_EQ(fchmod(fd, mode), 0);
  close(fd);
}

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Collects the platform's diagnostics while it lives.
class DiagnosticLog {
 public:
  DiagnosticLog() {
    previous_ = SetDiagnosticSink([this](std::string_view line) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    });
  }
  ~DiagnosticLog() { SetDiagnosticSink(std::move(previous_)); }
  // Whether one line holds all of `parts`.
  bool Has(std::initializer_list<std::string_view> parts) {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& line) {
      return std::all_of(parts.begin(), parts.end(),
                         [&](std::string_view part) { return line.find(part) != std::string::npos; });
    });
  }
  std::string All() {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const auto& line : lines_) all += line + "\n";
    return all;
  }
  bool Empty() {
    std::lock_guard lock(mutex_);
    return lines_.empty();
  }

 private:
  DiagnosticSink previous_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

class PlacedNamespaceTest : public testing::ObjectPlaceTest {};
QX_INSTANTIATE_OBJECT_PLACES(PlacedNamespaceTest);

TEST_P(PlacedNamespaceTest, ObjectsAreOwnerOnlyUnderAnyUmask) {
  // A umask that takes the owner's write bit would otherwise leave objects no later process can open.
  mode_t oldMask = umask(0277);
  Handle mutex = CreateMutex("QX-R85 print position adjustment tool");
  auto section = SharedSection::Attach("Fendrico section", 128);
  umask(oldMask);
  ASSERT_NE(mutex, kInvalidHandle);
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(ObjectMode("mutex", "QX-R85 print position adjustment tool"), 0600u);
  EXPECT_EQ(ObjectMode("section", "Fendrico section"), 0600u);
  struct stat st {};
  ASSERT_EQ(stat(IpcLockDirectory().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(CloseHandle(mutex));
}

TEST_P(PlacedNamespaceTest, ObjectsLiveInTheRuntimeFolderWhenThereIsOne) {
  const std::string runtime = place_.runtimeFolder();
  const std::string folder = (runtime.empty() ? TempDirectory() : runtime + "/") + "qx-" + IpcNamespace();
  const std::string object = IpcObjectPath("section", "QXDDAT");
  const std::string shm = "/dev/shm" + IpcObjectName("section", "QXDDAT");
  EXPECT_EQ(IpcObjectsInFolder(), !runtime.empty());
  EXPECT_EQ(object, runtime.empty() ? shm : folder + IpcObjectName("section", "QXDDAT"));

  auto section = SharedSection::Attach("QXDDAT", 64);
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(IpcLockDirectory(), folder);
  struct stat st {};
  ASSERT_EQ(lstat(object.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 64);
  if (!runtime.empty()) { EXPECT_FALSE(Exists(shm)) << "no machine-wide name another user could take"; }
  section.reset();
  EXPECT_FALSE(Exists(object));
  EXPECT_FALSE(Exists(folder));
}

// A runtime folder that is not this user's alone is refused, logged, and the objects fall back to
// shared memory.
TEST_F(NamespaceTest, ARuntimeFolderNotOfThisUserAloneIsRefused) {
  testing::ScopedObjectPlace place(testing::ObjectPlace::RuntimeFolder);
  const std::string good = place.runtimeFolder();
  testing::TempFolder elsewhere;
  const std::string link = elsewhere.path() + "link";
  ASSERT_EQ(symlink(good.c_str(), link.c_str()), 0);
  const std::string file = elsewhere.path() + "file";
  WriteFile(file, 0600);
  struct Case {
    const char* what;
    std::string value;
    mode_t mode;
    bool otherUser;
    const char* reason;
  } cases[] = {
      {"open to the group and others", good, 0755, false, "its mode is 0755, not 0700"},
      {"open to the group", good, 0770, false, "its mode is 0770, not 0700"},
      {"not even the owner's to write", good, 0500, false, "its mode is 0500, not 0700"},
      {"a link to a good folder", link, 0700, false, "it is a symbolic link"},
      {"another user's", good, 0700, true, "it belongs to user 65534"},
      {"a file", file, 0700, false, "it is not a folder"},
      {"missing", good + "/none", 0700, false, "No such file or directory"},
      {"relative", "run/user", 0700, false, "it is not an absolute path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.otherUser && geteuid() != 0) continue;  // only root can hand a folder to another user
    ASSERT_EQ(chmod(good.c_str(), c.mode), 0);
    if (c.otherUser) { ASSERT_EQ(chown(good.c_str(), 65534, 65534), 0); }
    setenv("XDG_RUNTIME_DIR", c.value.c_str(), 1);
    DiagnosticLog log;
    ReloadIpcNamespace();
    EXPECT_TRUE(log.Has({"refused the runtime folder", "\"" + c.value + "\"", "XDG_RUNTIME_DIR", c.reason}))
        << log.All();
    EXPECT_FALSE(IpcObjectsInFolder());
    EXPECT_EQ(IpcLockDirectory().rfind(TempDirectory(), 0), 0u) << IpcLockDirectory();
    auto section = SharedSection::Attach("QXDDAT", 64);
    EXPECT_NE(section, nullptr) << "the fallback works";
    EXPECT_EQ(IpcObjectPath("section", "QXDDAT"), "/dev/shm" + IpcObjectName("section", "QXDDAT"));
    EXPECT_TRUE(Exists(IpcObjectPath("section", "QXDDAT")));
    section.reset();
    if (c.otherUser) { ASSERT_EQ(chown(good.c_str(), geteuid(), getegid()), 0); }
  }
  ASSERT_EQ(chmod(good.c_str(), 0700), 0);
  setenv("XDG_RUNTIME_DIR", (good + "/").c_str(), 1);
  DiagnosticLog log;
  ReloadIpcNamespace();
  EXPECT_TRUE(log.Empty()) << log.All();
  EXPECT_TRUE(IpcObjectsInFolder()) << "a trailing separator changes nothing";
  EXPECT_EQ(IpcLockDirectory(), good + "/qx-" + IpcNamespace());
  rmdir(IpcLockDirectory().c_str());
}

// Without XDG_RUNTIME_DIR (a service, a cron job, a shell over su) the session's folder under /run/user
// keeps another user from denying the names: what they planted in the temporary folder or /dev/shm is
// refused there, and the session folder is used when it is this user's alone.
TEST_F(NamespaceTest, TheSessionFolderStandsInForAMissingOrRefusedRuntimeFolder) {
  testing::ScopedObjectPlace place(testing::ObjectPlace::SharedMemory);
  const std::string session = place.sessionFolder();
  const std::string planted = TempDirectory() + "qx-" + IpcNamespace();
  ASSERT_EQ(mkdir(planted.c_str(), 0700), 0);
  ASSERT_EQ(chmod(planted.c_str(), 0777), 0);  // as another user's folder would be refused
  const std::string plantedObject = "/dev/shm" + IpcObjectName("section", "QXDDAT");
  WriteFile(plantedObject, 0644);
  {
    DiagnosticLog log;
    EXPECT_EQ(CreateMutex("QX-R85 print position adjustment tool"), kInvalidHandle);
    EXPECT_TRUE(log.Has({"refused the namespace folder", planted})) << log.All();
  }
  ASSERT_EQ(rmdir(planted.c_str()), 0);
  EXPECT_EQ(SharedSection::Attach("QXDDAT", 64), nullptr) << "the planted shared-memory name";

  testing::TempFolder elsewhere;
  struct Case {
    const char* what;
    const char* variable;  // XDG_RUNTIME_DIR, or null when unset
    mode_t mode;           // of the session folder; 0: it is a link to an owner-only folder
    bool used;
    const char* diagnostic;  // a line holding it is logged; null: nothing is
  } cases[] = {
      {"unset, an owner-only session folder", nullptr, 0700, true, nullptr},
      {"refused, an owner-only session folder", "relative", 0700, true, "XDG_RUNTIME_DIR"},
      {"unset, a session folder others can enter", nullptr, 0755, false, "its mode is 0755, not 0700"},
      {"unset, a link as the session folder", nullptr, 0, false, "it is a symbolic link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::create_directories(place.sessionRoot());
    if (c.mode == 0) {
      ASSERT_EQ(symlink(elsewhere.path().c_str(), session.c_str()), 0);
    } else {
      ASSERT_EQ(mkdir(session.c_str(), 0700), 0);
      ASSERT_EQ(chmod(session.c_str(), c.mode), 0);
    }
    if (c.variable) setenv("XDG_RUNTIME_DIR", c.variable, 1);
    DiagnosticLog log;
    ReloadIpcNamespace();
    if (c.diagnostic) {
      EXPECT_TRUE(log.Has({"refused the runtime folder", c.diagnostic})) << log.All();
    } else {
      EXPECT_TRUE(log.Empty()) << log.All();
    }
    EXPECT_EQ(IpcObjectsInFolder(), c.used);
    auto section = SharedSection::Attach("QXDDAT", 64);
    EXPECT_EQ(section != nullptr, c.used) << "the shared-memory name stays refused";
    Handle mutex = CreateMutex("QX-R85 print position adjustment tool");
    EXPECT_NE(mutex, kInvalidHandle);
    if (c.used) {
      EXPECT_EQ(IpcLockDirectory(), session + "/qx-" + IpcNamespace());
      EXPECT_TRUE(Exists(IpcObjectPath("section", "QXDDAT")));
    }
    CloseHandle(mutex);
    section.reset();
    unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(place.sessionRoot());
  }
  ASSERT_EQ(unlink(plantedObject.c_str()), 0);
}

// A squatter may plant a file where an object or lock file will be: it is never used, and the refusal
// is logged. In the temporary folder's shared memory anyone can plant; the runtime folder stands for
// a planted file of this user's own making.
TEST_P(PlacedNamespaceTest, APlantedObjectOrLockFileIsRefused) {
  const std::string folder = IpcLockDirectory();
  ASSERT_FALSE(folder.empty());
  const std::string object = IpcObjectPath("section", "QXDDAT");
  const std::string lifeFile = folder + IpcObjectName("section", "QXDDAT") + ".life";
  testing::TempFolder elsewhere;
  const std::string target = elsewhere.path() + "target";
  WriteFile(target, 0600);
  struct Case {
    const char* what;
    std::string path;  // planted here
    bool link;         // as a link to `target`, else as a file of this mode
    mode_t mode;
    bool otherUser;
    const char* refused;
    const char* reason;
  } cases[] = {
      {"a link as the object", object, true, 0, false, "the named object", "it is a symbolic link"},
      {"an object others can read", object, false, 0644, false, "the named object", "its mode is 0644"},
      {"an object others can write", object, false, 0666, false, "the named object", "its mode is 0666"},
      {"another user's object", object, false, 0666, true, "the named object", "it belongs to user 65534"},
      {"a link as the lock file", lifeFile, true, 0, false, "the lock file", "it is a symbolic link"},
      {"a lock file others can read", lifeFile, false, 0644, false, "the lock file", "its mode is 0644"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.otherUser && geteuid() != 0) continue;
    ASSERT_EQ(IpcLockDirectory(), folder) << "the last detach took the folder";
    if (c.link) {
      ASSERT_EQ(symlink(target.c_str(), c.path.c_str()), 0);
    } else {
      WriteFile(c.path, c.mode);
      if (c.otherUser) { ASSERT_EQ(chown(c.path.c_str(), 65534, 65534), 0); }
    }
    DiagnosticLog log;
    EXPECT_EQ(SharedSection::Attach("QXDDAT", 64), nullptr);
    EXPECT_TRUE(log.Has({"refused", c.refused, "\"" + c.path + "\"", c.reason})) << log.All();
    EXPECT_EQ(FileText(target), "kept") << "nothing written through the link";
    EXPECT_TRUE(Exists(c.path)) << "another's file is left alone";
    ASSERT_EQ(unlink(c.path.c_str()), 0);
    auto section = SharedSection::Attach("QXDDAT", 64);
    EXPECT_NE(section, nullptr) << "usable once the plant is gone";
  }
}

// Attaches the section with one more descriptor free each time, from none up: each attach that fails
// for want of descriptors says what it could not open and why, and none calls it a refusal. Exit code:
// 1 a line said "refused", 2 no line told that the object could not be opened, 3 it never attached.
QX_CHILD_BODY(AttachesWithTooFewDescriptors) {
  const std::string object = IpcObjectPath("section", "QXDDAT");
  DiagnosticLog log;
  bool attached = false;
  for (int free = 0; free <= 8 && !attached; ++free) {
    // Every descriptor taken up to a low limit, then `free` of them given back.
    rlimit limit{64, 64};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 10;
    std::vector<int> taken;
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
    for (int i = 0; i < free && !taken.empty(); ++i) {
      close(taken.back());
      taken.pop_back();
    }
    attached = SharedSection::Attach("QXDDAT", 64) != nullptr;
    for (int fd : taken) close(fd);
  }
  std::fprintf(stderr, "%s", log.All().c_str());
  if (log.Has({"refused"})) return 1;
  if (!log.Has({"could not open the named object", "\"" + object + "\"", std::strerror(EMFILE)})) return 2;
  return attached ? 0 : 3;
}

// Too few descriptors are no reason to suspect a planted name.
TEST_P(PlacedNamespaceTest, AnObjectThatCannotBeOpenedIsToldApartFromARefusedOne) {
  EXPECT_EQ(0, testing::RunInChild("AttachesWithTooFewDescriptors"));
}

// A process of a build with a smaller section still runs: a larger attach is refused, and says why.
TEST_P(PlacedNamespaceTest, ASectionInUseTooSmallIsRefusedAndLogged) {
  auto older = SharedSection::Attach("QXDDAT", 4096);
  ASSERT_NE(older, nullptr);
  DiagnosticLog log;
  EXPECT_EQ(SharedSection::Attach("QXDDAT", 69832), nullptr);
  EXPECT_TRUE(log.Has({"refused", "the named object", "\"" + IpcObjectPath("section", "QXDDAT") + "\"", "4096 bytes",
                       "69832"}))
      << log.All();
}

TEST_P(PlacedNamespaceTest, RemovingANamespaceRemovesItsObjectsAndFolderAndNothingElse) {
  const std::string ns = IpcNamespace();
  // A neighbour whose object names start like ours ("qx.<ns>.section.section.x").
  const std::string neighbour = ns + ".section";
  setenv("QX_IPC_NAMESPACE", neighbour.c_str(), 1);
  ReloadIpcNamespace();
  auto theirs = SharedSection::Attach("x", 64);
  ASSERT_NE(theirs, nullptr);
  const std::string theirObject = IpcObjectPath("section", "x");
  setenv("QX_IPC_NAMESPACE", ns.c_str(), 1);
  ReloadIpcNamespace();

  // What a killed process leaves: objects, lock files, a held mutex, and a layout file.
  testing::Signal attached;
  // The body is test_support_test.cpp's: it holds the section "QXDDAT" and "Fendrico Library".
  testing::ChildProcess child("HoldSectionAndMutexUntilKilled", {attached});
  ASSERT_TRUE(attached.WaitFor(10000));
  child.Kill();
  const std::string folder = IpcLockDirectory();
  WriteFile(folder + "/qxs0001_0_1.tmp", 0600);
  const std::string objects[] = {IpcObjectPath("section", "QXDDAT"), IpcObjectPath("mutex", "Fendrico Library")};
  for (const auto& object : objects) ASSERT_TRUE(Exists(object)) << object;

  EXPECT_TRUE(RemoveIpcNamespace(ns));
  for (const auto& object : objects) EXPECT_FALSE(Exists(object)) << object;
  EXPECT_FALSE(Exists(folder));
  EXPECT_TRUE(RemoveIpcNamespace(ns)) << "nothing left to remove";
  EXPECT_TRUE(Exists(theirObject)) << "the neighbour's objects stay";
  auto again = SharedSection::Attach("QXDDAT", 64);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->first());
  again.reset();

  theirs.reset();
  EXPECT_TRUE(RemoveIpcNamespace(neighbour));
  for (const char* bad : {"", ".", "..", "a/b"}) EXPECT_FALSE(RemoveIpcNamespace(bad)) << bad;
}

TEST_P(PlacedNamespaceTest, RemovingANamespaceNeverFollowsALink) {
  const std::string ns = IpcNamespace();
  const std::string folder = IpcLockDirectory();
  ASSERT_EQ(rmdir(folder.c_str()), 0);
  testing::TempFolder elsewhere;
  const std::string kept = elsewhere.path() + "kept";
  WriteFile(kept, 0600);

  ASSERT_EQ(symlink(elsewhere.path().c_str(), folder.c_str()), 0);
  DiagnosticLog log;
  EXPECT_FALSE(RemoveIpcNamespace(ns));
  EXPECT_TRUE(log.Has({"refused the namespace folder", "\"" + folder + "\"", "it is a symbolic link"})) << log.All();
  EXPECT_TRUE(Exists(kept));
  ASSERT_EQ(unlink(folder.c_str()), 0);

  // A link inside the folder goes, and what it names stays.
  ASSERT_EQ(IpcLockDirectory(), folder);
  ASSERT_EQ(symlink(kept.c_str(), IpcObjectPath("section", "QXDDAT").c_str()), 0);
  ASSERT_EQ(symlink(kept.c_str(), (folder + "/qxs0001_0_1.tmp").c_str()), 0);
  EXPECT_TRUE(RemoveIpcNamespace(ns));
  EXPECT_FALSE(Exists(folder));
  EXPECT_FALSE(Exists(IpcObjectPath("section", "QXDDAT")));
  EXPECT_EQ(FileText(kept), "kept");
}

}  // namespace
}  // namespace qx::plat
