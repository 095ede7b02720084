/*
 * Boots a device with its shell and gives tests windows that record what reaches them. boot_shell
 * comes first, since it registers the class program() uses. recording_proc then fills g_heard,
 * which heard() hands over and empties; pump() belongs between an act and its check.
 */
#include "shell_fixture.h"

#include <ce/menus.h>
#include <cehost/answers.h>
#include <cehost/clock.h>
#include <cehost/subsystems.h>

#include <cstdio>

namespace bartest {
namespace {

std::vector<Heard> g_heard;

LRESULT CALLBACK recording_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND) g_heard.push_back({WM_COMMAND, LOWORD(wparam)});
    if (message == WM_HELP || message == WM_CLOSE) {
        g_heard.push_back({message, 0});
        // Kept from DefWindowProcW, which would destroy the window on WM_CLOSE.
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

std::string ddi_registry(int angle) {
    char dword[16];
    // A .reg dword is hexadecimal: 90 becomes 0000005a.
    std::snprintf(dword, sizeof dword, "%08x", unsigned(angle));
    return "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"DDI.DLL\"\n\n"
           "[HKEY_LOCAL_MACHINE\\System\\GDI\\Rotation]\n\"Angle\"=dword:" +
           std::string(dword) + "\n\n";
}

} // namespace

std::string text_of(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

std::string rect_of(HWND window) {
    RECT r{};
    if (!GetWindowRect(window, &r)) return "none";
    return text_of(r);
}

LPARAM point(LONG x, LONG y) {
    // X isn't masked, so it must lie in 0 to 65535 or it would spill into y.
    return LPARAM(DWORD(y) << 16 | DWORD(x));
}

void ShellFixture::TearDown() {
    // Freed while the device is still up.
    for (HMODULE m : modules_)
        FreeLibrary(m);
    modules_.clear();
    g_heard.clear();
    GwesDevice::TearDown();
    cehost::set_shell_at_boot(false);
    cehost::clear_menu_answers();
}

bool ShellFixture::boot_shell(const std::string& profile, int angle) {
    // Set before boot(), which it governs.
    cehost::set_shell_at_boot(true);
    if (!boot(ddi_registry(angle), profile)) return false;
    WNDCLASSW wc{};
    wc.lpfnWndProc = recording_proc;
    wc.lpszClassName = u"Recording";
    if (!RegisterClassW(&wc)) return false;
    return cehost::wait_device_idle();
}

HWND ShellFixture::program(const RECT& r, DWORD style) {
    return CreateWindowExW(0, u"Recording", u"Program", style | WS_VISIBLE, int(r.left), int(r.top),
                           int(r.right - r.left), int(r.bottom - r.top), nullptr, nullptr, nullptr, nullptr);
}

void ShellFixture::pump() {
    // Waiting first lets other threads' messages arrive before this thread's queue is drained.
    cehost::wait_device_idle();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

std::vector<Heard> ShellFixture::heard() {
    std::vector<Heard> out;
    out.swap(g_heard);
    return out;
}

} // namespace bartest
