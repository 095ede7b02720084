// HLXTouch.dll: the touch driver GWES loads while the virtual screen runs. It loads the device's
// own touch driver and passes every call through, handing each sample to the core library's
// touch callback and mapping calibration points onto the virtual screen on the way.
#include "saved_calibration.h"

#include "config/activation.h"
#include "config/driver_entries.h"
#include "engine/exports.h"
#include "devices/input/input_types.h"
#include "util/language_library.h"
#include "util/language_strings.h"
#include "util/registry_helpers.h"

#include <ce/errors.h>
#include <ce/kernel.h>
#include <ce/modules.h>
#include <ce/sync.h>
#include <ce/touch.h>

namespace {

// The device driver's entries, in the order they are looked up; those from kRegisterWindow on
// exist only in a driver that has "TouchReset".
enum Entry {
    // These values index both State::entries and kEntryNames, so an entry added or moved here must
    // be added or moved in the name table too.
    kCalibrateAPoint,
    kDisable,
    kEnable,
    kGetDeviceCaps,
    kInitializeCursor,
    kPowerHandler,
    kReadCalibrationAbort,
    kReadCalibrationPoint,
    kSetCalibration,
    kSetMode,
    kErrorAnalysis,
    // Must stay before kRegisterWindow: TouchPanelEnable fills the table in ascending order and
    // has to know whether this entry exists when it reaches the later ones.
    kReset,
    kRegisterWindow,
    kUnregisterWindow,
    kSetValue,
    kGetValue,
    kCreateEvent,
    kGetFocusWnd,
    kGetLastTouchFocusWnd,
    kGetQueuePtr,
    kEntryCount
};
// Matched to Entry by position alone. The array has a fixed size, so a name left out still
// compiles, shifts the ones after it and leaves a null pointer at the end.
constexpr const char* kEntryNames[kEntryCount] = {"TouchPanelCalibrateAPoint",
                                                  "TouchPanelDisable",
                                                  "TouchPanelEnable",
                                                  "TouchPanelGetDeviceCaps",
                                                  "TouchPanelInitializeCursor",
                                                  "TouchPanelPowerHandler",
                                                  "TouchPanelReadCalibrationAbort",
                                                  "TouchPanelReadCalibrationPoint",
                                                  "TouchPanelSetCalibration",
                                                  "TouchPanelSetMode",
                                                  "ErrorAnalysis",
                                                  "TouchReset",
                                                  "TouchRegisterWindow",
                                                  "TouchUnregisterWindow",
                                                  "TouchSetValue",
                                                  "TouchGetValue",
                                                  "TouchCreateEvent",
                                                  "TouchGetFocusWnd",
                                                  "TouchGetLastTouchFocusWnd",
                                                  "TouchGetQueuePtr"};

constexpr DWORD kCallbacksBytes = 24;
constexpr DWORD kRegistrationBytes = 16;
// In bytes: 129 WCHARs, the last of which, index 128, is kept for the terminating zero.
constexpr DWORD kOldNameBytes = 258;
// Marks that no pen position is known yet. on_sample treats a remembered coordinate equal to it as
// absent, so it must lie outside the range of real samples.
constexpr LONG kNoPosition = -10000;
constexpr UINT kWarningText = 24844;
constexpr UINT kWarningCaption = 24577;
constexpr UINT kWarningStyle = 0x40030; // exclamation, topmost
constexpr LPCWSTR kStringLibrary = u"HLXString.dll";

struct State {
    HMODULE module = nullptr;
    // Empty until TouchPanelEnable fetches them, and single pointers may be null after that, so
    // each use tests its pointer first.
    LXVideoCallbacks callbacks{};
    WCHAR old_driver_name[kOldNameBytes / sizeof(WCHAR)] = {};
    HMODULE device_module = nullptr;
    FARPROC entries[kEntryCount] = {};
    PFN_TOUCH_PANEL_CALLBACK system_callback = nullptr;
    PFN_TOUCH_CURSOR_CALLBACK system_cursor_callback = nullptr;
    LONG last_x = kNoPosition;
    LONG last_y = kNoPosition;
    // The points as GWES gave them, unmapped; held until the next calibration or
    // TouchPanelDisable.
    hlxtouch::SavedCalibration saved;
    bool first_attach = true;
};

// Built on first use, which is in attach, so it does not depend on the order in which the DLL's
// globals are constructed.
State& state() {
    static State s;
    return s;
}

// Null when the device driver lacks the entry and also before TouchPanelEnable has filled the
// table, so every caller needs an answer of its own for that case. F must match the entry's real
// signature; the cast checks nothing.
template <class F> F device(Entry entry) {
    return reinterpret_cast<F>(state().entries[entry]);
}

const LXDriverEntry& touch_entry() {
    return LX_DRIVER_TOUCH;
}

// Prepares the state and reads the device driver's name, but leaves loading that driver to
// TouchPanelEnable: loading libraries from DllMain, under the loader lock, can deadlock. FALSE,
// for an attach after the first, makes the load fail.
BOOL attach(HANDLE module) {
    State& s = state();
    if (!s.first_attach) return FALSE;
    s.module = static_cast<HMODULE>(module);
    s.callbacks = {};
    for (FARPROC& entry : s.entries)
        entry = nullptr;
    const LXDriverEntry& e = touch_entry();
    // The result of the read is not looked at; an empty buffer afterwards is what tells that no
    // name was found.
    s.old_driver_name[0] = 0;
    RegGetValue(HKEY_LOCAL_MACHINE, e.Key, e.OldValue, nullptr, s.old_driver_name, sizeof s.old_driver_name);
    s.old_driver_name[kOldNameBytes / sizeof(WCHAR) - 1] = 0;
    // Without a name there is nothing to pass calls on to, so the drivers are deactivated, though
    // the load itself still succeeds.
    if (!s.old_driver_name[0]) LXDeactivateDrivers(TRUE);
    // The next start loads the device's own driver again; this load keeps the name it read.
    LXActivateDriver(HKEY_LOCAL_MACHINE, e.Key, e.Value, e.OldValue, nullptr, nullptr, FALSE);
    s.first_attach = false;
    return TRUE;
}

// The device driver's samples: a lifting sample is reported where the pen last touched.
BOOL on_sample(TOUCH_PANEL_SAMPLE_FLAGS flags, LONG x, LONG y) {
    State& s = state();
    if (flags & TouchSampleDownFlag) {
        s.last_x = x;
        s.last_y = y;
    } else if (s.last_x == kNoPosition || s.last_y == kNoPosition) {
        // A lift with no pen-down before it keeps its own place, which is remembered, so another
        // lift before the next pen-down is reported there too.
        s.last_x = x;
        s.last_y = y;
    } else {
        // After a down at (480, 640), a lift the device reports at (500, 700) goes on as (480,
        // 640).
        x = s.last_x;
        y = s.last_y;
    }
    // The core library's callback comes first and its answer is returned as it is; GWES's own is
    // called directly only when the core gave none.
    if (s.callbacks.TouchEvent) return s.callbacks.TouchEvent(flags, x, y);
    return s.system_callback ? s.system_callback(flags, x, y) : FALSE;
}

LONG on_cursor(LONG a, LONG b) {
    PFN_TOUCH_CURSOR_CALLBACK cursor = state().system_cursor_callback;
    return cursor ? cursor(a, b) : a;
}

// Runs on a thread of its own because a message box blocks until it is dismissed, which would hold
// up the caller of TouchPanelReadCalibrationPoint.
DWORD WINAPI show_warning(LPVOID) {
    HMODULE strings = LoadLibraryForLanguageAndAspectRatio(kStringLibrary);
    MessageBoxFromResource(nullptr, strings, kWarningText, kWarningCaption, kWarningStyle);
    // Only after the box has closed, since its text and caption come from this library.
    if (strings) FreeLibrary(strings);
    return 0;
}

} // namespace

