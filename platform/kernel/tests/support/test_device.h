// A throw-away device image for kernel tests: a temporary folder holding the build's
// \Windows and the test modules, the image root pointed at it, a profile, a manual clock at 0,
// an empty registry, no fault set and no reset request, message box, menu or colour answer left
// over.
#pragma once

#include <string>

namespace cetest {

class TestImage {
  public:
    explicit TestImage(const std::string& profile = "ppc-421-qvga");
    ~TestImage();
    TestImage(const TestImage&) = delete;
    TestImage& operator=(const TestImage&) = delete;

    const std::string& root() const { return root_; }
    std::string host(const std::string& relative) const { return root_ + "/" + relative; }

  private:
    static void forget_earlier_devices();

    std::string root_;
};

// The build folder (CE_BUILD_DIR, set by CTest).
std::string build_dir();

} // namespace cetest
