/*
 * Runs the settings window from its creation to the end of its message loop. WM_SIZE leads to
 * build, which takes down and recreates the menu bar, tab control and pages when the client size
 * has changed, carrying the pages' unsaved records across with LXM_GETSTATE and LXM_SETSTATE. OK
 * collects the same two records, applies them together and closes the window. Everything shares
 * g_frame, which has to be reset before the window is created because WM_CREATE already stores the
 * handle there. The language libraries are loaded before the pages and freed after them.
 */
#include "applet/frame_window.h"

#include "applet/applet_messages.h"
#include "applet/frame_geometry.h"
#include "applet/language_module.h"
#include "applet/menu_bar.h"
#include "applet/page_table.h"
#include "config/client.h"
#include "config/activation.h"
#include "config/reset.h"
#include "config/scheme_apply.h"
#include "util/dialog_helpers.h"
#include "util/platform_helpers.h"
#include "util/tab_helpers.h"

#include <ce/commctrl.h>
#include <ce/gdi.h>
#include <ce/metrics.h>
#include <ce/modules.h>
#include <ce/resources.h>
#include <ce/tab_control.h>
#include <ce/window.h>

#include <array>
#include <optional>

namespace applet {
namespace {

constexpr LPCWSTR kClass = u"LX_Manager";
constexpr UINT kClassStyle = CS_HREDRAW | CS_VREDRAW;
constexpr DWORD kBarAndTabClasses = ICC_BAR_CLASSES | ICC_TAB_CLASSES;
constexpr DWORD kPocketPcExStyle = 0x80000400, kOtherExStyle = 0x80000500, kOtherStyle = 0x10C80000;
constexpr LONG kLandscapeWidth = 326, kLandscapeHeight = 200, kPortraitWidth = 246, kPortraitHeight = 280;
constexpr DWORD kInternalDisplay = 1, kBothDisplays = 3;
constexpr DWORD kAllWarnings = 0xFFFFFFFF;
constexpr UINT kTitlePocketPc = 4096, kTitleOther = 4099, kHeading = 4100, kMenu = 31000;
constexpr int kStringChars = 1023;
constexpr LPCWSTR kHelpTopic = u"Main_Contents";
// The Pocket PC heading above the tabs, in units of 96 per inch.
constexpr RECT kHeadingRect{7, 0, 240, 22};
constexpr COLORREF kHeadingColour = 0x009C0000;
constexpr LONG kBaseDpi = 96;

enum Command : WORD {
    kOk = 1,
    kCancel = 2,
    kHelp = 9,
    kCreateSampleConfigurations = 40083,
    kCreateSampleSchemes = 40084,
    kMenuHelp = 40090,
};
// These are rows of the page table and of g_frame.pages, not tab positions, which can differ when
// a page is missing.
constexpr size_t kConfigurationsPage = 0, kAppearancePage = 1;

// Both pages' working records, kept outside the pages so that they outlive the dialogs during a
// rebuild.
struct CarriedState {
    LXConfiguration configuration{};
    LXScheme scheme{};
};

// One settings window per process.
struct Frame {
    HINSTANCE instance = nullptr;
    HWND window = nullptr, tab = nullptr, menu_bar = nullptr;
    LanguageModule strings, dialogs;
    std::array<HWND, 4> pages{}; // by page-table row; null where the page is missing
    // The client size of the last build. Starting at zero makes the first WM_SIZE with a real size
    // build the contents.
    LONG last_width = 0, last_height = 0;
    bool rebuilding = false;
};
Frame g_frame;

LogicalPixels logical_pixels() {
    LogicalPixels p;
    if (HDC screen = GetDC(nullptr)) {
        p = {GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY)};
        ReleaseDC(nullptr, screen);
    }
    // Without a screen DC the defaults of 96 stand; a reported zero is replaced too, as it would
    // scale every rectangle down to nothing.
    if (p.x <= 0) p.x = kBaseDpi;
    if (p.y <= 0) p.y = kBaseDpi;
    return p;
}

bool landscape() {
    // A ratio of exactly 1.0 counts as portrait.
    return LXGetAspectRatio(kInternalDisplay) > 1.0;
}

// The page's answer to MESSAGE, which it gives as its dialog result.
LRESULT ask_page(size_t row, UINT message, WPARAM wparam) {
    HWND page = g_frame.pages[row];
    // A missing page answers 0, which reads the same as a page that refuses.
    return page ? SendMessageW(page, message, wparam, 0) : 0;
}

// LXM_GETSTATE and LXM_SETSTATE of the window: page 0 with the configuration, then page 1 with
// the scheme.
LRESULT forward_state(HWND window, UINT message, WPARAM configuration, LPARAM scheme) {
    if (message == LXM_GETSTATE) SetFocus(window); // a page's field with the focus commits its text
    if (!g_frame.pages[kConfigurationsPage] || !g_frame.pages[kAppearancePage]) return 0;
    // The appearance page is asked only after the configurations page has answered 1. Each page
    // gets its own record in wparam, so the scheme moves there from the window's lparam.
    if (ask_page(kConfigurationsPage, message, configuration) != 1) return 0;
    return ask_page(kAppearancePage, message, WPARAM(scheme)) == 1 ? 1 : 0;
}

bool get_state(CarriedState& state) {
    // On false the records may be half filled, for instance when the first page answered and the
    // second did not, so callers must not use them.
    return SendMessageW(g_frame.window, LXM_GETSTATE, reinterpret_cast<WPARAM>(&state.configuration),
                        reinterpret_cast<LPARAM>(&state.scheme)) == 1;
}

RECT client_without_bars(HWND window) {
    LONG style = GetWindowLongW(window, GWL_STYLE);
    // The bar styles are off only while the client rectangle is read, then the old style is put
    // back. The size is compared between builds, so bars added by an earlier build should not
    // count in it.
    SetWindowLongW(window, GWL_STYLE, style & ~LONG(WS_HSCROLL | WS_VSCROLL));
    RECT client{};
    GetClientRect(window, &client);
    SetWindowLongW(window, GWL_STYLE, style);
    return client;
}

void tear_down() {
    // Windows go first and the libraries holding their resources last. Each handle is tested and
    // then cleared, so this also works on a frame where nothing, or only part, was built.
    for (HWND& page : g_frame.pages) {
        if (page) DestroyWindow(page);
        page = nullptr;
    }
    if (g_frame.tab) DestroyWindow(g_frame.tab);
    if (g_frame.menu_bar) DestroyWindow(g_frame.menu_bar);
    g_frame.tab = g_frame.menu_bar = nullptr;
    g_frame.dialogs.reset();
    g_frame.strings.reset();
}

bool load_libraries() {
    // The dialog library is tried only once the strings are there. If it fails, the string library
    // stays held until the next tear_down.
    g_frame.strings = LanguageModule(kStringLibrary);
    if (g_frame.strings) g_frame.dialogs = LanguageModule(kDialogLibrary);
    return g_frame.strings && g_frame.dialogs;
}

void set_bar(HWND window, int which, const BarPlan& plan) {
    if (!plan.shown) return;
    // The position starts at 0, which matches pages that have just been created unscrolled.
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, int(plan.maximum), UINT(plan.page), 0, 0};
    SetScrollInfo(window, which, &info, TRUE);
}