CEAPI BOOL DllMain(HANDLE module, DWORD reason, LPVOID) {
    return reason == DLL_PROCESS_ATTACH ? attach(module) : TRUE;
}

// Declared ahead because TouchPanelEnable hands out its address before the definition.
CEAPI BOOL TouchPanelSetCalibration(LONG count, const LONG* screen_x, const LONG* screen_y, const LONG* raw_x,
                                    const LONG* raw_y);

// Connects the three parties: it fetches the core library's callbacks, loads the device's driver
// and looks up its entries, registers with the core, and only then enables the device. When the
// callbacks or the driver cannot be had, the drivers are deactivated and GWES gets FALSE.
CEAPI BOOL TouchPanelEnable(PFN_TOUCH_PANEL_CALLBACK callback) {
    State& s = state();
    s.callbacks = {};
    s.callbacks.Size = kCallbacksBytes;
    if (!LXGetVideoCallbacks(1, &s.callbacks)) {
        LXDeactivateDrivers(TRUE);
        return FALSE;
    }
    s.device_module = LoadDriver(s.old_driver_name);
    if (!s.device_module) {
        LXDeactivateDrivers(TRUE);
        return FALSE;
    }
    // Ascending order matters: kReset (11) is looked up before kRegisterWindow (12) asks whether
    // it was found. Without it the last eight entries stay null, even if the driver exports some
    // of those names.
    for (int i = 0; i < kEntryCount; ++i) {
        bool needs_reset = i >= kRegisterWindow;
        s.entries[i] =
            needs_reset && !s.entries[kReset] ? nullptr : GetProcAddress(s.device_module, kEntryNames[i]);
    }
    // Stored before the device is enabled, so that a sample arriving during that call already
    // finds its receiver.
    s.system_callback = callback;
    // Carries GWES's callback and this DLL's TouchPanelSetCalibration, which re-applies the saved
    // points when called with a count of 0.
    LXTouchRegistration registration{kRegistrationBytes, s.module, callback, TouchPanelSetCalibration};
    if (s.callbacks.RegisterTouchDriver) s.callbacks.RegisterTouchDriver(&registration);
    auto enable = device<PFN_TouchPanelEnable>(kEnable);
    if (!enable) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    // The device is given on_sample and not GWES's callback, so that each sample passes through
    // here first.
    return enable(on_sample);
}

