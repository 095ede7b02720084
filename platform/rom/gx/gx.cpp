// gx.dll: the device's game API. A game gets the panel's memory as the hardware lays it out now
// (rotation included): it reaches that memory as the panel's own driver does, never through a
// display escape, so that a driver between GWES and the panel cannot hand it another picture.
#include "keys.h"

#include <ce/gx.h>
#include <ce/modules.h>
#include <ce/window.h>
#include <cehost/panel.h>

#include <mutex>

namespace {

struct Game {
    std::mutex lock;
    bool open = false;
    bool drawing = false;
    bool input = false;
    bool suspended = false;
    bool suspended_input = false; // the input GXSuspend closed, for GXResume
    HWND window = nullptr;
    HWND focus_before = nullptr; // where the keys went before GXOpenInput
    DWORD viewport_top = 0, viewport_height = 0;
};

Game& game() {
    static Game g;
    return g;
}

// The keys go to the game's window; GXCloseInput gives them back to where they went.
void take_keys(Game& g) {
    if (g.input) return;
    g.focus_before = GetFocus();
    // The display's window, or the game's active one when it asks for the keys alone.
    HWND target = g.window && IsWindow(g.window) ? g.window : GetActiveWindow();
    if (target) {
        SetForegroundWindow(target);
        SetFocus(target);
    }
    g.input = true;
}

void give_keys_back(Game& g) {
    if (!g.input) return;
    if (g.focus_before && IsWindow(g.focus_before)) SetFocus(g.focus_before);
    g.focus_before = nullptr;
    g.input = false;
}

int open_display(HWND window, DWORD) {
    Game& g = game();
    std::lock_guard guard(g.lock);
    if (g.open || !cehost::panel_glass().pixels) return 0;
    g.open = true;
    g.drawing = g.input = g.suspended = g.suspended_input = false;
    g.window = window;
    g.focus_before = nullptr;
    return 1;
}

int close_display() {
    Game& g = game();
    std::lock_guard guard(g.lock);
    if (!g.open) return 0;
    give_keys_back(g);
    g.open = g.drawing = g.suspended = false;
    g.window = nullptr;
    return 1;
}

void* begin_draw() {
    Game& g = game();
    std::lock_guard guard(g.lock);
    if (!g.open || g.suspended) return nullptr;
    g.drawing = true;
    return cehost::panel_glass().pixels;
}

int end_draw() {
    Game& g = game();
    std::lock_guard guard(g.lock);
    if (!g.open) return 0;
    g.drawing = false;
    return 1;
}

// The keys need no open display: a game drawing elsewhere (into a virtual screen) has them too.
int open_input() {
    Game& g = game();
    std::lock_guard guard(g.lock);
    take_keys(g);
    return 1;
}

int close_input() {
    Game& g = game();
    std::lock_guard guard(g.lock);
    give_keys_back(g);
    return 1;
}

GXDisplayProperties display_properties() {
    const cehost::PanelGlass& glass = cehost::panel_glass();
    if (!glass.pixels) return {};
    return {DWORD(glass.memory_width),
            DWORD(glass.memory_height),
            LONG(glass.bpp >= 8 ? glass.bpp / 8 : 0),
            LONG(glass.stride),
            LONG(glass.bpp),
            gx_format_of(glass.bpp)};
}

GXKeyList default_keys(int options) {
    return gx::default_keys(options);
}

// The game steps aside (it lost the foreground): no drawing, the keys go back.
int suspend() {
    Game& g = game();
    std::lock_guard guard(g.lock);
    if (!g.open) return 0;
    if (!g.suspended) {
        g.suspended = true;
        g.drawing = false;
        g.suspended_input = g.input;
        give_keys_back(g);
    }
    return 1;
}

int resume() {
    Game& g = game();
    std::lock_guard guard(g.lock);
    if (!g.open) return 0;
    if (g.suspended) {
        g.suspended = false;
        if (g.suspended_input) take_keys(g);
    }
    return 1;
}

// The panel's memory is the glass: a viewport changes nothing of what the game sees, it is kept.
int set_viewport(DWORD top, DWORD height, DWORD, DWORD) {
    Game& g = game();
    std::lock_guard guard(g.lock);
    g.viewport_top = top;
    g.viewport_height = height;
    return 1;
}

// The game writes the panel's own memory, not a buffer in system memory.
BOOL is_display_dram_buffer() {
    return FALSE;
}

} // namespace

CEAPI const CeExport ce_export_table[] = {
    ce_export(gx_function_name(GxFunction::OpenDisplay), open_display),
    ce_export(gx_function_name(GxFunction::CloseDisplay), close_display),
    ce_export(gx_function_name(GxFunction::BeginDraw), begin_draw),
    ce_export(gx_function_name(GxFunction::EndDraw), end_draw),
    ce_export(gx_function_name(GxFunction::OpenInput), open_input),
    ce_export(gx_function_name(GxFunction::CloseInput), close_input),
    ce_export(gx_function_name(GxFunction::GetDisplayProperties), display_properties),
    ce_export(gx_function_name(GxFunction::GetDefaultKeys), default_keys),
    ce_export(gx_function_name(GxFunction::Suspend), suspend),
    ce_export(gx_function_name(GxFunction::Resume), resume),
    ce_export(gx_function_name(GxFunction::SetViewport), set_viewport),
    ce_export(gx_function_name(GxFunction::IsDisplayDRAMBuffer), is_display_dram_buffer),
    ce_export_end,
};