void set_scroll_bars(HWND window, const ScrollPlan& plan) {
    LONG style = GetWindowLongW(window, GWL_STYLE) & ~LONG(WS_HSCROLL | WS_VSCROLL);
    if (plan.horizontal.shown) style |= WS_HSCROLL;
    if (plan.vertical.shown) style |= WS_VSCROLL;
    SetWindowLongW(window, GWL_STYLE, style);
    // SWP_FRAMECHANGED makes the window recalculate its frame for the new style; the ranges are
    // set afterwards, once the bars are part of it.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    set_bar(window, SB_HORZ, plan.horizontal);
    set_bar(window, SB_VERT, plan.vertical);
}

void add_pages(const PageGeometry& g) {
    g_frame.tab =
        PWCreateTabControl(g.tab_x, g.tab_y, g.tab_width, g.tab_height, g_frame.window, g_frame.instance);
    if (!g_frame.tab) return;
    std::span<const PageRow> rows = page_table();
    int index = 0;
    // The tab position advances only for pages that were really created, while g_frame.pages stays
    // keyed by row. If row 1 fails, row 2 takes tab position 1 but is still found at pages[2].
    for (size_t row = 0; row < rows.size() && row < g_frame.pages.size(); ++row) {
        if (!rows[row].procedure) continue;
        g_frame.pages[row] =
            AddTabDialogItemFromResource(g_frame.tab, index, g_frame.dialogs.get(), rows[row].dialog,
                                         rows[row].procedure, g_frame.strings.get(), rows[row].caption, -1);
        if (g_frame.pages[row]) ++index;
    }
}

