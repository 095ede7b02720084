// HLXGAPI.dll: the game API under its decorated names, standing in for the device's gx.dll. In
// pass-through mode (each process's start) every call goes to the real library, and the game
// draws on the panel as if the product were not there; in virtual mode the game gets the virtual
// frame buffer of the running driver and a worker refreshes the screen from it while it draws.
#include "gapi/driver_link.h"
#include "gapi/real_library.h"
#include "gapi/refresh_thread.h"
#include "gapi/state.h"

#include "config/activation.h"
#include <config/escape_codes.h>

#include <ce/metrics.h>

#include <utility>

namespace hlxgapi {

// Built on the first call, so DllMain and the exports share one object whatever order the module's
// statics are initialised in.
State& state() {
    static State s;
    return s;
}

namespace {

// The real function's result, or RESULT{} (0, an all-zero record) without it.
template <class F, class... Args> auto forward(GxFunction f, Args... args) {
    using Result = decltype(std::declval<F>()(args...));
    // Looked up afresh on each call: the library loads on first need, and no pointer is kept past
    // release_real_library.
    F real_f = real<F>(f);
    return real_f ? real_f(args...) : Result{};
}

// The driver leaves the keys alone while the game owns them; then the real function.
template <class F> int set_input(bool open, GxFunction real_f) {
    State& s = state();
    if (!s.display_open) return 0;
    if (LXIsDriverPresent(1)) {
        send_flag(LX_ESC_DISABLE_KEYS, open);
        s.input_open = open;
    }
    return forward<F>(real_f);
}

} // namespace

int GXUseLumaxis(int flag);
int GXEndDraw();
int GXCloseInput();

// Answers 0 when the display is already open, or when the real library refuses or is missing. A
// virtual-mode open asks the driver for the device record instead; the record is cleared first, so
// without a screen FrameBuffer stays null and GXBeginDraw returns null.
int GXOpenDisplay(HWND window, DWORD flags) {
    State& s = state();
    if (s.display_open) return 0;
    if (s.use_virtual) {
        s.device_info = {};
        s.device_info.Version = GXDEVICEINFO_VERSION;
        send_escape(GETGXINFO, nullptr, 0, &s.device_info, sizeof s.device_info);
        // A viewport left from an earlier open would otherwise limit the refresh; unset means the
        // whole screen.
        s.viewport.set = false;
    } else if (!forward<PFN_GXOpenDisplay>(GxFunction::OpenDisplay, window, flags)) {
        return 0;
    }
    s.display_open = true;
    return 1;
}

int GXCloseDisplay() {
    State& s = state();
    if (!s.display_open) return 0;
    // Both calls do nothing once display_open is false, so they come before it is cleared;
    // otherwise the refresh worker would keep running.
    GXEndDraw();
    GXCloseInput();
    s.display_open = false;
    if (s.use_virtual) return 1;
    return forward<PFN_GXCloseDisplay>(GxFunction::CloseDisplay);
}

void* GXBeginDraw() {
    State& s = state();
    if (!s.display_open) return nullptr;
    if (!s.use_virtual) return forward<PFN_GXBeginDraw>(GxFunction::BeginDraw);
    // A repeated GXBeginDraw adds no second worker, since start_refresh returns early while one
    // runs.
    if (s.device_info.FrameBuffer) start_refresh(s);
    s.drawing = true;
    return s.device_info.FrameBuffer;
}

int GXEndDraw() {
    State& s = state();
    if (!s.display_open) return 0;
    if (!s.use_virtual) return forward<PFN_GXEndDraw>(GxFunction::EndDraw);
    // Waits for the worker, which refreshes once more before it ends, so the last drawing is not
    // left unshown.
    stop_refresh(s);
    s.drawing = false;
    return 1;
}

int GXOpenInput() {
    return set_input<PFN_GXOpenInput>(true, GxFunction::OpenInput);
}

int GXCloseInput() {
    return set_input<PFN_GXCloseInput>(false, GxFunction::CloseInput);
}

GXDisplayProperties GXGetDisplayProperties() {
    if (!state().use_virtual) return forward<PFN_GXGetDisplayProperties>(GxFunction::GetDisplayProperties);
    LXFrameBufferGeometry g{};
    if (!send_escape(LX_ESC_FRAME_BUFFER_GEOMETRY, nullptr, 0, &g, sizeof g)) return {};
    // The pitches are in bytes: 240 by 320 pixels of 16 bits, rows packed without gaps, give 240,
    // 320, 2, 480, 16 and the format.
    return {g.Width, g.Height, LONG(g.BytesPerPixel), g.Stride, LONG(g.Bpp), g.Format};
}

GXKeyList GXGetDefaultKeys(int options) {
    return forward<PFN_GXGetDefaultKeys>(GxFunction::GetDefaultKeys, options);
}

int GXSuspend() {
    State& s = state();
    if (!s.display_open) return 0;
    if (!s.use_virtual) return forward<PFN_GXSuspend>(GxFunction::Suspend);
    // A second GXSuspend must not record again: drawing is false by then, and GXResume would not
    // restart it. The flags are copied before the calls below clear them.
    if (!s.suspended) {
        s.was_drawing = s.drawing;
        s.had_input = s.input_open;
        if (s.drawing) GXEndDraw();
        if (s.input_open) GXCloseInput();
        s.suspended = true;
    }
    return 1;
}

int GXResume() {
    State& s = state();
    if (!s.display_open) return 0;
    if (!s.use_virtual) return forward<PFN_GXResume>(GxFunction::Resume);
    if (s.suspended) {
        if (s.was_drawing) GXBeginDraw();
        if (s.had_input) GXOpenInput();
        s.suspended = false;
    }
    return 1;
}

int GXSetViewport(DWORD top, DWORD height, DWORD reserved1, DWORD reserved2) {
    State& s = state();
    if (!s.use_virtual)
        return forward<PFN_GXSetViewport>(GxFunction::SetViewport, top, height, reserved1, reserved2);
    DWORD screen_height = DWORD(GetSystemMetrics(SM_CYSCREEN));
    // On a screen 320 high, top 300 and height 50 leave room for 20, so rows 300 to 320 are
    // refreshed; top 400 becomes 320, leaves no room and unsets the viewport. Comparing the height
    // with the room avoids adding two unchecked values, which could wrap.
    DWORD clamped_top = top < screen_height ? top : screen_height;
    DWORD room = screen_height - clamped_top;
    DWORD clamped_height = height < room ? height : room;
    if (clamped_height) {
        s.viewport.top = LONG(clamped_top);
        s.viewport.bottom = LONG(clamped_top + clamped_height);
        s.viewport.width = GetSystemMetrics(SM_CXSCREEN);
    }
    // Stored after the bounds, because the worker reads this flag first and the bounds only when
    // it is true.
    s.viewport.set = clamped_height != 0;
    return 1;
}

BOOL GXIsDisplayDRAMBuffer() {
    if (!state().use_virtual) return forward<PFN_GXIsDisplayDRAMBuffer>(GxFunction::IsDisplayDRAMBuffer);
    return TRUE;
}

// Only a virtual-mode open fills the device information.
void* GXBeginRead() {
    State& s = state();
    return s.display_open ? s.device_info.FrameBuffer : nullptr;
}

int GXIsLumaxisPresent() {
    return LXIsDriverPresent(1);
}

// The mode cannot change while a game holds the display.
int GXUseLumaxis(int flag) {
    State& s = state();
    // The answer is the mode in force, not the one asked for.
    if (s.display_open) return s.use_virtual;
    BOOL mode = 0;
    if (LXIsDriverPresent(1)) {
        send_flag(LX_ESC_DIRECT_ACCESS, DWORD(flag));
        mode = flag;
    }
    s.use_virtual = mode;
    return mode;
}

} // namespace hlxgapi

