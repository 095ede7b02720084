// shell32.exe: the shell of the device. It makes its windows, gives programs the work area
// between its bars, raises the shell's API set, starts the start-up folder's shortcuts and runs
// its windows' messages until the device stops.
#include "layout.h"
#include "shell_windows.h"
#include "shortcut.h"

#include <ce/kernel.h>
#include <ce/system.h>
#include <cehost/subsystems.h>
#include <cehost/system.h>

namespace {

constexpr DWORD kMinute = 60000;

// Tells the task bar each time the clock's minute changes.
DWORD WINAPI clock_thread(LPVOID task_bar) {
    for (;;) {
        Sleep(kMinute - GetTickCount() % kMinute);
        if (!PostMessageW(static_cast<HWND>(task_bar), shell::kClockTick, 0, 0)) return 0;
    }
}

} // namespace

CEAPI int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    static shell::Windows windows; // the windows' procedures reach it for as long as they run
    windows = shell::Windows{};
    windows.pocket_pc = shell::is_pocket_pc();
    if (!shell::create_windows(instance, windows)) return 1;
    shell::paint_now(windows);
    cehost::set_api_ready(SH_SHELL, true);
    if (HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, cehost::kShellReadyEvent)) {
        SetEvent(ready);
        CloseHandle(ready);
    }
    if (HANDLE clock = CreateThread(nullptr, 0, clock_thread, windows.task_bar, 0, nullptr))
        CloseHandle(clock);
    shell::run_startup_folder();
    shell::run_init_launches();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    cehost::set_api_ready(SH_SHELL, false);
    return 0;
}
