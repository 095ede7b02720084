#include "ui/popup_menu.h"
#include "ui/menu_placement.h"
#include "ui/value_tables.h"

#include "config/apply.h"
#include "config/client.h"
#include "config/registry_places.h"
#include "config/store.h"
#include "config/validation.h"
#include "config/running.h"
#include "devices/video_modes.h"
#include "util/language_strings.h"
#include "util/library.h"
#include "util/menu_helpers.h"

#include <ce/menus.h>
#include <ce/shellapi.h>
#include <ce/sync.h>
#include <ce/window.h>

#include <atomic>
#include <vector>

namespace {

constexpr LPCWSTR kOwnerClass = u"LXPopupMenu";
constexpr UINT kOwnerClassStyle = 0x208;
constexpr DWORD kOwnerStyle = 0x00400000;
constexpr LPCWSTR kHelpTopic = u"Working_with_a_Lumaxis";
constexpr DWORD kApplyWarnings = LX_WARN_RESET | LX_WARN_PRESERVE | LX_WARN_ZOOM | LX_WARN_DPI; // 0x17

// Command ids. A value sub-menu's item i has its first id + i.
constexpr UINT kDisable = 7002, kPrevious = 7001, kDefault = 7003, kFirstStored = 7010;
constexpr UINT kFirstOrientation = 8000, kZoomAtNextTouch = 9002, kFirstZoom = 9003, kFirstDarken = 9030;
constexpr UINT kShowControl = 9100, kArrowKeysPan = 9101, kNoStylusPan = 9102, kKeepOnRotate = 9103;
constexpr UINT kShowCursor = 9200, kTouchPad = 9201, kSettings = 9500, kHelp = 9501;

// Captions (string ids of the language string library).
constexpr UINT kConfigurationsCaption = 40992, kOrientationCaption = 41008, kZoomCaption = 41040,
               kDarkenCaption = 41056, kCursorCaption = 41100, kOptionsCaption = 65296;

// One flag for every caller of this module. All of the device's processes share the one loaded
// library, so a menu open in one program keeps every other from opening one too.
std::atomic<DWORD> g_menu_busy{0};
// What an asynchronous call hands its worker thread.
std::atomic<LONG> g_pending_x{0}, g_pending_y{0};
std::atomic<DWORD> g_pending_mode{0};

// MenuBusy held for one synchronous call: taken at once, so that two callers cannot both pass, and
// cleared however the call ends (a reset ends the thread by unwinding it).
class BusyFlag {
  public:
    BusyFlag() : taken_(g_menu_busy.exchange(1) == 0) {}
    ~BusyFlag() {
        if (taken_) g_menu_busy.store(0);
    }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;
    bool taken() const { return taken_; }

  private:
    bool taken_;
};

// Every menu the call created, destroyed the last first: the sub-menus leave the top menu before it
// goes, so it frees none of them a second time.
class MenuList {
  public:
    MenuList() = default;
    ~MenuList() { destroy(); }
    MenuList(const MenuList&) = delete;
    MenuList& operator=(const MenuList&) = delete;
    // A new empty pop-up menu, kept in the list; null when it cannot be created.
    HMENU create() {
        HMENU menu = CreatePopupMenu();
        if (menu) menus_.push_back(menu);
        return menu;
    }
    void destroy() {
        for (auto menu = menus_.rbegin(); menu != menus_.rend(); ++menu)
            DestroyMenu(*menu);
        menus_.clear();
    }

