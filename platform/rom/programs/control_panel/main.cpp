// ctlpnl.exe, the control panel. It records its start in \Windows\launched.log. With
// "FILE,,N,P" it runs applet N of the library FILE: CPL_INIT, CPL_GETCOUNT, CPL_NEWINQUIRE,
// CPL_DBLCLK, CPL_STOP and CPL_EXIT, then frees the library. Without arguments it shows the
// panel of every applet in \Windows. What cannot run is told in a message box; the exit code is 0,
// or the Win32 error of what failed.
#include "applet_command.h"
#include "applet_library.h"
#include "launch_log.h"
#include "panel_window.h"

#include <ce/errors.h>
#include <ce/kernel.h>
#include <ce/message_box.h>
#include <ce/wstring.h>

#include <string>

namespace {

constexpr const WCHAR* kHostClass = u"ControlPanelHost";
constexpr const WCHAR* kCaption = u"Control Panel";

// What the box says for each failure; %s is the library (or the whole command line).
struct Failure {
    DWORD error;
    const WCHAR* text;
};
constexpr Failure kFailures[] = {
    {ERROR_FILE_NOT_FOUND, u"Cannot find %s."},
    {ERROR_PATH_NOT_FOUND, u"Cannot find %s."},
    {ERROR_MOD_NOT_FOUND, u"Cannot find %s."},
    {ERROR_PROC_NOT_FOUND, u"%s is not a control panel applet."},
    {ERROR_BAD_FORMAT, u"%s is not a control panel applet."},
    {ERROR_DLL_INIT_FAILED, u"%s could not start."},
    {ERROR_INVALID_PARAMETER, u"%s names no applet."},
};
constexpr const WCHAR* kOtherFailure = u"Cannot open %s.";

int fail(DWORD error, const std::u16string& subject) {
    const WCHAR* format = kOtherFailure;
    for (const Failure& f : kFailures)
        if (f.error == error) format = f.text;
    WCHAR text[MAX_PATH + 64];
    wsprintfW(text, format, subject.substr(0, MAX_PATH).c_str());
    MessageBoxW(nullptr, text, kCaption, MB_OK | MB_ICONERROR);
    return int(error);
}

// The hidden window the applet gets as the control panel's.
HWND make_host(HINSTANCE instance) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = kHostClass;
    if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    return CreateWindowExW(0, kHostClass, ctlpnl::kPanelTitle, 0, 0, 0, 0, 0, nullptr, nullptr, instance,
                           nullptr);
}

int run_applet(HINSTANCE instance, const ctlpnl::AppletCommand& command) {
    HWND host = make_host(instance);
    if (!host) return int(GetLastError());
    DWORD error = ERROR_SUCCESS;
    {
        auto library = ctlpnl::AppletLibrary::open(command.file, host, error);
        NEWCPLINFO info;
        if (library && command.index >= library->count())
            error = ERROR_INVALID_PARAMETER;
        else if (library && !library->inquire(command.index, info))
            error = ERROR_BAD_FORMAT;
        else if (library)
            library->run(command.index, info);
    } // stopped and freed here
    DestroyWindow(host);
    return error == ERROR_SUCCESS ? 0 : fail(error, command.file);
}

} // namespace

CEAPI int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line, int) {
    rom::record_launch(instance, command_line);
    std::u16string line = command_line ? command_line : u"";
    ctlpnl::ParsedCommand parsed = ctlpnl::parse_command(line);
    if (!parsed.valid) return fail(ERROR_INVALID_PARAMETER, line);
    return parsed.applet ? run_applet(instance, *parsed.applet) : ctlpnl::run_panel(instance);
}
