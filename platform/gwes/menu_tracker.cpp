/*
 * Runs one pop-up menu as a modal loop: the record's item tree becomes a stack of topmost windows,
 * with the top level at index 0 and the deepest open sub-menu at the back. Stylus and key messages
 * reach these windows, pass through their shared procedure to the tracker, and there move the
 * highlight, open or close levels, or set the flag that stops the loop. Changes to the stack or
 * highlight are published for the host. A tracker must open before it runs; its destruction closes
 * the windows and gives the focus back.
 */
#include "menu_tracker.h"

#include "input_host.h"
#include "menu_answers.h"
#include "menu_paint.h"
#include "message_queue.h"
#include "system_fonts.h"

#include <ce/keybd.h>
#include <ce/window.h>
#include <cehost/system.h>

#include <memory>
#include <optional>
#include <vector>

namespace gwes {
namespace {

using cehost::MenuEnd;
using cehost::MenuRecordItem;

constexpr const char16_t kLevelClass[] = u"MenuPopup";

bool contains(const RECT& r, POINT p) {
    // Right and bottom are exclusive, so rows that touch never both claim a point: with rows 0-20
    // and 20-40, y = 20 belongs to the second.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

RECT shifted(const RECT& r, LONG dx, LONG dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// An item a person can move the highlight to: everything but a separator.
bool selectable(const MenuRecordItem& item) {
    return !item.separator;
}

// Owns the level windows and the font. The record is only referenced, and levels point into its
// item tree, so it must outlive the tracker and its items must not move while the menu is open.
class Tracker {
  public:
    explicit Tracker(cehost::MenuRecord& record);
    ~Tracker();
    Tracker(const Tracker&) = delete;
    Tracker& operator=(const Tracker&) = delete;

    // False when the top level's window cannot be made.
    bool open();
    TrackResult run();
    LRESULT handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  private:
    // rect is in screen coordinates, while the layout's rows count from the window's corner.
    // selected is the highlighted row or -1; opened_by is the row of the parent level that opened
    // this one, -1 for the top level.
    struct Level {
        const MenuItems* items = nullptr;
        LevelLayout layout;
        RECT rect{};
        HWND window = nullptr;
        int selected = -1;
        int opened_by = -1;
    };
    struct Hit {
        size_t level = 0;
        int row = -1; // -1: on the level's frame
    };

    bool open_level(const MenuItems& items, int opened_by);
    void close_below(size_t depth);
    void select(size_t depth, int row);
    void end(UINT chosen, MenuEnd how);
    void publish();
    std::optional<Hit> hit(POINT screen) const;
    void stylus_down(POINT screen);
    void stylus_move(POINT screen);
    void stylus_up(POINT screen);
    // The keys, on the deepest level.
    void step(int direction);
    void next() { step(1); }
    void previous() { step(-1); }
    void open_selected();
    void choose_selected();
    void close_deepest();
    void escape() { end(0, MenuEnd::Keys); }

    struct KeyAction {
        WPARAM key;
        void (Tracker::*action)();
    };
    static constexpr KeyAction kKeys[] = {
        {VK_UP, &Tracker::previous},         {VK_DOWN, &Tracker::next},
        {VK_RIGHT, &Tracker::open_selected}, {VK_RETURN, &Tracker::choose_selected},
        {VK_LEFT, &Tracker::close_deepest},  {VK_ESCAPE, &Tracker::escape},
    };

    cehost::MenuRecord& record_;
    RECT screen_ = screen_rect();
    HFONT font_ = nullptr;
    std::vector<Level> levels_;
    HWND old_focus_ = nullptr;
    bool stroke_ = false;   // a stroke began while the menu was open
    size_t opened_now_ = 0; // the level this stroke's press opened (0: none); its release keeps off it
    bool ended_ = false;
    TrackResult result_;
};

Tracker* tracker_of(HWND window) {
    return reinterpret_cast<Tracker*>(GetWindowLongPtrW(window, GWL_USERDATA));
}

LRESULT CALLBACK level_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The tracker is stored only after the window is made, so messages sent during creation find
    // none and get the default handling.
    if (Tracker* t = tracker_of(window)) return t->handle(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

Tracker::Tracker(cehost::MenuRecord& record) : record_(record) {
    LOGFONTW font = system_font(SystemFont::PopupMenu);
    font_ = CreateFontIndirectW(&font);
}

// Also runs after a failed open, when levels_ is empty. close_below(0) spares the top level, which
// is therefore destroyed on its own; publishing after the clear leaves the host an empty list.
Tracker::~Tracker() {
    cehost::hold_stylus(nullptr);
    close_below(0);
    if (!levels_.empty() && levels_[0].window) DestroyWindow(levels_[0].window);
    levels_.clear();
    publish();
    if (old_focus_ && IsWindow(old_focus_)) SetFocus(old_focus_);
    if (font_) DeleteObject(font_);
}

bool Tracker::open() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = level_proc;
    wc.lpszClassName = kLevelClass;
    RegisterClassW(&wc); // once a boot; then it exists
    // Read before the menu takes the focus, or the destructor would have no earlier window to
    // return it to.
    old_focus_ = GetFocus();
    if (!open_level(record_.items, -1)) return false;
    // track_menu records the menu right after this call, so the place must be in the record by
    // then.
    record_.shown = levels_[0].rect;
    SetFocus(levels_[0].window); // the keys come to the menu
    cehost::hold_stylus(levels_[0].window);
    return true;
}

bool Tracker::open_level(const MenuItems& items, int opened_by) {
    Level level;
    level.items = &items;
    level.opened_by = opened_by;
    HDC dc = GetDC(nullptr);
    // Measured on the screen's DC, because the window cannot be made until its size is known.
    level.layout = measure_level(dc, font_, items);
    ReleaseDC(nullptr, dc);
    if (levels_.empty()) {
        level.rect = place_menu(level.layout.size, POINT{record_.x, record_.y}, record_.flags, screen_);
    } else {
        const Level& parent = levels_.back();
        // The opening row is moved to screen coordinates first: with the parent's top at 50, a row
        // whose top is 20 is passed as 70.
        level.rect = place_cascade(
            level.layout.size, parent.rect,
            shifted(parent.layout.rows[size_t(opened_by)], parent.rect.left, parent.rect.top), screen_);
    }
    level.window = create_own_window(WS_EX_TOPMOST, kLevelClass, WS_POPUP, level.rect);
    if (!level.window) return false;
    SetWindowLongPtrW(level.window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The push may reallocate levels_, so a caller's reference to a Level must not be used after
    // this. References to items stay good, since those belong to the record.
    levels_.push_back(level);
    // Shown without activation: the focus stays on the top level's window, which takes the keys on
    // behalf of the deepest level.
    SetWindowPos(level.window, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    publish();
    return true;
}

// Keeps the levels up to DEPTH and closes those below it.
void Tracker::close_below(size_t depth) {
    // Deepest first, so a child goes before its parent: with three levels and depth 0, index 2
    // closes, then index 1.
    while (levels_.size() > depth + 1) {
        DestroyWindow(levels_.back().window);
        levels_.pop_back();
    }
    publish();
}

void Tracker::select(size_t depth, int row) {
    Level& level = levels_[depth];
    // A pen moving within one row causes no repaint and no publishing.
    if (level.selected == row) return;
    level.selected = row;
    InvalidateRect(level.window, nullptr, FALSE);
    publish();
}

void Tracker::end(UINT chosen, MenuEnd how) {
    // The first reason stands and later calls change nothing. The windows stay until the tracker
    // is destroyed; only the loop is told to stop.
    if (ended_) return;
    ended_ = true;
    result_ = TrackResult{chosen, how};
}

void Tracker::publish() {
    std::vector<cehost::OpenMenuLevel> out;
    for (const Level& level : levels_) {
        cehost::OpenMenuLevel o;
        o.rect = level.rect;
        for (const RECT& row : level.layout.rows)
            o.items.push_back(shifted(row, level.rect.left, level.rect.top));
        o.opened_by = level.opened_by;
        o.selected = level.selected;
        out.push_back(std::move(o));
    }
    publish_open_menu(std::move(out));
}

std::optional<Tracker::Hit> Tracker::hit(POINT screen) const {
    // Deepest first, because a cascade may overlap its parent and lies on top of it.
    for (size_t depth = levels_.size(); depth-- > 0;) {
        const Level& level = levels_[depth];
        if (!contains(level.rect, screen)) continue;
        POINT at{screen.x - level.rect.left, screen.y - level.rect.top};
        for (size_t row = 0; row < level.layout.rows.size(); ++row)
            if (contains(level.layout.rows[row], at)) return Hit{depth, int(row)};
        return Hit{depth, -1};
    }
    return std::nullopt;
}

void Tracker::stylus_down(POINT screen) {
    stroke_ = true;
    // Each press starts afresh, so a sub-menu opened by an earlier stroke accepts this one's
    // release.
    opened_now_ = 0;
    std::optional<Hit> h = hit(screen);
    if (!h) {
        end(0, MenuEnd::Stylus); // outside every level
        return;
    }
    if (h->row < 0) return;
    // Row n of the layout is item n of the level, so the hit's row indexes the items directly.
    const MenuRecordItem& item = (*levels_[h->level].items)[size_t(h->row)];
    if (!selectable(item)) return;
    // A sub-menu this row opened already stays open; any other level below closes.
    bool open_already = levels_.size() > h->level + 1 && levels_[h->level + 1].opened_by == h->row;
    if (!open_already) close_below(h->level);
    select(h->level, h->row);
    // A grey sub-menu is highlighted but not opened. From a lone top level a successful open makes
    // two levels, so opened_now_ becomes 1; index 0 is never a sub-menu, which frees 0 to mean
    // none.
    if (item.popup && !item.grey && !open_already && open_level(item.items, h->row))
        opened_now_ = levels_.size() - 1;
}

void Tracker::stylus_move(POINT screen) {
    if (!stroke_) return;
    std::optional<Hit> h = hit(screen);
    // Only the deepest level follows the pen. Moving a parent's highlight would part it from the
    // row whose sub-menu is still open.
    if (!h || h->row < 0 || h->level + 1 != levels_.size()) return;
    if (selectable((*levels_[h->level].items)[size_t(h->row)])) select(h->level, h->row);
}

void Tracker::stylus_up(POINT screen) {
    if (!stroke_) return; // the end of a stroke that began before the menu showed
    stroke_ = false;
    std::optional<Hit> h = hit(screen);
    // A sub-menu that opened under the pen (no room beside its parent) waits for a tap of its own.
    if (!h || h->row < 0 || (opened_now_ && h->level == opened_now_)) return;
    const MenuRecordItem& item = (*levels_[h->level].items)[size_t(h->row)];
    // Releasing on a separator, a grey item or a sub-menu row leaves the menu open for another
    // stroke.
    if (!item.separator && !item.popup && !item.grey) end(item.id, MenuEnd::Stylus);
}

void Tracker::step(int direction) {
    Level& level = levels_.back();
    const MenuItems& items = *level.items;
    int count = int(items.size());
    int row = level.selected;
    for (int tries = 0; tries < count; ++tries) {
        // Wraps at both ends: with 3 items, down from 2 gives (2 + 1 + 3) % 3 = 0 and up from 0
        // gives 2. With no highlight, down starts at the first row and up at the last. At most
        // count tries are made, so a level of separators alone ends the loop unchanged.
        row = row < 0 ? (direction > 0 ? 0 : count - 1) : (row + direction + count) % count;
        if (selectable(items[size_t(row)])) {
            select(levels_.size() - 1, row);
            return;
        }
    }
}

void Tracker::open_selected() {
    const Level& level = levels_.back();
    if (level.selected < 0) return;
    const MenuRecordItem& item = (*level.items)[size_t(level.selected)];
    if (!item.popup || item.grey) return;
    // After the open the new level is the deepest, so next() highlights its first selectable row.
    if (open_level(item.items, level.selected)) next();
}

void Tracker::choose_selected() {
    const Level& level = levels_.back();
    if (level.selected < 0) return;
    const MenuRecordItem& item = (*level.items)[size_t(level.selected)];
    if (item.popup)
        open_selected();
    else if (!item.grey)
        end(item.id, MenuEnd::Keys);
}

void Tracker::close_deepest() {
    // With two levels this is close_below(0), which keeps the top one; with the top level alone
    // the key does nothing.
    if (levels_.size() > 1) close_below(levels_.size() - 2);
}

POINT screen_point(HWND window, LPARAM lparam) {
    RECT r{};
    GetWindowRect(window, &r);
    // The halves are signed, as a held stylus can be left of or above the window: 0xFFFB is -5,
    // not 65531.
    return POINT{r.left + short(LOWORD(lparam)), r.top + short(HIWORD(lparam))};
}

LRESULT Tracker::handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        // BeginPaint and EndPaint run even if no level matches, so the window's update region is
        // still validated.
        for (const Level& level : levels_)
            if (level.window == window && dc)
                paint_level(dc, font_, *level.items, level.layout, level.selected);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the paint covers every pixel
    case WM_LBUTTONDOWN:
        stylus_down(screen_point(window, lparam));
        return 0;
    case WM_MOUSEMOVE:
        stylus_move(screen_point(window, lparam));
        return 0;
    case WM_LBUTTONUP:
        stylus_up(screen_point(window, lparam));
        return 0;
    case WM_KEYDOWN:
        // The keys in the table are distinct, so at most one action runs; other keys are
        // swallowed.
        for (const KeyAction& k : kKeys)
            if (k.key == wparam) (this->*k.action)();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

TrackResult Tracker::run() {
    std::shared_ptr<ThreadQueue> queue;
    {
        WmLock wm;
        queue = own_queue(*wm);
    }
    while (!ended_) {
        MSG msg;
        // Takes messages for any window of the thread, so its other windows keep working while the
        // menu is open.
        if (peek(msg, nullptr, 0, 0, true)) {
            if (msg.message == WM_QUIT) {
                end(0, MenuEnd::Quit);
                // The peek above cleared the quit flag, so it is set again with the same exit
                // code.
                PostQuitMessage(int(msg.wParam)); // the thread's own loop still hears it
            } else {
                DispatchMessageW(&msg); // the menu's levels, and the thread's other windows
            }
            continue;
        }
        // Looked at only once the queue has nothing left to take.
        if (cehost::reset_requested()) {
            end(0, MenuEnd::Reset);
            break;
        }
        wait_for_queue(*queue, INFINITE);
    }
    return result_;
}

// The record's end, also when the thread is ended while its menu is open.
class RecordedEnd {
  public:
    explicit RecordedEnd(size_t number) : number_(number) {}
    ~RecordedEnd() { record_menu_end(number_, result.chosen, result.ended); }
    RecordedEnd(const RecordedEnd&) = delete;
    RecordedEnd& operator=(const RecordedEnd&) = delete;
    // This value is what gets recorded if the thread unwinds before track_menu stores the real
    // result.
    TrackResult result{0, MenuEnd::Quit};

  private:
    size_t number_;
};

} // namespace

TrackResult track_menu(cehost::MenuRecord record) {
    Tracker tracker(record);
    bool opened = tracker.open();
    // Declared after the tracker and so destroyed before it: the end is recorded first, then the
    // windows close. A menu that could not open is recorded too, with NoAnswer.
    RecordedEnd end(record_menu(record));
    end.result = opened ? tracker.run() : TrackResult{0, MenuEnd::NoAnswer};
    return end.result;
}

} // namespace gwes
