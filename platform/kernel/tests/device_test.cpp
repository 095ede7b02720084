#include "support/test_device.h"

#include <ce/kernel.h>
#include <cehost/clock.h>
#include <cehost/device.h>
#include <cehost/heap.h>
#include <cehost/image.h>
#include <cehost/system.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cehost::DeviceState;

// Subsystem hooks that record what the device did with them, in order.
class DeviceLifecycle : public testing::Test {
  protected:
    void SetUp() override {
        auto found = cehost::find_profile("ppc-421-qvga", error_);
        // A fatal failure here makes the test framework skip the test body, so no test runs with
        // an unset profile.
        ASSERT_TRUE(found) << error_;
        profile_ = *found;
        // With a manual clock the tick count can be compared with exactly 0 after boot.
        device_.set_clock(cehost::ClockMode::Manual);
        device_.set_log([this](const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override {
        // Comes first: subsystems can be removed only while the device is off, and their stop
        // callbacks still write to this fixture's events.
        device_.shutdown();
        // The list also holds names that a test has already removed itself, such as the failing
        // "gwes".
        for (auto& name : added_)
            device_.remove_subsystem(name);
        // The log callback captures this fixture, so it must be detached before the fixture is
        // destroyed.
        device_.set_log({});
    }

    // A subsystem that starts (or fails with REASON) and notes "+name" and "-name".
    void add(int order, const std::string& name, const char* failure = nullptr) {
        ASSERT_TRUE(device_.add_subsystem(
            order, name,
            [this, name, failure](std::string& reason) {
                // Noted before the outcome is decided, so a failing start still shows its "+name".
                events_.push_back("+" + name);
                if (failure) reason = failure;
                return failure == nullptr;
            },
            [this, name](std::string&) {
                events_.push_back("-" + name);
                return true;
            }));
        // Reached only when the device accepted the subsystem, because the assertion above returns
        // from this helper on failure.
        added_.push_back(name);
    }

    bool boot() { return device_.boot(profile_, image_.root(), error_); }

    cetest::TestImage image_;
    cehost::Device& device_ = cehost::device();
    cehost::Profile profile_;
    std::string error_;
    std::vector<std::string> events_;
    std::vector<std::string> log_;
    std::vector<std::string> added_;
};

using Events = std::vector<std::string>;

TEST_F(DeviceLifecycle, BootStartsInOrderResetStopsInReverseAndBootsAgain) {
    add(30, "shell");
    add(10, "registry");
    add(20, "gwes");
    add(20, "input"); // same order: after the one added first
    int boots = device_.boot_count();

    ASSERT_TRUE(boot()) << error_;
    EXPECT_EQ(device_.state(), DeviceState::Running);
    EXPECT_EQ(device_.boot_count(), boots + 1);
    // Orders 10, 20, 20, 30: the lower number starts first, and "gwes" precedes "input" because it
    // was added first.
    EXPECT_EQ(events_, (Events{"+registry", "+gwes", "+input", "+shell"}));

    events_.clear();
    ASSERT_TRUE(device_.reset(error_)) << error_;
    // A reset stops the whole set in reverse before the first one starts again: four stops, then
    // four starts.
    EXPECT_EQ(events_,
              (Events{"-shell", "-input", "-gwes", "-registry", "+registry", "+gwes", "+input", "+shell"}));
    EXPECT_EQ(device_.state(), DeviceState::Running);
    EXPECT_EQ(device_.boot_count(), boots + 2);

    events_.clear();
    device_.shutdown();
    EXPECT_EQ(events_, (Events{"-shell", "-input", "-gwes", "-registry"}));
    EXPECT_EQ(device_.state(), DeviceState::Off);
    device_.shutdown(); // already off: nothing more stops
    // The list was not cleared after the first shutdown, so a second round of stops would make it
    // longer than 4.
    EXPECT_EQ(events_.size(), 4u);
}

TEST_F(DeviceLifecycle, BootTakesTheProfileAndImage) {
    ASSERT_TRUE(boot()) << error_;
    EXPECT_EQ(cehost::current_profile().name, "ppc-421-qvga");
    EXPECT_EQ(cehost::image_root(), image_.root());
    EXPECT_EQ(cehost::device_memory(), 32ull * 1024 * 1024) << "64 MB, half of it the object store's";
    EXPECT_EQ(GetTickCount(), 0u);
    EXPECT_EQ(device_.image_dir(), image_.root());
    // Each step is told to the host.
    EXPECT_NE(std::find(log_.begin(), log_.end(), "process gwes.exe"), log_.end());
    EXPECT_EQ(log_.back(), "boot " + std::to_string(device_.boot_count()) + " complete");
}

TEST_F(DeviceLifecycle, FailingStartStopsTheStartedOnesAndLeavesTheDeviceOff) {
    add(10, "registry");
    add(20, "gwes", "no display driver");
    add(30, "shell");
    int boots = device_.boot_count();

    EXPECT_FALSE(boot());
    // The device puts the subsystem's name in front of the reason its start callback gave.
    EXPECT_EQ(error_, "gwes: no display driver");
    // "gwes" gets no stop because its start failed, and "shell" is not reached; only "registry"
    // has something to undo.
    EXPECT_EQ(events_, (Events{"+registry", "+gwes", "-registry"}));
    EXPECT_EQ(device_.state(), DeviceState::Off);
    // A failed boot does not count.
    EXPECT_EQ(device_.boot_count(), boots);
    // The device can boot once the fault is gone.
    device_.remove_subsystem("gwes");
    events_.clear();
    ASSERT_TRUE(boot()) << error_;
    EXPECT_EQ(events_, (Events{"+registry", "+shell"}));
}

TEST_F(DeviceLifecycle, RefusesWhatTheStateDoesNotAllow) {
    EXPECT_FALSE(device_.reset(error_));
    EXPECT_EQ(error_, "cannot reset: the device is off");
    // A missing image folder makes the boot fail and leaves the device off, so the boot below
    // still starts from a clean state.
    EXPECT_FALSE(device_.boot(profile_, image_.root() + "/no-such-folder", error_));
    EXPECT_EQ(device_.state(), DeviceState::Off);

    ASSERT_TRUE(boot()) << error_;
    EXPECT_FALSE(boot());
    EXPECT_EQ(error_, "cannot boot: the device is running");
    // Subsystems change only while the device is off.
    EXPECT_FALSE(device_.add_subsystem(1, "late", [](std::string&) { return true; }, {}));
    device_.shutdown();
    add(1, "late");
    // The name alone must be unique: a different order does not make a second "late" acceptable.
    EXPECT_FALSE(device_.add_subsystem(2, "late", [](std::string&) { return true; }, {}));
}

TEST_F(DeviceLifecycle, RebootRequestDuringAStepResetsAfterIt) {
    add(10, "gwes");
    ASSERT_TRUE(boot()) << error_;
    int boots = device_.boot_count();
    events_.clear();

    // The step: a device thread asks for a reboot; the device finishes the step first.
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            // The exit code is not checked, since a granted request may end the thread inside this
            // call.
            return KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr) ? 1 : 0;
        },
        nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
    // The request is only recorded so far: no new boot and no subsystem event until the poll.
    EXPECT_TRUE(cehost::reset_requested());
    EXPECT_EQ(device_.boot_count(), boots);
    EXPECT_TRUE(events_.empty());

    // The poll carries out the reset and clears the request, which is why the second poll below
    // finds nothing to do.
    ASSERT_TRUE(device_.poll_reset(error_)) << error_;
    EXPECT_EQ(device_.boot_count(), boots + 1);
    EXPECT_EQ(events_, (Events{"-gwes", "+gwes"}));
    EXPECT_FALSE(cehost::reset_requested());

    // Nothing pending: the next poll does nothing.
    ASSERT_TRUE(device_.poll_reset(error_));
    EXPECT_EQ(device_.boot_count(), boots + 1);
}

TEST_F(DeviceLifecycle, ResetEndsTheDeviceThreads) {
    ASSERT_TRUE(boot()) << error_;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            Sleep(INFINITE);
            return 0;
        },
        nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // Lets the new thread settle in its endless sleep, so that the reset has to end a blocked
    // thread.
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(cehost::live_threads(0), 1);
    ASSERT_TRUE(device_.reset(error_)) << error_;
    EXPECT_EQ(cehost::live_threads(0), 0);
    // A zero timeout suffices: the handle is already signalled although the thread function did
    // not return by itself. The handle itself is still the test's to close.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    CloseHandle(thread);
}

} // namespace
