// GWES's input host: the "input" device subsystem. At boot, after the display, it loads the touch
// and keyboard drivers the registry names, gives the touch driver the stored calibration, and
// turns stylus samples into mouse messages to the window under the pen (which keeps them while
// the pen is down) and keys into key messages to the focus window.
#include "input_deliveries.h"
#include "input_host.h"
#include "window_frame.h"

#include <ce/errors.h>
#include <ce/icons.h>
#include <ce/keybd.h>
#include <ce/modules.h>
#include <ce/registry.h>
#include <ce/touch.h>
#include <ce/window.h>
#include <cehost/device.h>
#include <cehost/gwes.h>
#include <cehost/input.h>

#include <mutex>
#include <string>

namespace cehost {
namespace {

constexpr int kInputOrder = 45;
constexpr const char16_t kDriverValue[] = u"DriverName";
constexpr const char16_t kDefaultTouch[] = u"TOUCH.DLL";
constexpr const char16_t kDefaultKeyboard[] = u"keybddr.dll";
constexpr DWORD kMaxDriverName = MAX_PATH;
constexpr int kClassNameChars = 64;
constexpr WPARAM kLeftButton = 0x0001; // MK_LBUTTON
// Bits 30 and 31 of a key message's lparam: the key was down before, and is now being released.
constexpr LPARAM kKeyUpBits = LPARAM(0xC0000000u);

struct InputHost {
    std::mutex lock;
    HMODULE touch = nullptr;
    TouchEntries entries;
    HMODULE keyboard = nullptr;
    PFN_KeybdDriverMapVirtualKey map_key = nullptr;
    HWND capture = nullptr;   // the window of the pen-down while the pen stays down
    HWND held = nullptr;      // where strokes go whatever the pen is on (hold_stylus)
    bool screen_down = false; // touch_screen's pen
    bool nonclient = false;   // the pen went down on the capture window's frame
    bool lost = false;        // the pen went down on a disabled window
};

InputHost& host() {
    static InputHost h;
    return h;
}

std::string narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// The fallback serves for a missing key or value, a type other than REG_SZ, an empty string and a
// name too long for the buffer. The query is given one character less than the buffer holds, so
// the name stays terminated.
std::u16string driver_name(LPCWSTR key_name, LPCWSTR fallback) {
    HKEY key = nullptr;
    std::u16string name;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_name, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        WCHAR data[kMaxDriverName] = {};
        DWORD type = 0, bytes = sizeof data - sizeof(WCHAR);
        if (RegQueryValueExW(key, kDriverValue, nullptr, &type, reinterpret_cast<BYTE*>(data), &bytes) ==
                ERROR_SUCCESS &&
            type == REG_SZ)
            name = data;
        RegCloseKey(key);
    }
    return name.empty() ? fallback : name;
}

// Null when the module does not export the name, so callers test each entry before they use it.
template <class Entry> Entry entry(HMODULE module, const char* name) {
    return reinterpret_cast<Entry>(GetProcAddress(module, name));
}

// Only messages that were really posted reach the delivery log; a null window or a failed post is
// dropped silently. CLIENT is kept for the log alone, as the window gets its position through
// LPARAM.
void deliver(HWND window, UINT message, WPARAM wparam, LPARAM lparam, POINT client) {
    if (!window || !PostMessageW(window, message, wparam, lparam)) return;
    Delivery d{window, message, wparam, client, {}};
    WCHAR name[kClassNameChars] = {};
    if (GetClassNameW(window, name, kClassNameChars)) d.window_class = name;
    record_delivery(d);
}

// Packs x into the low word and y into the high word. The masks matter for negative values, which
// occur when a captured pen leaves its window: (-3, 10) becomes 0x000AFFFD, where an unmasked x
// would overwrite y.
LPARAM client_position(POINT p) {
    return LPARAM((DWORD(p.y) & 0xFFFF) << 16 | (DWORD(p.x) & 0xFFFF));
}

// A disabled window, or a child of a disabled one (a modal dialog's owner), takes no taps.
bool enabled_with_ancestors(HWND window) {
    for (HWND w = window; w; w = (GetWindowLongW(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
        if (!IsWindowEnabled(w)) return false;
    return true;
}

// GWES's sample callback: quarter pixels of the screen.
BOOL on_touch_sample(TOUCH_PANEL_SAMPLE_FLAGS flags, LONG x, LONG y) {
    if (!(flags & TouchSampleValidFlag) || !(flags & TouchSampleIsCalibratedFlag)) return FALSE;
    const bool down = flags & TouchSampleDownFlag, was_down = flags & TouchSamplePreviousDownFlag;
    if (!down && !was_down) return TRUE;
    note_key(VK_LBUTTON, down);
    POINT screen{x / 4, y / 4};
    SetCursorPos(screen.x, screen.y);
    InputHost& h = host();
    HWND target;
    UINT message;
    bool nonclient;
    gwes::Hit hit = gwes::Hit::Client;
    {
        std::lock_guard guard(h.lock);
        if (down && !was_down) {
            h.capture = h.held ? h.held : WindowFromPoint(screen);
            h.lost = h.capture && !h.held && !enabled_with_ancestors(h.capture);
            if (h.lost) h.capture = nullptr;
            if (h.capture) hit = gwes::hit_test(h.capture, screen);
            // A window holding the stylus takes every other stroke in its client area, to see a
            // tap off it; only its scroll bars act as frame parts.
            if (h.held && hit != gwes::Hit::VScroll && hit != gwes::Hit::HScroll) hit = gwes::Hit::Client;
            h.nonclient = h.capture && hit != gwes::Hit::Client;
        }
        if (h.lost) { // the stroke began on a disabled window: it goes nowhere
            if (!down) h.lost = false;
            return TRUE;
        }
        target = h.capture ? h.capture : WindowFromPoint(screen);
        nonclient = h.capture && h.nonclient;
        message = !down ? WM_LBUTTONUP : was_down ? WM_MOUSEMOVE : WM_LBUTTONDOWN;
        if (!down) h.capture = nullptr;
    }
    if (nonclient) {
        // The frame's parts act through DefWindowProc, with the screen position.
        static_assert(WM_NCLBUTTONDOWN - WM_NCMOUSEMOVE == WM_LBUTTONDOWN - WM_MOUSEMOVE);
        UINT nc = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        deliver(target, nc, message == WM_LBUTTONDOWN ? WPARAM(hit) : 0, client_position(screen), screen);
        return TRUE;
    }
    POINT client = screen;
    if (target) ScreenToClient(target, &client);
    deliver(target, message, down ? kLeftButton : 0, client_position(client), client);
    return TRUE;
}

// The touch driver's cursor callback passes its values on as GWES keeps no cursor of the pen.
LONG on_touch_cursor(LONG a, LONG) {
    return a;
}

BOOL on_key(UINT virtual_key, UINT scan_code, KEY_STATE_FLAGS flags) {
    HWND target = GetFocus();
    if (!target) target = GetActiveWindow();
    const bool down = flags & KeyStateDownFlag;
    note_key(virtual_key, down);
    LPARAM lparam = LPARAM(1 | (scan_code & 0xFF) << 16) | (down ? 0 : kKeyUpBits);
    if (key_down(VK_SHIFT)) lparam |= kKeyShiftedBit;
    deliver(target, down ? WM_KEYDOWN : WM_KEYUP, virtual_key & 0xFFFF, lparam, POINT{});
    return TRUE;
}

// For drivers started through the plain initialise entry, which report no scan code. It is looked
// up through the driver's own mapping, or sent as 0 if the driver has none.
BOOL on_key_without_scan_code(UINT virtual_key, KEY_STATE_FLAGS flags) {
    PFN_KeybdDriverMapVirtualKey map = host().map_key;
    return on_key(virtual_key, map ? map(virtual_key, MAPVK_VK_TO_VSC) : 0, flags);
}

// The stored calibration for the screen GWES runs; the driver stays uncalibrated without it.
void apply_calibration(const TouchEntries& e) {
    CalibrationData data{};
    DisplayInfo screen = display_info();
    if (!e.set_calibration || !e.device_caps || !screen.up || !read_calibration_data(data)) return;
    LONG sx[TOUCH_CALIBRATION_POINTS], sy[TOUCH_CALIBRATION_POINTS];
    LONG rx[TOUCH_CALIBRATION_POINTS], ry[TOUCH_CALIBRATION_POINTS];
    // The registry keeps only the raw readings. The screen position that belongs to each is asked
    // from the driver again, for the present screen size, and paired by index.
    for (LONG i = 0; i < TOUCH_CALIBRATION_POINTS; ++i) {
        TPDC_CALIBRATION_POINT point{i, screen.width, screen.height, 0, 0};
        if (!e.device_caps(TPDC_CALIBRATION_POINT_ID, &point)) return;
        sx[i] = point.CalibrationX;
        sy[i] = point.CalibrationY;
        rx[i] = data.points[i].x;
        ry[i] = data.points[i].y;
    }
    if (!e.set_calibration(TOUCH_CALIBRATION_POINTS, sx, sy, rx, ry))
        device().log("input: the touch driver refused the stored calibration");
}

void start_touch(InputHost& h) {
    std::u16string name = driver_name(TOUCH_REGISTRY_KEY, kDefaultTouch);
    HMODULE module = LoadDriver(name.c_str());
    if (!module) {
        device().log("input: touch driver " + narrow(name) + " cannot be loaded");
        return;
    }
    TouchEntries e{entry<PFN_TouchPanelEnable>(module, "TouchPanelEnable"),
                   entry<PFN_TouchPanelDisable>(module, "TouchPanelDisable"),
                   entry<PFN_TouchPanelInitializeCursor>(module, "TouchPanelInitializeCursor"),
                   entry<PFN_TouchPanelGetDeviceCaps>(module, "TouchPanelGetDeviceCaps"),
                   entry<PFN_TouchPanelSetCalibration>(module, "TouchPanelSetCalibration"),
                   entry<PFN_TouchPanelReadCalibrationPoint>(module, "TouchPanelReadCalibrationPoint")};
    // A driver that does not enable is unloaded before its entries are stored, so touch_entries
    // keeps answering nulls. Samples may arrive from here on; on_touch_sample needs none of the
    // fields set below.
    if (!e.enable || !e.enable(on_touch_sample)) {
        device().log("input: touch driver " + narrow(name) + " does not enable");
        FreeLibrary(module);
        return;
    }
    if (e.initialize_cursor) e.initialize_cursor(on_touch_cursor);
    {
        std::lock_guard guard(h.lock);
        h.touch = module;
        h.entries = e;
    }
    apply_calibration(e);
    device().log("input: touch " + narrow(name));
}

void start_keyboard(InputHost& h) {
    std::u16string name = driver_name(KEYBD_REGISTRY_KEY, kDefaultKeyboard);
    auto without_keyboard = [&](const char* why) {
        device().log("input: keyboard driver " + narrow(name) + " " + why +
                     "; the device runs without a keyboard");
    };
    HMODULE module = LoadDriver(name.c_str());
    if (!module) {
        without_keyboard("cannot be loaded");
        return;
    }
    h.map_key = entry<PFN_KeybdDriverMapVirtualKey>(module, "KeybdDriverMapVirtualKey");
    auto initialize_ex = entry<PFN_KeybdDriverInitializeEx>(module, "KeybdDriverInitializeEx");
    auto initialize = entry<PFN_KeybdDriverInitialize>(module, "KeybdDriverInitialize");
    bool started = initialize_ex ? initialize_ex(on_key) : initialize && initialize(on_key_without_scan_code);
    if (!started) {
        without_keyboard("does not initialise");
        h.map_key = nullptr;
        FreeLibrary(module);
        return;
    }
    h.keyboard = module;
    device().log("input: keyboard " + narrow(name));
}

// A device without input drivers still runs; the log says why.
bool start_input(std::string&) {
    InputHost& h = host();
    clear_deliveries();
    forget_keys();
    start_touch(h);
    start_keyboard(h);
    return true;
}

bool stop_input(std::string&) {
    InputHost& h = host();
    HMODULE touch, keyboard;
    TouchEntries e;
    {
        std::lock_guard guard(h.lock);
        touch = h.touch;
        keyboard = h.keyboard;
        e = h.entries;
        h.touch = h.keyboard = nullptr;
        h.entries = {};
        h.map_key = nullptr;
        h.capture = h.held = nullptr;
        h.screen_down = false;
    }
    if (touch) {
        if (e.disable) e.disable();
        FreeLibrary(touch);
    }
    // The keyboard driver has no entry that stops it: the keys leave it before it goes.
    attach_keys(nullptr, nullptr);
    if (keyboard) FreeLibrary(keyboard);
    return true;
}

} // namespace

void touch_screen(int x, int y, bool down) {
    bool was_down;
    {
        std::lock_guard guard(host().lock);
        was_down = host().screen_down;
        host().screen_down = down;
    }
    TOUCH_PANEL_SAMPLE_FLAGS flags = TouchSampleValidFlag | TouchSampleIsCalibratedFlag;
    if (down) flags |= TouchSampleDownFlag;
    if (was_down) flags |= TouchSamplePreviousDownFlag;
    on_touch_sample(flags, LONG(x) * 4, LONG(y) * 4);
}

void hold_stylus(HWND window) {
    std::lock_guard guard(host().lock);
    host().held = window;
}

// Hands out a copy. Its pointers lead into the driver's module and hold only until stop_input
// frees it.
TouchEntries touch_entries() {
    InputHost& h = host();
    std::lock_guard guard(h.lock);
    return h.entries;
}

void register_input() {
    device().add_subsystem(kInputOrder, "input", start_input, stop_input);
}

} // namespace cehost