CEAPI void TouchPanelDisable() {
    // From here on a call to TouchPanelSetCalibration with count 0 answers FALSE until GWES gives
    // new points.
    state().saved.clear();
    if (auto disable = device<PFN_TouchPanelDisable>(kDisable)) disable();
}

CEAPI BOOL TouchPanelGetDeviceCaps(LONG index, void* out) {
    auto caps = device<PFN_TouchPanelGetDeviceCaps>(kGetDeviceCaps);
    return caps ? caps(index, out) : FALSE;
}

CEAPI BOOL TouchPanelSetMode(LONG mode, void* value) {
    auto set = device<PFN_TouchPanelSetMode>(kSetMode);
    return set ? set(mode, value) : FALSE;
}

CEAPI LONG TouchPanelInitializeCursor(PFN_TOUCH_CURSOR_CALLBACK callback) {
    // Stored first, because the device may call on_cursor while it is still initialising.
    state().system_cursor_callback = callback;
    auto initialize = device<PFN_TouchPanelInitializeCursor>(kInitializeCursor);
    return initialize ? initialize(on_cursor) : 0;
}

// Asks the device only while the mapping is the identity, or when the core offers no way to tell.
// Otherwise the device is not called, raw_x and raw_y stay as they were, and a warning is shown
// while the caller gets FALSE at once.
CEAPI BOOL TouchPanelReadCalibrationPoint(LONG* raw_x, LONG* raw_y) {
    auto read = device<PFN_TouchPanelReadCalibrationPoint>(kReadCalibrationPoint);
    if (!read) return FALSE;
    BOOL (*identity)() = state().callbacks.IsTouchMappingIdentity;
    if (!identity || identity()) return read(raw_x, raw_y);
    HANDLE thread = CreateThread(nullptr, 0, show_warning, nullptr, 0, nullptr);
    // Closing the handle does not stop the thread; it only gives up this reference to it.
    if (thread) CloseHandle(thread);
    return FALSE;
}

CEAPI void TouchPanelReadCalibrationAbort() {
    if (auto abort = device<PFN_TouchPanelReadCalibrationAbort>(kReadCalibrationAbort)) abort();
}