// Builds the window's contents for its client size, keeping the pages' working records and the
// selected tab; on WM_DESTROY only takes them down.
void build(HWND window, UINT message) {
    // The steps below change the window's style and frame and can bring another WM_SIZE; without
    // this guard it would tear down pages still being made.
    if (g_frame.rebuilding) return;
    g_frame.rebuilding = true;
    bool pocket_pc = PWIsPocketPC() != FALSE;
    PWInitDialog(window, FALSE);
    RECT client = client_without_bars(window);
    LONG width = client.right - client.left, height = client.bottom - client.top;
    // An unchanged size skips to the repaint at the end, so the pages and their edits stay as they
    // are. WM_DESTROY gets through whatever the size.
    if (message == WM_DESTROY || width != g_frame.last_width || height != g_frame.last_height) {
        // The selected tab is carried even when a page cannot give its state.
        std::optional<CarriedState> carried;
        std::optional<int> carried_tab;
        // The first WM_SIZE finds no tab control, so nothing is carried and the first tab is
        // selected below.
        if (message == WM_SIZE && g_frame.tab) {
            carried.emplace();
            if (!get_state(*carried)) carried.reset();
            carried_tab = int(SendMessageW(g_frame.tab, TCM_GETCURSEL, 0, 0));
        }
        // The records and the selected tab must have been read by now, since the pages holding
        // them are destroyed here.
        tear_down();
        if (message == WM_SIZE) {
            // The size is noted before the libraries load, so after a failed load the window stays
            // empty until its size changes again.
            g_frame.last_width = width;
            g_frame.last_height = height;
            if (load_libraries()) {
                SetWindowTextFromResource(window, g_frame.strings.get(),
                                          pocket_pc ? kTitlePocketPc : kTitleOther);
                if (pocket_pc)
                    g_frame.menu_bar =
                        create_menu_bar(window, g_frame.instance, g_frame.dialogs.get(), kMenu);
                PageGeometry g = page_geometry(landscape(), pocket_pc, logical_pixels());
                add_pages(g);
                set_scroll_bars(window, scroll_plan(g, width, height, GetSystemMetrics(SM_CXVSCROLL),
                                                    GetSystemMetrics(SM_CYHSCROLL)));
                if (carried)
                    SendMessageW(window, LXM_SETSTATE, reinterpret_cast<WPARAM>(&carried->configuration),
                                 reinterpret_cast<LPARAM>(&carried->scheme));
                if (g_frame.tab) SelectTabItem(g_frame.tab, carried_tab.value_or(0));
            }
        }
    }
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    g_frame.rebuilding = false;
}

void confirm(HWND window) {
    SetFocus(window);
    CarriedState state;
    // Nothing has been applied at this point, and returning leaves the window open. The same holds
    // when the call below fails.
    if (!get_state(state)) return; // a page could not give its state: the edits stay
    BOOL reset_required = FALSE;
    if (!LXSetConfigurationAndScheme(kBothDisplays, &state.configuration, &state.scheme, kAllWarnings, FALSE,
                                     &reset_required))
        return;
    // Pages hear LXM_APPLIED only after a successful apply, and before WM_CLOSE destroys them.
    for (HWND page : g_frame.pages)
        if (page) SendMessageW(page, LXM_APPLIED, 0, 0);
    if (reset_required) LXSafeResetDevice();
    SendMessageW(window, WM_CLOSE, 0, 0);
}

