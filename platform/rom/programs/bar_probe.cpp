// barprobe.exe: a modal dialog set up as a Pocket PC program sets one up, with aygshell's
// functions where the system has them: SHInitDialog (OK style, full screen, input panel down)
// and SHCreateMenuBar, or else a command bar with the help button. It writes what happened into
// HKCU\Software\Probe\Bar, where scenarios read it:
// - "MenuBar": "aygshell" or "command bar", the bar it made;
// - "Commands": the menu commands it got, in order ("302,303"); "Help": how many WM_HELP;
// - at the end: "Edit" (the edit field's text) and "Result" (IDOK or IDCANCEL).
// Exit code 0, or the Win32 error of what failed.
#include <ce/aygshell.h>
#include <ce/commctrl.h>
#include <ce/controls.h>
#include <ce/errors.h>
#include <ce/kernel.h>
#include <ce/modules.h>
#include <ce/registry.h>
#include <ce/sync.h>
#include <ce/wstring.h>

#include <string>

namespace {

constexpr const WCHAR* kKey = u"Software\\Probe\\Bar";
constexpr WORD kDialogId = 1, kMenuId = 2;
constexpr int kEditId = 201, kFirstCommand = 301, kLastCommand = 303;
constexpr int kEditChars = 64;
constexpr const WCHAR* kTitle = u"Bar Probe";

HKEY g_key = nullptr;
HINSTANCE g_instance = nullptr;
std::u16string g_commands;

void write_number(const WCHAR* name, DWORD value) {
    RegSetValueExW(g_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void write_text(const WCHAR* name, const std::u16string& text) {
    RegSetValueExW(g_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD((text.size() + 1) * sizeof(WCHAR)));
}

// FUNCTION of aygshell.dll where the system has it (the library then stays loaded).
template <class F> F shell_function(const WCHAR* name) {
    HMODULE shell = LoadLibraryW(u"aygshell.dll");
    F function = shell ? reinterpret_cast<F>(GetProcAddressW(shell, name)) : nullptr;
    if (shell && !function) FreeLibrary(shell);
    return function;
}

void set_up(HWND dialog) {
    if (auto init = shell_function<PFN_SHInitDialog>(u"SHInitDialog")) {
        SHINITDLGINFO info{SHIDIM_FLAGS, dialog,
                           SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
        init(&info);
    }
    SHMENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    bar.hwndParent = dialog;
    bar.nToolBarId = kMenuId;
    bar.hInstRes = g_instance;
    auto create = shell_function<PFN_SHCreateMenuBar>(u"SHCreateMenuBar");
    if (create && create(&bar)) {
        write_text(u"MenuBar", u"aygshell");
        return;
    }
    HWND command_bar = CommandBar_Create(g_instance, dialog, 1);
    if (command_bar && CommandBar_InsertMenubarEx(command_bar, g_instance, MAKEINTRESOURCEW(kMenuId), 0) &&
        CommandBar_AddAdornments(command_bar, CMDBAR_HELP, 0))
        write_text(u"MenuBar", u"command bar");
}

void end(HWND dialog, int result) {
    WCHAR text[kEditChars] = {};
    GetDlgItemTextW(dialog, kEditId, text, kEditChars);
    write_text(u"Edit", text);
    write_number(u"Result", DWORD(result));
    EndDialog(dialog, result);
}

BOOL probe_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowTextW(dialog, kTitle);
        set_up(dialog);
        SetFocus(GetDlgItem(dialog, kEditId));
        return FALSE; // it has set the focus
    case WM_HELP: {
        DWORD help = 0, type = 0, bytes = sizeof help;
        RegQueryValueExW(g_key, u"Help", nullptr, &type, reinterpret_cast<BYTE*>(&help), &bytes);
        write_number(u"Help", help + 1);
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wparam);
        if (id >= kFirstCommand && id <= kLastCommand) {
            WCHAR number[8];
            wsprintfW(number, u"%d", id);
            g_commands += (g_commands.empty() ? u"" : u",") + std::u16string(number);
            write_text(u"Commands", g_commands);
        }
        if (id == IDOK || id == IDCANCEL) end(dialog, id);
        return TRUE;
    }
    }
    return FALSE;
}

} // namespace

CEAPI int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    g_instance = instance;
    DWORD disposition = 0;
    LONG opened = RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, 0, nullptr, &g_key, &disposition);
    if (opened != ERROR_SUCCESS) return int(opened);
    INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(kDialogId), nullptr, probe_proc, 0);
    DWORD error = result == -1 ? GetLastError() : ERROR_SUCCESS;
    RegFlushKey(g_key);
    RegCloseKey(g_key);
    return int(error);
}
