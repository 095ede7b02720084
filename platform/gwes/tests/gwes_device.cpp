/*
 * Boots a device from a temporary image whose registry is written before boot, and reads back the
 * driver calls from gwes-fake.log in that image. Each query rereads the file, so calls(),
 * calls_of() and forget_calls() need the image that boot() makes and TearDown() removes. The
 * screen fixture clears that log once it holds its DC, so a test counts just the calls made after
 * start().
 */
#include "gwes_device.h"

#include <cehost/gwes.h>
#include <cehost/subsystems.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace gwestest {

std::string fake_registry(const std::string& extra) {
    return "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"GwesFakeA.dll\"\n\n" +
           extra;
}

bool GwesDevice::boot(const std::string& registry, const std::string& profile) {
    image_ = std::make_unique<cetest::TestImage>(profile);
    {
        std::ofstream out(image_->host("registry.reg"), std::ios::binary);
        out << registry;
    }
    std::string error;
    auto found = cehost::find_profile(profile, error);
    if (!found) {
        error_ = error;
        return false;
    }
    cehost::install_device_subsystems();
    cehost::device().set_clock(cehost::ClockMode::Manual);
    cehost::device().set_log([this](const std::string& line) {
        // GWES_TEST_LOG=1 shows the whole boot when a test needs looking into.
        if (std::getenv("GWES_TEST_LOG")) std::fprintf(stderr, "%s\n", line.c_str());
        if (line.rfind("gwes:", 0) == 0) log_.push_back(line);
    });
    return cehost::device().boot(*found, image_->root(), error_);
}

void GwesDevice::TearDown() {
    // The log callback captures this fixture, so it is dropped before the fixture dies, but after
    // shutdown so that lines logged on the way down are still kept.
    cehost::device().shutdown();
    cehost::device().set_log({});
    image_.reset();
}

Lines GwesDevice::calls() const {
    Lines lines;
    std::ifstream in(image_->host("gwes-fake.log"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

Lines GwesDevice::calls_of(const std::string& prefix) const {
    Lines out;
    for (const std::string& line : calls())
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

void GwesDevice::forget_calls() const {
    std::ofstream(image_->host("gwes-fake.log"), std::ios::trunc);
}

void FakeScreen::start(const std::string& extra) {
    ASSERT_TRUE(boot(fake_registry(extra))) << error_;
    screen_ = GetDC(nullptr);
    ASSERT_NE(screen_, nullptr);
    forget_calls();
}

void FakeScreen::TearDown() {
    // Null when start() stopped before it had the DC.
    if (screen_) ReleaseDC(nullptr, screen_);
    GwesDevice::TearDown();
}

} // namespace gwestest