void paint_heading(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    WCHAR text[kStringChars + 1] = {};
    // BeginPaint and EndPaint stay outside this test: the paint area must be validated even when
    // there is no heading to draw, or WM_PAINT would keep coming.
    if (dc && g_frame.strings && LoadStringW(g_frame.strings.get(), kHeading, text, kStringChars) > 0) {
        LOGFONTW face{};
        GetObjectW(GetStockObject(SYSTEM_FONT), sizeof face, &face);
        face.lfWeight = FW_BOLD;
        HFONT bold = CreateFontIndirectW(&face);
        HGDIOBJ old = SelectObject(dc, bold);
        SetTextColor(dc, kHeadingColour);
        SetBkMode(dc, TRANSPARENT);
        LogicalPixels p = logical_pixels();
        // At 192 pixels per inch the rectangle becomes 14, 0, 480, 44. Its bottom of 22 units is
        // where page_geometry starts the tab control on a Pocket PC.
        RECT line{kHeadingRect.left * p.x / kBaseDpi, kHeadingRect.top * p.y / kBaseDpi,
                  kHeadingRect.right * p.x / kBaseDpi, kHeadingRect.bottom * p.y / kBaseDpi};
        DrawTextW(dc, text, -1, &line, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        // The old font goes back first, because a GDI object must not be deleted while it is
        // selected into a DC.
        SelectObject(dc, old);
        DeleteObject(bold);
    }
    EndPaint(window, &ps);
}

void scroll(HWND window, int bar, int request, LONG thumb) {
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(window, bar, &info)) return;
    TEXTMETRICW metrics{};
    if (HDC dc = GetDC(window)) {
        GetTextMetricsW(dc, &metrics);
        ReleaseDC(window, dc);
    }
    // A line is the widest character across or the character height down. If no DC was available
    // the metrics are zero and line requests move nothing.
    LONG line = bar == SB_HORZ ? metrics.tmMaxCharWidth : metrics.tmHeight;
    BarState state{info.nMin, info.nMax, LONG(info.nPage), info.nPos};
    LONG position = scrolled_position(state, request, thumb, line);
    LONG moved = position - info.nPos;
    if (!moved) return;
    // The contents move against the position: going from 0 to 16 shifts the child windows by -16.
    // SW_SCROLLCHILDREN is what takes the tab control along.
    ScrollWindowEx(window, bar == SB_HORZ ? -moved : 0, bar == SB_VERT ? -moved : 0, nullptr, nullptr,
                   nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    // Only the position is written; the range and page from set_bar stay.
    SCROLLINFO moved_to{sizeof moved_to, SIF_POS, 0, 0, 0, int(position), 0};
    SetScrollInfo(window, bar, &moved_to, TRUE);
}

void command(HWND window, WORD id) {
    switch (id) {
    case kOk:
        confirm(window);
        break;
    case kCancel:
        SendMessageW(window, WM_CLOSE, 0, 0);
        break;
    case kHelp:
    case kMenuHelp:
        LXShowHelpTopic(kHelpTopic);
        break;
    case kCreateSampleConfigurations:
        ask_page(kConfigurationsPage, LXM_CREATESAMPLES, 0);
        break;
    case kCreateSampleSchemes:
        ask_page(kAppearancePage, LXM_CREATESAMPLES, 0);
        break;
    default:
        break;
    }
}

LRESULT CALLBACK frame_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        g_frame.window = window;
        return 0;
    case WM_SIZE:
        build(window, WM_SIZE);
        return 0;
    case WM_DESTROY:
        // Child windows still exist when their parent receives WM_DESTROY, so tear_down can
        // destroy the pages before it frees their libraries.
        build(window, WM_DESTROY);
        return 0;
    case WM_CLOSE:
        // DestroyWindow sends WM_DESTROY and returns after the contents are down. The quit message
        // that ends the loop is posted here, not in WM_DESTROY.
        DestroyWindow(window);
        PostQuitMessage(0);
        return 0;
    case WM_PAINT:
        if (!PWIsPocketPC()) break;
        paint_heading(window);
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<const NMHDR*>(lparam);
        // TCN_SELCHANGE comes after the selection has moved, so TCM_GETCURSEL already gives the
        // new tab.
        if (header && g_frame.tab && header->hwndFrom == g_frame.tab && header->code == UINT(TCN_SELCHANGE))
            SelectTabItem(g_frame.tab, int(SendMessageW(g_frame.tab, TCM_GETCURSEL, 0, 0)));
        return 0;
    }
    case WM_HELP:
        LXShowHelpTopic(kHelpTopic);
        return TRUE;
    case WM_COMMAND:
        command(window, LOWORD(wparam));
        return 0;
    case WM_HSCROLL:
        // The thumb position arrives in 16 bits and is taken as signed; scrolled_position uses it
        // only for SB_THUMBPOSITION.
        scroll(window, SB_HORZ, LOWORD(wparam), SHORT(HIWORD(wparam)));
        return 0;
    case WM_VSCROLL:
        scroll(window, SB_VERT, LOWORD(wparam), SHORT(HIWORD(wparam)));
        return 0;
    case LXM_GETSTATE:
    case LXM_SETSTATE:
        return forward_state(window, message, wparam, lparam);
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HWND create_window(HINSTANCE instance, HWND panel) {
    // On a Pocket PC the system picks the place and size, and the panel owns the window.
    if (PWIsPocketPC())
        return CreateWindowExW(kPocketPcExStyle, kClass, u"", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, panel, nullptr, instance, nullptr);
    bool wide = landscape();
    LONG width = wide ? kLandscapeWidth : kPortraitWidth, height = wide ? kLandscapeHeight : kPortraitHeight;
    RECT view{};
    LXGetViewWindowRect(kInternalDisplay, &view);
    // Centres the window: a landscape view 640 wide gives (640 - 326) / 2 = 157. A view narrower
    // than the window gives a negative x, cutting both sides alike.
    LONG x = (view.right - view.left - width) / 2;
    LONG y = (view.bottom - view.top - GetSystemMetrics(SM_CYCAPTION) - height) / 2;
    return CreateWindowExW(kOtherExStyle, kClass, u"", kOtherStyle, x, y, width, height, nullptr, nullptr,
                           instance, nullptr);
}

} // namespace