using namespace hlxgapi;

CEAPI BOOL DllMain(HANDLE module, DWORD reason, LPVOID) {
    State& s = state();
    if (reason == DLL_PROCESS_ATTACH) {
        // Needed before the real library is first loaded, since this module's file name chooses
        // which one.
        s.instance = static_cast<HMODULE>(module);
        s.device_info = {};
        release_real_library();
        GXUseLumaxis(0);
    } else if (reason == DLL_PROCESS_DETACH) {
        // GXCloseDisplay may forward to the real library, so pointers into one already unloaded
        // are dropped first; the release follows that last use.
        forget_unloaded_real_library();
        GXCloseDisplay();
        release_real_library();
    }
    return TRUE;
}

CEAPI const CeExport ce_export_table[] = {
    ce_export(gx_function_name(GxFunction::OpenDisplay), GXOpenDisplay),
    ce_export(gx_function_name(GxFunction::CloseDisplay), GXCloseDisplay),
    ce_export(gx_function_name(GxFunction::BeginDraw), GXBeginDraw),
    ce_export(gx_function_name(GxFunction::EndDraw), GXEndDraw),
    ce_export(gx_function_name(GxFunction::OpenInput), GXOpenInput),
    ce_export(gx_function_name(GxFunction::CloseInput), GXCloseInput),
    ce_export(gx_function_name(GxFunction::GetDisplayProperties), GXGetDisplayProperties),
    ce_export(gx_function_name(GxFunction::GetDefaultKeys), GXGetDefaultKeys),
    ce_export(gx_function_name(GxFunction::Suspend), GXSuspend),
    ce_export(gx_function_name(GxFunction::Resume), GXResume),
    ce_export(gx_function_name(GxFunction::SetViewport), GXSetViewport),
    ce_export(gx_function_name(GxFunction::IsDisplayDRAMBuffer), GXIsDisplayDRAMBuffer),
    ce_export("GXBeginRead", GXBeginRead),
    ce_export("GXIsLumaxisPresent", GXIsLumaxisPresent),
    ce_export("GXUseLumaxis", GXUseLumaxis),
    ce_export_end,
};
