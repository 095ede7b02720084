// The simulated device as the host (cesim, tests) runs it: boot from a profile into an image
// folder, soft reset, shutdown, and the subsystems that start and stop with it.
#pragma once

#include <cehost/clock.h>
#include <cehost/profile.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

enum class DeviceState { Off, Booting, Running, Resetting, ShuttingDown };
CEHOST_API const char* device_state_name(DeviceState state);

// A subsystem's start: true when it runs; on failure it sets REASON and leaves nothing running.
using SubsystemStart = std::function<bool(std::string& reason)>;
// A subsystem's stop: it always stops; false with REASON when it could not keep what the device
// must keep across the stop (the registry that cannot be written).
using SubsystemStop = std::function<bool(std::string& reason)>;
using DeviceLog = std::function<void(const std::string& line)>;

// One per host process (device()). Driven from one host thread; state() and boot_count() may be
// read from any thread.
class CEHOST_API Device {
  public:
    // Subsystems start in ascending ORDER at boot (equal orders as added) and stop in descending
    // order at reset and shutdown. Both change the list only while the device is Off: false when
    // it is not, when NAME is taken (or, to remove, unknown) or START is empty.
    bool add_subsystem(int order, const std::string& name, SubsystemStart start, SubsystemStop stop);
    bool remove_subsystem(const std::string& name);

    // Boots the device from PROFILE with "\" mapped to IMAGE_DIR (an image made by make_image).
    // False with ERROR ("NAME: reason" for a failed subsystem) when it is not Off or a step fails;
    // the device is then Off again.
    bool boot(const Profile& profile, const std::string& image_dir, std::string& error);
    // Soft reset: stops everything, then boots again from the same profile and image. A stop that
    // fails (the registry cannot be written) leaves the device Off, false with ERROR saying why:
    // booting again would run from what the image had before and lose the changes silently.
    bool reset(std::string& error);
    // Stops everything; the device is Off. Nothing to do when it is already Off. False with ERROR
    // when a stop failed (the device is Off all the same); the form without ERROR logs it.
    bool shutdown(std::string& error);
    void shutdown();
    // For the host after each step: performs the reset a device thread asked for. True when no
    // reset was pending or the reset succeeded.
    bool poll_reset(std::string& error);

    DeviceState state() const { return state_; }
    bool running() const { return state_ == DeviceState::Running; }
    int boot_count() const { return boot_count_; } // successful boots since the host started
    // The boot the device is in, or was last in: a boot under way counts already.
    int current_boot() const {
        int booted = boot_count_;
        return state_ == DeviceState::Booting ? booted + 1 : booted;
    }
    const std::string& image_dir() const { return image_dir_; }

    // Where each step is reported; none by default. Subsystems report through log().
    void set_log(DeviceLog log) { log_ = std::move(log); }
    void log(const std::string& line) const;
    // The clock mode every boot sets (Discrete unless the host picks another).
    void set_clock(ClockMode mode) { clock_ = mode; }

  private:
    struct Subsystem {
        int order;
        std::string name;
        SubsystemStart start;
        SubsystemStop stop;
    };
    bool start_subsystems(std::string& error);
    bool stop_subsystems(std::string& error);
    bool tear_down(DeviceState during, std::string& error);

    std::vector<Subsystem> subsystems_; // sorted by order, then by when they were added
    size_t started_ = 0;                // subsystems_[0, started_) are running
    std::optional<Profile> profile_;
    std::string image_dir_;
    std::atomic<DeviceState> state_{DeviceState::Off};
    std::atomic<int> boot_count_{0};
    DeviceLog log_;
    ClockMode clock_ = ClockMode::Discrete;
};

CEHOST_API Device& device();

// The build folder: the parent of the running program's bin/ or tests/ folder when that is a
// CMake build folder, else $CE_BUILD_DIR; empty when neither is known. (Kept with the profiles,
// which are its first user.)
CEHOST_API std::string build_dir();

} // namespace cehost