void run_settings_window(HINSTANCE instance, HWND panel) {
    // The search is by class name, so a second run brings the open window forward and returns
    // without a loop of its own.
    if (HWND existing = FindWindowW(kClass, nullptr)) {
        SetForegroundWindow(existing);
        return;
    }
    WNDCLASSW wc{};
    wc.style = kClassStyle;
    wc.lpfnWndProc = frame_proc;
    wc.hInstance = instance;
    wc.hbrBackground = GetSysColorBrush(COLOR_STATIC);
    wc.lpszClassName = kClass;
    if (!RegisterClassW(&wc)) return;
    // The tab control class must be registered before the window exists, because its first WM_SIZE
    // already builds the tabs.
    INITCOMMONCONTROLSEX controls{sizeof controls, kBarAndTabClasses};
    InitCommonControlsEx(&controls);
    g_frame = Frame{}; // each run starts from nothing, whatever an earlier one left
    g_frame.instance = instance;
    if (HWND window = create_window(instance, panel)) {
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        SetForegroundWindow(window);
        MSG msg;
        // GetMessageW gives 0 for the quit message and -1 on an error; both end the loop.
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Reached also when the window could not be created, so that a later run in this process can
    // register the class again.
    UnregisterClassW(kClass, instance);
}

} // namespace applet
