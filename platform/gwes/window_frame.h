// The non-client area of a window: borders, the caption bar with its buttons, and the scroll
// bars, laid out from the window's styles. Everything here runs under the manager's lock and
// reads the sizes from a snapshot, so it never takes GDI's lock.
#pragma once

#include "window_manager.h"

namespace gwes {

// What a point of a window is over (the hit codes of WM_NCHITTEST).
enum class Hit : int {
    Nowhere = 0,
    Client = 1,
    Caption = 2,
    HScroll = 6,
    VScroll = 7,
    Border = 18,
    Close = 20,
    Help = 21,
    Ok = 0x80, // the caption's OK button, which has no hit code of its own
};

// A window's parts in screen coordinates; an absent part is an empty rectangle.
struct FrameLayout {
    RECT client{};
    RECT caption{};
    RECT ok{}, help{}, close{};
    RECT vscroll{}, hscroll{};
};

// The sizes the frame is drawn with, in pixels of the screen.
struct FrameSizes {
    int caption = 0;
    int border = 0;   // WS_BORDER alone
    int dlgframe = 0; // WS_DLGFRAME (and so WS_CAPTION)
    int vscroll = 0;  // the width of a vertical bar
    int hscroll = 0;  // the height of a horizontal bar
};
FrameSizes frame_sizes();
// The display's logical pixels per inch (from its driver) and the scroll-bar sizes of the boot.
void set_frame_log_pixels(ULONG x, ULONG y);
void load_scroll_sizes();

FrameLayout frame_layout(const Window& w);
// How far a window of STYLE's client area stands in from each of its edges.
RECT frame_insets(DWORD style, DWORD ex_style);
// The client area in screen coordinates (the whole window when it has no frame).
RECT client_screen_rect(const Window& w);
bool has_frame(const Window& w);
// The client area's top-left corner on the screen; (0, 0) for no window (the desktop).
POINT client_origin(const Window* w);
Hit frame_hit(const Window& w, POINT screen);
// The same, taking the lock: Client for a window without a frame, Nowhere for none.
Hit hit_test(HWND window, POINT screen);
// Under the lock: the scroll bars' look depends on their ranges, so WINDOW's bars are drawn
// again with its frame.
void invalidate_frame(WindowManager& wm, Window& w);

// Draws WINDOW's frame on the screen (outside the lock): what DefWindowProc does for WM_NCPAINT.
void paint_frame(HWND window);
// What a tap on the frame does, outside the lock: DefWindowProc's WM_NCLBUTTONDOWN,
// WM_NCMOUSEMOVE and WM_NCLBUTTONUP (LPARAM the screen position).
void frame_button_down(HWND window, Hit hit, POINT screen);
void frame_button_move(HWND window, POINT screen);
void frame_button_up(HWND window, POINT screen);

} // namespace gwes
