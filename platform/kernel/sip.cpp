// The input panel's state. It lives in the kernel until the shell's input-panel window exists;
// that window then shows and hides itself from it.
#include <ce/errors.h>
#include <ce/sip.h>
#include <ce/sync.h>
#include <cehost/profile.h>

#include <mutex>

namespace {

// Heights the shell gives its bars and the panel on a Pocket PC screen.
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
    bool shown = false;
    bool has_default = false;
    RECT default_rect{};
};

PanelState& state() {
    static PanelState s;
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

RECT panel_rect(const PanelState& s) {
    if (s.has_default) return s.default_rect;
    const auto& panel = cehost::current_profile().panel;
    return {0, panel.height - kMenuBarHeight - kPanelHeight, panel.width, panel.height - kMenuBarHeight};
}

} // namespace

CEAPI BOOL SipShowIM(DWORD flags) {
    if (!have_panel()) return FALSE;
    std::lock_guard g(state().lock);
    state().shown = (flags & SIPF_ON) != 0;
    return TRUE;
}

CEAPI BOOL SipGetInfo(SIPINFO* info) {
    if (!valid_info(info)) return FALSE;
    auto& s = state();
    std::lock_guard g(s.lock);
    const auto& panel = cehost::current_profile().panel;
    RECT sip = panel_rect(s);
    info->fdwFlags = SIPF_DOCKED | (s.shown ? SIPF_ON : 0);
    info->rcSipRect = sip;
    info->rcVisibleDesktop = {0, kTaskBarHeight, panel.width,
                              s.shown ? sip.top : panel.height - kMenuBarHeight};
    info->dwImDataSize = 0;
    info->pvImData = nullptr;
    return TRUE;
}

CEAPI BOOL SipSetInfo(SIPINFO* info) {
    if (!valid_info(info)) return FALSE;
    auto& s = state();
    std::lock_guard g(s.lock);
    s.shown = (info->fdwFlags & SIPF_ON) != 0;
    s.default_rect = info->rcSipRect;
    s.has_default = true;
    return TRUE;
}

CEAPI BOOL SipSetDefaultRect(RECT* rect) {
    if (!have_panel()) return FALSE;
    if (!rect || rect->right <= rect->left || rect->bottom <= rect->top) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& s = state();
    std::lock_guard g(s.lock);
    s.default_rect = *rect;
    s.has_default = true;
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
