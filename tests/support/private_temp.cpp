// Linked into a suite, runs the whole suite with a private temporary folder
// (TMPDIR; TMP and TEMP on Windows) and fails it on anything left there at
// the end: whatever a test, a host or a child made must be gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

void SetTemp(const std::string& path) {
#if defined(_WIN32)
  for (const char* name : {"TMP", "TEMP"}) {
    SetEnvironmentVariableA(name, path.c_str());
    _putenv_s(name, path.c_str());
  }
#else
  setenv("TMPDIR", path.c_str(), 1);
#endif
}

class PrivateTemp : public testing::Environment {
 public:
  void SetUp() override {
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    original_ = base.string();
#if defined(_WIN32)
    const unsigned long id = GetCurrentProcessId();
#else
    const unsigned long id = static_cast<unsigned long>(getpid());
#endif
    // A random part too: under Wine process ids repeat from run to run.
    folder_ =
        base / ("suite-temp-" + std::to_string(id) + "-" + std::to_string(std::random_device{}()));
    ASSERT_TRUE(fs::create_directory(folder_, error))
        << folder_.string() << ": " << error.message();
    SetTemp(folder_.string());
  }
  void TearDown() override {
    std::error_code error;
    std::string left;
    for (const auto& entry : fs::directory_iterator(folder_, error))
      left += "\n  " + entry.path().filename().string();
    SetTemp(original_);
    fs::remove_all(folder_, error);
    EXPECT_TRUE(left.empty()) << "the suite left files in its temporary folder:" << left;
  }

 private:
  std::string original_;
  fs::path folder_;
};

// Not in a child that runs one test for its parent, which has its own.
const bool kRegistered = [] {
  const char* child = std::getenv("XOJO_TESTKIT_RESULT");
  if (!(child && *child)) testing::AddGlobalTestEnvironment(new PrivateTemp);
  return true;
}();

}  // namespace
