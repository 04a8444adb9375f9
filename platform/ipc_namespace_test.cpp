#include "ipc_namespace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

#include "named_mutex.h"
#include "shared_section.h"
#include "testing/isolated_env.h"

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

// Mode of a POSIX shared-memory object, from its file under /dev/shm.
mode_t ShmMode(const std::string& objectName) {
  struct stat st {};
  if (stat(("/dev/shm" + objectName).c_str(), &st) != 0) return 01000;
  return st.st_mode & 0777;
}

TEST_F(NamespaceTest, ObjectsAreOwnerOnlyUnderAnyUmask) {
  // A umask that takes the owner's write bit would otherwise leave objects no later process can open.
  mode_t oldMask = umask(0277);
  Handle mutex = CreateMutex("QX-R85 print position adjustment tool");
  auto section = SharedSection::Attach("Fendrico section", 128);
  umask(oldMask);
  ASSERT_NE(mutex, kInvalidHandle);
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(ShmMode(IpcObjectName("mutex", "QX-R85 print position adjustment tool")), 0600u);
  EXPECT_EQ(ShmMode(IpcObjectName("section", "Fendrico section")), 0600u);
  struct stat st {};
  ASSERT_EQ(stat(IpcLockDirectory().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(CloseHandle(mutex));
}

}  // namespace
}  // namespace qx::plat
