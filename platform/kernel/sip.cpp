// The input panel's state. It lives in the kernel while the shell's input-panel window does not
// exist; once it does, the window is the panel: the functions show, hide and move it, and report
// where it is and whether it shows.
#include <ce/errors.h>
#include <ce/shellapi.h>
#include <ce/sip.h>
#include <ce/sync.h>
#include <ce/system.h>
#include <ce/window.h>
#include <cehost/device.h>
#include <cehost/profile.h>

#include <mutex>

namespace {

// Heights the shell gives its bars and the panel on a Pocket PC screen, for a device without it.
constexpr LONG kTaskBarHeight = 26;
constexpr LONG kMenuBarHeight = 26;
constexpr LONG kPanelHeight = 80;

struct InputMethod {
    const char16_t* name;
    CLSID clsid;
};

constexpr InputMethod kInputMethods[] = {
    // Class ids of the simulated device's own input methods.
    {u"Keyboard", {0x1C0E5100, 0x0001, 0x4C45, {0x53, 0x49, 0x4D, 0x00, 0x00, 0x00, 0x00, 0x01}}},
    {u"Letter Recognizer", {0x1C0E5100, 0x0002, 0x4C45, {0x53, 0x49, 0x4D, 0x00, 0x00, 0x00, 0x00, 0x02}}},
};

struct PanelState {
    std::mutex lock;
    int boot = -1; // the boot the state belongs to; each boot starts with a hidden panel
    bool shown = false;
    bool has_default = false;
    RECT default_rect{};
};

PanelState& state() {
    static PanelState s;
    std::lock_guard g(s.lock);
    if (int boot = cehost::device().current_boot(); s.boot != boot) {
        s.boot = boot;
        s.shown = s.has_default = false;
        s.default_rect = RECT{};
    }
    return s;
}

bool have_panel() {
    if (cehost::current_profile().system.input_panel) return true;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
}

// Only a system with an input panel answers, and only with a record of the right size.
bool valid_info(const SIPINFO* info) {
    if (!have_panel()) return false;
    if (info && info->cbSize == sizeof(SIPINFO)) return true;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

// The shell's input panel window, when the shell runs.
HWND panel_window() {
    return IsAPIReady(SH_WMGR) ? FindWindowW(SHELL_INPUT_PANEL_CLASS, nullptr) : nullptr;
}

// The window follows the state; called without the state's lock, since moving another thread's
// window may wait for that thread.
void update_window() {
    HWND window = panel_window();
    if (!window) return;
    PanelState& s = state();
    bool shown, has_default;
    RECT r;
    {
        std::lock_guard g(s.lock);
        shown = s.shown;
        has_default = s.has_default;
        r = s.default_rect;
    }
    // A panel that shows comes over the program it types into.
    UINT flags = SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW | SWP_NOZORDER);
    if (!has_default) flags |= SWP_NOMOVE | SWP_NOSIZE;
    SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
}

// Sets whether the panel shows; the top-level windows hear of a change (full-screen windows
// follow the visible desktop).
void set_shown(bool shown) {
    bool changed;
    {
        auto& s = state();
        std::lock_guard g(s.lock);
        changed = s.shown != shown;
        s.shown = shown;
    }
    update_window();
    if (changed && IsAPIReady(SH_WMGR))
        SendNotifyMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
}

RECT panel_rect(const PanelState& s) {
    if (s.has_default) return s.default_rect;
    const auto& panel = cehost::current_profile().panel;
    return {0, panel.height - kMenuBarHeight - kPanelHeight, panel.width, panel.height - kMenuBarHeight};
}

} // namespace

CEAPI BOOL SipShowIM(DWORD flags) {
    if (!have_panel()) return FALSE;
    set_shown((flags & SIPF_ON) != 0);
    return TRUE;
}

CEAPI BOOL SipGetInfo(SIPINFO* info) {
    if (!valid_info(info)) return FALSE;
    auto& s = state();
    std::lock_guard g(s.lock);
    const auto& panel = cehost::current_profile().panel;
    RECT sip = panel_rect(s);
    bool shown = s.shown;
    RECT desktop{0, kTaskBarHeight, panel.width, panel.height - kMenuBarHeight};
    if (HWND window = panel_window()) {
        GetWindowRect(window, &sip);
        shown = IsWindowVisible(window) != FALSE;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
    }
    info->fdwFlags = SIPF_DOCKED | (shown ? SIPF_ON : 0);
    info->rcSipRect = sip;
    info->rcVisibleDesktop = desktop;
    if (shown) info->rcVisibleDesktop.bottom = sip.top;
    info->dwImDataSize = 0;
    info->pvImData = nullptr;
    return TRUE;
}

CEAPI BOOL SipSetInfo(SIPINFO* info) {
    if (!valid_info(info)) return FALSE;
    auto& s = state();
    {
        std::lock_guard g(s.lock);
        s.default_rect = info->rcSipRect;
        s.has_default = true;
    }
    set_shown((info->fdwFlags & SIPF_ON) != 0);
    return TRUE;
}

CEAPI BOOL SipSetDefaultRect(RECT* rect) {
    if (!have_panel()) return FALSE;
    if (!rect || rect->right <= rect->left || rect->bottom <= rect->top) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& s = state();
    {
        std::lock_guard g(s.lock);
        s.default_rect = *rect;
        s.has_default = true;
    }
    update_window();
    return TRUE;
}

CEAPI BOOL SipEnumIM(IMENUMPROC callback) {
    if (!have_panel()) return FALSE;
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (const InputMethod& method : kInputMethods) {
        IMENUMINFO info{};
        for (int i = 0; method.name[i] && i < MAX_PATH - 1; ++i)
            info.szName[i] = method.name[i];
        info.clsid = method.clsid;
        if (!callback(&info)) break; // the callback stops the enumeration with 0
    }
    return TRUE;
}
