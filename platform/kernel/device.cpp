// The device lifecycle: boot from a profile into an image, soft reset, shutdown. (The image
// folders themselves: device_image.cpp.)
#include "stream_devices.h"
#include "sched.h"

#include <ce/system.h>
#include <cehost/clock.h>
#include <cehost/device.h>
#include <cehost/power.h>
#include <cehost/heap.h>
#include <cehost/image.h>
#include <cehost/modules.h>
#include <cehost/process.h>
#include <cehost/system.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace cehost {
namespace {

// The API sets that filesys.exe and device.exe offer as soon as they run.
constexpr DWORD kKernelApiSets[] = {SH_FILESYS_APIS, SH_COMM, SH_DEVMGR_APIS};

// The processes a freshly booted device lists, in the order it starts them.
constexpr const char16_t* kSystemProcesses[] = {u"NK.EXE", u"filesys.exe", u"device.exe", u"gwes.exe",
                                                u"shell32.exe"};

// Indexed by the numeric value of DeviceState in device_state_name, so the order here has to
// follow that enumeration.
constexpr const char* kStateNames[] = {"off", "booting", "running", "resetting", "shutting down"};
// Indexed by the numeric value of clock_ when boot logs the clock, so the order matters here too.
constexpr const char* kClockNames[] = {"manual", "discrete", "wall"};

constexpr ULONGLONG kMegabyte = 1024 * 1024;
// Terminated device threads unwind at their next kernel call; one that never makes one is
// reported rather than waited for forever.
constexpr auto kThreadEndLimit = std::chrono::seconds(5);
// Exit code of the threads a reset or shutdown ends.
constexpr DWORD kTerminatedExitCode = 0;

// Keeps just the low byte of each character, which is enough for the ASCII names in
// kSystemProcesses but would garble text outside Latin-1.
std::string narrow(const char16_t* text) {
    std::string out;
    for (; *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

std::string describe(const Profile& p) {
    const auto& s = p.system;
    std::string rotations;
    for (int angle : p.panel.rotations)
        rotations += (rotations.empty() ? "" : ",") + std::to_string(angle);
    // A four-digit language takes 7 of the 8 bytes: "0x", the digits and the terminator. snprintf
    // would cut a longer value rather than overrun.
    char language[8];
    std::snprintf(language, sizeof language, "0x%04X", s.language);
    // The monitors by their adapters: "no external monitor", "1 external monitor (PCARDVGA.DLL 1024 x 768)".
    std::string monitors;
    for (const MonitorProfile& m : p.monitors)
        monitors += (monitors.empty() ? "" : ", ") + m.adapter + " " + std::to_string(m.width) + " x " +
                    std::to_string(m.height);
    if (!monitors.empty()) monitors = " (" + monitors + ")";
    size_t count = p.monitors.size();
    std::string external = count == 0   ? "no external monitor"
                           : count == 1 ? "1 external monitor"
                                        : std::to_string(count) + " external monitors";
    return s.platform_type + " " + std::to_string(s.major) + "." + std::to_string(s.minor) + " build " +
           std::to_string(s.build) + ", language " + language + ", panel " + std::to_string(p.panel.width) +
           " x " + std::to_string(p.panel.height) + " x " + std::to_string(p.panel.bpp) + " (rotations " +
           rotations + (p.panel.chip.empty() ? "" : ", chip " + p.panel.chip) + "), " + external + monitors;
}

// Polls until no device thread is left, yielding between checks so that terminated threads can
// reach the kernel call where they unwind. The limit runs on the host's steady clock, not the
// device clock. False means some threads were still alive when it passed.
bool wait_for_threads_to_end() {
    auto limit = std::chrono::steady_clock::now() + kThreadEndLimit;
    while (live_threads(0) > 0) {
        if (std::chrono::steady_clock::now() > limit) return false;
        ce::kernel::let_others_run();
    }
    return true;
}

} // namespace

const char* device_state_name(DeviceState state) {
    return kStateNames[static_cast<int>(state)];
}

Device& device() {
    static Device* d = new Device; // never destroyed: device threads may still look at it at exit
    return *d;
}

void Device::log(const std::string& line) const {
    if (log_) log_(line);
}

// Accepts a subsystem only while the device is off, because started_ counts positions in this list
// during a run. START is required and the name must be unique; STOP may be empty.
bool Device::add_subsystem(int order, const std::string& name, SubsystemStart start, SubsystemStop stop) {
    if (state_ != DeviceState::Off || !start || name.empty()) return false;
    auto taken = [&](const Subsystem& s) { return s.name == name; };
    if (std::any_of(subsystems_.begin(), subsystems_.end(), taken)) return false;
    // upper_bound puts a newcomer after those of equal order, so ties start in the order they were
    // added: with orders 10, 20, 20, a new 10 goes to index 1 and a new 20 to the end.
    auto at = std::upper_bound(subsystems_.begin(), subsystems_.end(), order,
                               [](int o, const Subsystem& s) { return o < s.order; });
    subsystems_.insert(at, Subsystem{order, name, std::move(start), std::move(stop)});
    return true;
}

bool Device::remove_subsystem(const std::string& name) {
    if (state_ != DeviceState::Off) return false;
    auto it = std::find_if(subsystems_.begin(), subsystems_.end(),
                           [&](const Subsystem& s) { return s.name == name; });
    if (it == subsystems_.end()) return false;
    subsystems_.erase(it);
    return true;
}

// Starts the list in order, with started_ holding how many are up. When one fails, started_ is its
// index, so stop_subsystems undoes those before it and does not call the failed one's own stop. If
// the third fails, started_ is 2 and indices 1 and 0 are stopped.
bool Device::start_subsystems(std::string& error) {
    for (started_ = 0; started_ < subsystems_.size(); ++started_) {
        const Subsystem& s = subsystems_[started_];
        log("start " + s.name);
        std::string reason;
        bool ok;
        // A standard exception from a start function counts as a failed start, so the subsystems
        // already up are still stopped.
        try {
            ok = s.start(reason);
        } catch (const std::exception& e) {
            ok = false;
            reason = e.what();
        }
        if (!ok) {
            error = s.name + ": " + (reason.empty() ? "failed to start" : reason);
            log("start " + s.name + " failed: " + (reason.empty() ? "no reason given" : reason));
            std::string stopped;
            if (!stop_subsystems(stopped)) error += "; " + stopped;
            return false;
        }
    }
    return true;
}

// Every subsystem stops even after one failed; ERROR names the first failure.
bool Device::stop_subsystems(std::string& error) {
    bool ok = true;
    // Counting down before the call stops the subsystems in reverse order and leaves started_ at
    // 0, so a second call does nothing and returns true.
    while (started_ > 0) {
        const Subsystem& s = subsystems_[--started_];
        log("stop " + s.name);
        std::string reason;
        // A subsystem without a stop function counts as stopped successfully.
        if (!s.stop || s.stop(reason)) continue;
        log("stop " + s.name + " failed: " + reason);
        if (ok) error = s.name + ": " + reason;
        ok = false;
    }
    return ok;
}

// Shared by reset, shutdown and a failed boot. Subsystems stop first, while device threads can
// still run; then the threads are ended, and only after that the processes and modules they may be
// using go. DURING is left as the state, so the caller must set Off afterwards.
bool Device::tear_down(DeviceState during, std::string& error) {
    state_ = during;
    hold_module_unmaps(true);
    bool stopped = stop_subsystems(error);
    // Counted before termination, since the log line below needs the number that were alive.
    int threads = live_threads(0);
    terminate_threads(0, kTerminatedExitCode);
    if (!wait_for_threads_to_end())
        log("warning: " + std::to_string(live_threads(0)) + " device threads did not end");
    else if (threads)
        log("ended " + std::to_string(threads) + " device threads");
    end_all_processes();
    ce::kernel::forget_stream_devices();
    unload_all_modules();
    hold_module_unmaps(false);
    clear_api_sets();
    clear_power_interfaces();
    clear_named_event_sets();
    clear_reset_request();
    log("processes ended, modules unloaded");
    // Only a subsystem's failure to stop is reported to the caller; threads that outlast the limit
    // are just logged.
    return stopped;
}

bool Device::boot(const Profile& profile, const std::string& image_dir, std::string& error) {
    if (state_ != DeviceState::Off) {
        error = std::string("cannot boot: the device is ") + device_state_name(state_);
        return false;
    }
    // The image folder is checked before any state changes, so a bad path leaves the device off
    // with its previous profile and image.
    std::error_code ec;
    fs::path image = fs::absolute(image_dir, ec);
    if (ec || !fs::is_directory(image, ec)) {
        error = image_dir + ": no such image folder";
        return false;
    }
    state_ = DeviceState::Booting;
    Profile chosen = profile; // PROFILE may be profile_ itself
    profile_ = chosen;
    image_dir_ = image.string();
    // Stored in boot_count_ only once the boot succeeds, so a failed attempt's number is used
    // again by the next one.
    int number = boot_count_ + 1;
    log("boot " + std::to_string(number) + ": profile " + chosen.name +
        (chosen.description.empty() ? "" : " (" + chosen.description + ")"));

    set_current_profile(chosen);
    log("system: " + describe(chosen));
    set_image_root(image_dir_);
    log("image: " + image_dir_);
    // The size is passed in bytes: 64 MB for programs becomes 67108864.
    set_device_memory(static_cast<ULONGLONG>(chosen.system.program_mb()) * kMegabyte);
    log("memory: " + std::to_string(chosen.system.memory_mb) + " MB, " +
        std::to_string(chosen.system.program_mb()) + " MB for programs");
    set_clock_mode(clock_);
    reset_clock();
    log(std::string("clock: ") + kClockNames[static_cast<int>(clock_)] + ", 0 ms");
    for (const char16_t* name : kSystemProcesses) {
        create_system_process(name);
        log("process " + narrow(name));
    }
    // The kernel's own services are up once its processes run; GWES and the shell raise theirs.
    for (DWORD set : kKernelApiSets)
        set_api_ready(set, true);

    if (!start_subsystems(error)) {
        std::string ignored; // the started subsystems have stopped already
        // started_ is already 0 here, so this stops no subsystem a second time, and ERROR keeps
        // the reason the start failed.
        tear_down(DeviceState::ShuttingDown, ignored);
        state_ = DeviceState::Off;
        log("boot " + std::to_string(number) + " failed; the device is off");
        return false;
    }
    state_ = DeviceState::Running;
    boot_count_ = number;
    log("boot " + std::to_string(number) + " complete");
    return true;
}

bool Device::reset(std::string& error) {
    if (state_ != DeviceState::Running) {
        error = std::string("cannot reset: the device is ") + device_state_name(state_);
        return false;
    }
    log("soft reset");
    std::string stopped;
    bool kept = tear_down(DeviceState::Resetting, stopped);
    // boot refuses to run in any state but Off.
    state_ = DeviceState::Off;
    // A subsystem that did not stop properly prevents the reboot, and the device stays off.
    if (!kept) {
        error = "soft reset: " + stopped + "; the device is off";
        log(error);
        return false;
    }
    Profile profile = *profile_;
    return boot(profile, image_dir_, error);
}

bool Device::shutdown(std::string& error) {
    // Shutting down a device that is already off succeeds and leaves ERROR untouched.
    if (state_ == DeviceState::Off) return true;
    log("shutdown");
    std::string stopped;
    bool kept = tear_down(DeviceState::ShuttingDown, stopped);
    // The device ends up off even when a subsystem failed to stop; the result only tells whether
    // all stopped properly.
    state_ = DeviceState::Off;
    log("the device is off");
    if (!kept) error = "shutdown: " + stopped;
    return kept;
}

void Device::shutdown() {
    std::string error;
    if (!shutdown(error)) log(error);
}

// True also when there was nothing to do; false means a requested reset failed. tear_down clears
// the request before the new boot, so one request causes one reset.
bool Device::poll_reset(std::string& error) {
    if (state_ != DeviceState::Running || !reset_requested()) return true;
    log("the device asked for a reset");
    return reset(error);
}

} // namespace cehost
