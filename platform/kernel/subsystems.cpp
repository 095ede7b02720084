// The order in which a booting device brings up its parts; a reset stops them in reverse.
#include "process_table.h"
#include "sched.h"

#include <ce/kernel.h>
#include <ce/process.h>
#include <ce/system.h>
#include <ce/window.h>
#include <cehost/clock.h>
#include <cehost/device.h>
#include <cehost/gwes.h>
#include <cehost/hardware.h>
#include <cehost/monitor.h>
#include <cehost/input.h>
#include <cehost/process.h>
#include <cehost/registry.h>
#include <cehost/subsystems.h>
#include <cehost/system.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace cehost {
namespace {

constexpr int kRegistryOrder = 10;

bool start_registry(std::string& reason) {
    return load_registry(reason);
}

// A registry that cannot be written fails the stop: the rename never happened, so the image
// keeps its registry.reg whole as it was, and the device must not go on as if it had the changes.
bool stop_registry(std::string& reason) {
    std::string error;
    bool saved = save_registry(error);
    if (!saved) reason = "not saved (" + error + "); the image keeps its registry as it was";
    clear_registry();
    return saved;
}

constexpr int kShellOrder = 50;
constexpr const char16_t* kShellProgram = u"shell32.exe";
constexpr auto kShellEndLimit = std::chrono::seconds(5);
constexpr auto kShellStartLimit = std::chrono::seconds(10);

std::atomic<bool> g_shell_at_boot{false};
std::atomic<DWORD> g_shell_process{0};
std::atomic<DWORD> g_shell_thread{0};

// A shell that is missing or fails leaves the device running without one.
bool start_shell(std::string&) {
    if (!g_shell_at_boot) return true;
    if (!IsAPIReady(SH_WMGR)) {
        device().log("shell: no display, no shell");
        return true;
    }
    // The boot's record of shell32.exe, which has no program, gives way to the program itself.
    for (const auto& p : ce::kernel::running_processes())
        if (p.exe_name == kShellProgram && !ce::kernel::process_module(p.id)) end_system_process(p.id);
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, kShellReadyEvent);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(kShellProgram, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                        &info)) {
        device().log("shell: " + std::string("shell32.exe does not start (error ") +
                     std::to_string(GetLastError()) + ")");
        if (ready) CloseHandle(ready);
        return true;
    }
    g_shell_process = info.dwProcessId;
    g_shell_thread = info.dwThreadId;
    // The boot is over once the shell's windows are up and painted (or the shell gave up) and the
    // device has settled. The boot looks without waiting on the device, so that its clock stands
    // still meanwhile: a wait of the boot would let it jump to the next deadline, the shell's
    // clock among them.
    HANDLE either[] = {ready, info.hProcess};
    DWORD woke = WAIT_FAILED;
    auto limit = std::chrono::steady_clock::now() + kShellStartLimit;
    while (ready && std::chrono::steady_clock::now() < limit) {
        woke = WaitForMultipleObjects(2, either, FALSE, 0);
        if (woke != WAIT_TIMEOUT) break;
        ce::kernel::let_others_run();
    }
    bool settled = false;
    while (!settled && std::chrono::steady_clock::now() < limit)
        settled = wait_device_idle(1);
    device().log(woke == WAIT_OBJECT_0 ? "shell: desktop up" : "shell: its windows did not come up");
    // A discrete clock that the booting host does not hold runs free and the device never settles.
    if (!settled)
        device().log("shell: the device did not settle within " + std::to_string(kShellStartLimit.count()) +
                     " s");
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    if (ready) CloseHandle(ready);
    return true;
}

bool ends_within(DWORD process, std::chrono::steady_clock::duration limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (live_threads(process) > 0)
        if (std::chrono::steady_clock::now() > until)
            return false;
        else
            ce::kernel::let_others_run();
    return true;
}

// The shell is asked to quit, so that it stops between two messages rather than in the middle
// of a paint; one that does not is ended.
bool stop_shell(std::string&) {
    DWORD process = g_shell_process.exchange(0);
    DWORD thread = g_shell_thread.exchange(0);
    if (!process) return true;
    if (!PostThreadMessageW(thread, WM_QUIT, 0, 0) || !ends_within(process, kShellEndLimit)) {
        terminate_threads(process, 0);
        if (!ends_within(process, kShellEndLimit)) device().log("shell: its threads did not end");
    }
    set_api_ready(SH_SHELL, false);
    return true;
}

constexpr int kBacklightOrder = 48;
constexpr const char16_t* kBacklightProgram = u"backlight.exe";

// The backlight service runs until the device ends its processes; a device without the program
// keeps its light as it is.
bool start_backlight(std::string&) {
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(kBacklightProgram, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                        &info)) {
        device().log("backlight: backlight.exe does not start (error " + std::to_string(GetLastError()) +
                     ")");
        return true;
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
}

} // namespace

void set_shell_at_boot(bool start) {
    g_shell_at_boot = start;
}

bool shell_at_boot() {
    return g_shell_at_boot;
}

// The device refuses a second subsystem of a name, so each call puts back only what is missing
// (one a test removed).
void install_device_subsystems() {
    device().add_subsystem(kRegistryOrder, "registry", start_registry, stop_registry);
    register_panel();
    register_monitors();
    register_gwes();
    register_input();
    device().add_subsystem(kBacklightOrder, "backlight", start_backlight, [](std::string&) { return true; });
    device().add_subsystem(kShellOrder, "shell", start_shell, stop_shell);
}

} // namespace cehost
