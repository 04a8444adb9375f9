// The Qt back end's test program: its QApplication lives for the whole run. Without a display the
// windows go to the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace {

// Without XDG_RUNTIME_DIR Qt makes "runtime-<user>" in the temporary folder and leaves it there: the
// run gets a runtime folder of its own instead, removed when it ends.
class OwnRuntimeFolder {
 public:
  OwnRuntimeFolder() {
    if (std::getenv("XDG_RUNTIME_DIR") != nullptr) return;
    namespace fs = std::filesystem;
    std::random_device random;
    std::error_code error;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      fs::path candidate = fs::temp_directory_path(error) / ("qxtest-runtime-" + std::to_string(random()));
      if (!error && fs::create_directory(candidate, error)) path_ = candidate;
    }
    if (path_.empty()) return;
    fs::permissions(path_, fs::perms::owner_all, error);
    setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~OwnRuntimeFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::filesystem::path path_;
};

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  OwnRuntimeFolder runtime;
  int result = 0;
  {
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
