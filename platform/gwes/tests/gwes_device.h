// A whole device booted for GWES's tests: a temporary image with the build's modules and the
// fake display drivers, a registry written before boot, and the fake drivers' call log.
#pragma once

#include "support/test_device.h"

#include <ce/gdi.h>
#include <ce/kernel.h>
#include <cehost/device.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gwestest {

using Lines = std::vector<std::string>;

// The registry of a device whose display is the fake driver A, plus LINES of REGEDIT4 text.
std::string fake_registry(const std::string& extra = "");

class GwesDevice : public testing::Test {
  protected:
    void TearDown() override;

    // Boots PROFILE with REGISTRY as the image's registry.reg; false with the error noted.
    bool boot(const std::string& registry, const std::string& profile = "ppc-421-qvga");
    // The fake drivers' calls so far, one line each ("A DrvEnablePDEV ..."), and those that
    // begin with PREFIX.
    Lines calls() const;
    Lines calls_of(const std::string& prefix) const;
    void forget_calls() const;
    // What the device logged that begins with "gwes:".
    Lines gwes_log() const { return log_; }

    std::unique_ptr<cetest::TestImage> image_;
    std::string error_;
    Lines log_;
};

// A fixture whose device runs fake driver A (with EXTRA registry text) and hands out the
// screen's DC.
class FakeScreen : public GwesDevice {
  protected:
    void start(const std::string& extra = "");
    void TearDown() override;
    HDC screen_ = nullptr;
};

} // namespace gwestest