  private:
    std::vector<HMENU> menus_;
};

// The off-screen window that owns the menu.
class OwnerWindow {
  public:
    OwnerWindow() {
        WNDCLASSW wc{};
        wc.style = kOwnerClassStyle;
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = kOwnerClass;
        RegisterClassW(&wc); // a class already registered is the one wanted
        window_ = CreateWindowExW(0, kOwnerClass, nullptr, kOwnerStyle, -100, -100, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
        if (!window_) return;
        ShowWindow(window_, SW_SHOW);
        SetFocus(window_);
    }
    ~OwnerWindow() { destroy(); }
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;
    HWND handle() const { return window_; }
    void destroy() {
        if (window_) DestroyWindow(window_);
        window_ = nullptr;
    }

  private:
    HWND window_ = nullptr;
};

UINT check(bool checked) {
    return MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED);
}

template <size_t N> constexpr UINT count_of(const LXValueEntry (&table)[N]) {
    return table[N - 1].StringId == 0 ? UINT(N - 1) : UINT(N);
}

struct Built {
    HMENU top = nullptr;
    HMENU configurations = nullptr;
    int stored = 0; // stored configurations listed
};

// Appends SUB (when it was created) to TOP with its caption.
void attach(HMENU top, HMENU sub, HMODULE strings, UINT caption) {
    if (sub) AppendMenuFromResource(top, MF_POPUP, UINT_PTR(sub), strings, caption);
}

Built build(MenuList& menus, HMODULE strings, const LXConfiguration& cfg) {
    Built built;
    HMENU top = built.top = menus.create();
    if (!top) return built;

    if (HMENU sub = built.configurations = menus.create()) {
        AppendMenuFromResource(sub, MF_STRING, kDisable, strings, 40993);
        AppendMenuW(sub, MF_SEPARATOR, 0, nullptr);
        AppendMenuFromResource(sub, MF_STRING, kPrevious, strings, 40996);
        AppendMenuFromResource(sub, MF_STRING, kDefault, strings, 40995);
        AppendMenuW(sub, MF_SEPARATOR, 0, nullptr);
        built.stored =
            LoadMenuFromRegValues(sub, kFirstStored, HKEY_CURRENT_USER, LX_KEY_CONFIGURATIONS, TRUE, 5);
        attach(top, sub, strings, kConfigurationsCaption);
    }
    AppendMenuW(top, MF_SEPARATOR, 0, nullptr);

    if (HMENU sub = menus.create()) {
        for (UINT i = 0; i < count_of(LX_ORIENTATION_VALUES); ++i) {
            const LXValueEntry& entry = LX_ORIENTATION_VALUES[i];
            WCHAR caption[LX_STRING_CHARS] = {};
            LXGetOrientationDesription(LX_DISPLAY_INTERNAL, entry.Value, caption, LX_STRING_CHARS - 1);
            AppendMenuW(sub, check(cfg.Orientation == DWORD(entry.Value)), kFirstOrientation + i, caption);
        }
        attach(top, sub, strings, kOrientationCaption);
    }
    if (HMENU sub = menus.create()) {
        AppendMenuFromResource(sub, MF_STRING, kZoomAtNextTouch, strings, 41042);
        AppendMenuW(sub, MF_SEPARATOR, 0, nullptr);
        for (UINT i = 0; i < count_of(LX_ZOOM_VALUES); ++i) {
            const LXValueEntry& entry = LX_ZOOM_VALUES[i];
            AppendMenuFromResource(sub, check(cfg.ZoomX == entry.Value && cfg.ZoomY == entry.Value),
                                   kFirstZoom + i, strings, entry.StringId);
        }
        attach(top, sub, strings, kZoomCaption);
    }
    if (HMENU sub = menus.create()) {
        for (UINT i = 0; i < count_of(LX_DARKEN_VALUES); ++i) {
            const LXValueEntry& entry = LX_DARKEN_VALUES[i];
            AppendMenuFromResource(sub, check(cfg.Darken == DWORD(entry.Value)), kFirstDarken + i, strings,
                                   entry.StringId);
        }
        attach(top, sub, strings, kDarkenCaption);
    }
    if (HMENU sub = menus.create()) {
        AppendMenuFromResource(sub, check(cfg.Options & LX_OPTION_SHOWCURSOR), kShowCursor, strings, 41101);
        // The touch pad needs an external display to show the picture on.
        AppendMenuFromResource(sub, check((cfg.Options & LX_OPTION_TOUCHPAD) && cfg.ExtDisplayDevice),
                               kTouchPad, strings, 41102);
        attach(top, sub, strings, kCursorCaption);
    }
    if (HMENU sub = menus.create()) {
        AppendMenuFromResource(sub, check(!(cfg.Options & LX_OPTION_HIDECONTROL)), kShowControl, strings,
                               41072);
        AppendMenuFromResource(sub, check(cfg.Options & LX_OPTION_ARROWKEYSPAN), kArrowKeysPan, strings,
                               41073);
        if (LXDynamicModeChangesAllowed())
            AppendMenuFromResource(sub, check(!(cfg.Options & LX_OPTION_KEEPRESOLUTIONONROTATE)),
                                   kKeepOnRotate, strings, 41077);
        else
            AppendMenuFromResource(sub, check(cfg.Options & LX_OPTION_NOSTYLUSPAN), kNoStylusPan, strings,
                                   41074);
        attach(top, sub, strings, kOptionsCaption);
    }
    AppendMenuW(top, MF_SEPARATOR, 0, nullptr);
    AppendMenuFromResource(top, MF_STRING, kSettings, strings, 65287);
    AppendMenuFromResource(top, MF_STRING, kHelp, strings, 20512);
    return built;
}

// Where the menu stands for MODE.
LXMenuAnchor place(LONG x, LONG y, DWORD mode) {
    RECT view{};
    LXGetViewWindowRect(LX_DISPLAY_INTERNAL, &view);
    if (mode == LX_MENU_AT_VIEW_CENTRE)
        return {(view.left + view.right) / 2, (view.top + view.bottom) / 2,
                TPM_CENTERALIGN | TPM_VCENTERALIGN};
    if (mode == LX_MENU_AT_MENU_BAR) {
        RECT bar{};
        HWND menu_bar = FindWindowW(SHELL_MENUBAR_CLASS, nullptr);
        if (menu_bar && GetWindowRect(menu_bar, &bar))
            return {bar.right, bar.top, TPM_RIGHTALIGN | TPM_BOTTOMALIGN};
        return {x, y, TPM_RIGHTALIGN | TPM_BOTTOMALIGN};
    }
    RECT ctl{};
    LXGetOnscreenControlRect(LX_DISPLAY_INTERNAL, &ctl);
    return LXMenuBesideControl(view, ctl);
}

// What the chosen command does, read from the configuration that was in force when the menu was
// built and, for a stored configuration, the name its item showed.
struct Chosen {
    UINT command;
    const LXConfiguration& cfg;
    LPCWSTR name;
};

void apply_named(LPCWSTR name) {
    LXSetConfigurationByName(LX_DISPLAY_INTERNAL, name, kApplyWarnings, TRUE, nullptr);
}
void flip_option(const Chosen& c, DWORD bit) {
    LXSetOptions(LX_DISPLAY_INTERNAL, c.cfg.Options ^ bit, LX_WARN_RESET);
}
LONG value_of(const LXValueEntry* table, UINT index) {
    return table[index].Value;
}

struct Action {
    UINT first, count;
    void (*act)(const Chosen& c, UINT index);
};
constexpr Action kActions[] = {
    {kPrevious, 1, [](const Chosen&, UINT) { apply_named(LXSpecialName(LX_NAME_PREVIOUS)); }},
    {kDisable, 1, [](const Chosen&, UINT) { apply_named(LXSpecialName(LX_NAME_DISABLE)); }},
    {kDefault, 1, [](const Chosen&, UINT) { apply_named(LXSpecialName(LX_NAME_DEFAULT)); }},
    {kFirstOrientation, count_of(LX_ORIENTATION_VALUES),
     [](const Chosen&, UINT i) {
         LXSetOrientation(LX_DISPLAY_INTERNAL, DWORD(value_of(LX_ORIENTATION_VALUES, i)), LX_WARN_RESET);
     }},
    {kZoomAtNextTouch, 1, [](const Chosen&, UINT) { LXSetZoomAtNextTouch(LX_DISPLAY_INTERNAL, 0, 0); }},
    {kFirstZoom, count_of(LX_ZOOM_VALUES),
     [](const Chosen&, UINT i) {
         LONG zoom = value_of(LX_ZOOM_VALUES, i);
         LXSetZoom(LX_DISPLAY_INTERNAL, zoom, zoom, LX_WARN_RESET);
     }},
    {kFirstDarken, count_of(LX_DARKEN_VALUES),
     [](const Chosen&, UINT i) {
         LXSetDarken(LX_DISPLAY_INTERNAL, DWORD(value_of(LX_DARKEN_VALUES, i)), LX_WARN_RESET);
     }},
    {kShowControl, 1, [](const Chosen& c, UINT) { flip_option(c, LX_OPTION_HIDECONTROL); }},
    {kArrowKeysPan, 1, [](const Chosen& c, UINT) { flip_option(c, LX_OPTION_ARROWKEYSPAN); }},
    {kNoStylusPan, 1, [](const Chosen& c, UINT) { flip_option(c, LX_OPTION_NOSTYLUSPAN); }},
    {kKeepOnRotate, 1, [](const Chosen& c, UINT) { flip_option(c, LX_OPTION_KEEPRESOLUTIONONROTATE); }},
    {kShowCursor, 1, [](const Chosen& c, UINT) { flip_option(c, LX_OPTION_SHOWCURSOR); }},
    {kTouchPad, 1, [](const Chosen& c, UINT) { flip_option(c, LX_OPTION_TOUCHPAD); }},
    {kSettings, 1, [](const Chosen&, UINT) { LXOpenSettingsDialog(); }},
    {kHelp, 1, [](const Chosen&, UINT) { LXShowHelpTopic(kHelpTopic); }},
};

void act(const Chosen& c, int stored) {
    if (c.command >= kFirstStored && c.command - kFirstStored < UINT(stored)) {
        apply_named(c.name);
        return;
    }
    for (const Action& a : kActions)
        if (c.command >= a.first && c.command - a.first < a.count) {
            a.act(c, c.command - a.first);
            return;
        }
}

DWORD show_here(LONG x, LONG y, DWORD mode) {
    BusyFlag busy;
    if (!busy.taken()) return 1;
    LXLibrary strings = LXLibrary::for_language(u"HLXString.dll");
    if (!strings.handle()) return 0;
    LXConfiguration cfg{};
    LXGetCurrentConfiguration(LX_DISPLAY_INTERNAL, &cfg);
    OwnerWindow owner;
    if (!owner.handle()) return 1;

    MenuList menus;
    Built built = build(menus, strings.handle(), cfg);
    UINT command = 0;
    WCHAR name[LX_STRING_CHARS] = {};
    if (built.top) {
        LXMenuAnchor at = place(x, y, mode);
        command =
            UINT(TrackPopupMenuEx(built.top, at.flags | TPM_RETURNCMD, at.x, at.y, owner.handle(), nullptr));
        // The name is read while its item still exists.
        if (command >= kFirstStored && command - kFirstStored < UINT(built.stored))
            GetMenuCaption(built.configurations, command, FALSE, name, LX_STRING_CHARS);
    }
    menus.destroy();
    owner.destroy();
    act(Chosen{command, cfg, name}, built.stored);
    return 1;
}

DWORD show_pending(LPVOID) {
    LXShowPopupMenu(g_pending_x.load(), g_pending_y.load(), g_pending_mode.load(), 1);
    return 0;
}

} // namespace

CEAPI DWORD LXShowPopupMenu(LONG x, LONG y, DWORD mode, DWORD in_this_thread) {
    if (g_menu_busy.load()) return 1;
    if (in_this_thread) return show_here(x, y, mode);
    g_pending_x.store(x);
    g_pending_y.store(y);
    g_pending_mode.store(mode);
    HANDLE worker = CreateThread(nullptr, 0, show_pending, nullptr, 0, nullptr);
    if (!worker) return 0;
    CloseHandle(worker);
    return 1;
}