// A positive count saves new points and applies them; zero or less ignores the array arguments and
// applies the saved ones again, failing when none are held.
CEAPI BOOL TouchPanelSetCalibration(LONG count, const LONG* screen_x, const LONG* screen_y, const LONG* raw_x,
                                    const LONG* raw_y) {
    State& s = state();
    auto set = device<PFN_TouchPanelSetCalibration>(kSetCalibration);
    if (!set) return FALSE;
    hlxtouch::SavedCalibration& saved = s.saved;
    if (count > 0) {
        if (!saved.reset(count)) return FALSE;
        for (LONG i = 0; i < count; ++i) {
            // A null array is saved as zeros.
            saved.screen_x[i] = screen_x ? screen_x[i] : 0;
            saved.screen_y[i] = screen_y ? screen_y[i] : 0;
            saved.raw_x[i] = raw_x ? raw_x[i] : 0;
            saved.raw_y[i] = raw_y ? raw_y[i] : 0;
        }
    } else if (!saved.held()) {
        return FALSE;
    }
    // From here on the saved arrays: a new calibration has just been copied into them.
    auto map = s.callbacks.MapCalibrationPoints;
    if (!map) return TRUE;
    // reset answers only for the four given arrays, so the two mapped ones have to be checked
    // here.
    if (!saved.mapped_x || !saved.mapped_y) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // The mapped positions go into arrays of their own, so the saved ones stay as given and
    // applying them repeatedly never maps a point twice. Raw values reach the device unchanged.
    if (!map(int(saved.count), saved.screen_x, saved.screen_y, saved.mapped_x, saved.mapped_y)) return TRUE;
    return set(saved.count, saved.mapped_x, saved.mapped_y, saved.raw_x, saved.raw_y);
}

// Without the device's entry x and y are not written and raw_x is returned.
CEAPI LONG TouchPanelCalibrateAPoint(LONG raw_x, LONG raw_y, LONG* x, LONG* y) {
    auto calibrate = device<PFN_TouchPanelCalibrateAPoint>(kCalibrateAPoint);
    return calibrate ? calibrate(raw_x, raw_y, x, y) : raw_x;
}

CEAPI LONG TouchPanelPowerHandler(LONG off) {
    auto power = device<PFN_TouchPanelPowerHandler>(kPowerHandler);
    return power ? power(off) : off;
}

CEAPI void ErrorAnalysis(LONG count, LONG* screen_x, LONG* screen_y, LONG* raw_x, LONG* raw_y) {
    using Analysis = void (*)(LONG, LONG*, LONG*, LONG*, LONG*);
    if (auto analyse = device<Analysis>(kErrorAnalysis)) analyse(count, screen_x, screen_y, raw_x, raw_y);
}

// The window-registration entries of newer touch drivers, passed through as they are.
using OneValue = DWORD_PTR (*)(DWORD_PTR);
using TwoValues = DWORD_PTR (*)(DWORD_PTR, DWORD_PTR);
using NoValue = DWORD_PTR (*)();

// When the device lacks the entry, reset, unregister, set value and create event give back their
// first argument; the other five of this group answer 0.
CEAPI DWORD_PTR TouchReset(DWORD_PTR a) {
    auto f = device<OneValue>(kReset);
    return f ? f(a) : a;
}
CEAPI DWORD_PTR TouchRegisterWindow(DWORD_PTR a) {
    auto f = device<OneValue>(kRegisterWindow);
    return f ? f(a) : 0;
}
CEAPI DWORD_PTR TouchUnregisterWindow(DWORD_PTR a) {
    auto f = device<OneValue>(kUnregisterWindow);
    return f ? f(a) : a;
}
CEAPI DWORD_PTR TouchSetValue(DWORD_PTR a, DWORD_PTR b) {
    auto f = device<TwoValues>(kSetValue);
    return f ? f(a, b) : a;
}
CEAPI DWORD_PTR TouchGetValue(DWORD_PTR a, DWORD_PTR b) {
    auto f = device<TwoValues>(kGetValue);
    return f ? f(a, b) : 0;
}
CEAPI DWORD_PTR TouchCreateEvent(DWORD_PTR a, DWORD_PTR b) {
    auto f = device<TwoValues>(kCreateEvent);
    return f ? f(a, b) : a;
}
CEAPI DWORD_PTR TouchGetFocusWnd() {
    auto f = device<NoValue>(kGetFocusWnd);
    return f ? f() : 0;
}
CEAPI DWORD_PTR TouchGetLastTouchFocusWnd() {
    auto f = device<NoValue>(kGetLastTouchFocusWnd);
    return f ? f() : 0;
}
CEAPI DWORD_PTR TouchGetQueuePtr() {
    auto f = device<NoValue>(kGetQueuePtr);
    return f ? f() : 0;
}
