/*
 * Draws the Today heading and hosts the item windows stacked below it. TodayItems::reload turns
 * registry records into loaded libraries and windows, and today_message then drives them from the
 * inner worker's paint, timer, size and colour messages. The records are shared with the items:
 * each library gets its record's address, and the height found there decides the stacking.
 * Painting and layout take their scale from today_scale, so the first item starts where the
 * heading's box ends. Layout does nothing until reload has set the parent, and periodic queries
 * need start_today_refresh.
 */
#include "today_screen.h"

#include "layout.h"

#include <ce/gdi.h>
#include <ce/modules.h>
#include <ce/registry.h>
#include <ce/system.h>
#include <ce/wstring.h>
#include <cehost/device.h>

#include <algorithm>
#include <string>

namespace shell {
namespace {

constexpr LPCWSTR kItemsKey = u"SOFTWARE\\Microsoft\\Today\\Items";
constexpr LPCWSTR kTodayKey = u"Software\\Microsoft\\Today";
constexpr LPCWSTR kDpi = u"DPI";
constexpr const WCHAR* kHeading = u"Today";
constexpr LONG kHeadingMargin = 6;
constexpr LONG kHeadingHeight = 2 * kBarHeight; // the heading's box, items below it
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 2000;
constexpr int kTextColour = COLOR_WINDOWTEXT;
// The watermark: the window colour with an eighth of the highlight in it.
constexpr int kWatermarkBase = COLOR_WINDOW, kWatermarkTint = COLOR_HIGHLIGHT;

// For log lines: each UTF-16 unit from 0x80 up becomes one '?', so the result is plain ASCII. TEXT
// must be non-null and terminated.
std::string narrow(const WCHAR* text) {
    std::string out;
    for (; *text; ++text)
        out += *text < 0x80 ? char(*text) : '?';
    return out;
}

void log(const std::string& line) {
    cehost::device().log("shell: " + line);
}

// The fallback covers a missing value, one of another type and one too big for four bytes.
DWORD read_dword(HKEY key, LPCWSTR name, DWORD fallback) {
    DWORD value = 0, type = 0, size = sizeof value;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return fallback;
    return value;
}

// The record of sub-key NAME of the items' key; false without a "DLL".
bool read_record(HKEY items, const WCHAR* name, TodayItemRecord& record) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(items, name, 0, 0, &key) != ERROR_SUCCESS) return false;
    record = TodayItemRecord{};
    lstrcpynW(record.name, name, TODAY_ITEM_NAME_CHARS);
    // One character is held back from the size: the record was just zeroed, so a string stored
    // without its terminator still ends. A longer path fails the query and the item is dropped.
    DWORD type = 0, size = sizeof record.library - sizeof(WCHAR);
    bool has_library = RegQueryValueExW(key, u"DLL", nullptr, &type, reinterpret_cast<BYTE*>(record.library),
                                        &size) == ERROR_SUCCESS &&
                       type == REG_SZ && record.library[0];
    record.type = read_dword(key, u"Type", 0);
    record.order = read_dword(key, u"Order", 0);
    // An item without "Enabled" counts as switched on.
    record.enabled = read_dword(key, u"Enabled", 1) != 0;
    record.options = read_dword(key, u"Options", 0) != 0;
    record.flags = read_dword(key, u"Flags", 0);
    RegCloseKey(key);
    return has_library;
}

std::vector<std::unique_ptr<TodayItemRecord>> registered_items() {
    std::vector<std::unique_ptr<TodayItemRecord>> out;
    HKEY items = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kItemsKey, 0, 0, &items) != ERROR_SUCCESS) return out;
    WCHAR name[TODAY_ITEM_NAME_CHARS * 4];
    for (DWORD i = 0;; ++i) {
        // RegEnumKeyExW overwrites this with the length of the name it found, so the full capacity
        // is set again each round.
        DWORD chars = sizeof name / sizeof name[0];
        if (RegEnumKeyExW(items, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        auto record = std::make_unique<TodayItemRecord>();
        if (read_record(items, name, *record)) out.push_back(std::move(record));
    }
    RegCloseKey(items);
    // Stable, so items of equal order keep the registry's enumeration order; a missing "Order"
    // reads as 0 and sorts among the first.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a->order < b->order; });
    return out;
}

// Seven parts base to one part tint in each channel, rounded down: 255 with a tint of 0 gives 1785
// / 8 = 223. The sum is at most 255 * 8, so no channel spills into the next.
COLORREF mix(COLORREF base, COLORREF tint) {
    auto channel = [&](int shift) { return (((base >> shift) & 0xFF) * 7 + ((tint >> shift) & 0xFF)) / 8; };
    return RGB(channel(0), channel(8), channel(16));
}

void paint_watermark(const TodayWatermark& mark) {
    HBRUSH brush = CreateSolidBrush(mix(GetSysColor(kWatermarkBase), GetSysColor(kWatermarkTint)));
    if (!brush) return;
    FillRect(mark.dc, &mark.rect, brush);
    DeleteObject(brush);
}

void paint_heading(HDC dc, const RECT& client) {
    TodayScale scale = today_scale(dc);
    LOGFONTW face{};
    HFONT font = nullptr;
    // A scaled font is made only when the two densities differ; otherwise the text uses the font
    // already in the DC.
    if (scale.logical != scale.dpi && GetObjectW(GetStockObject(SYSTEM_FONT), sizeof face, &face)) {
        face.lfHeight = scale.of(face.lfHeight);
        font = CreateFontIndirectW(&face);
    }
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    RECT box{client.left + scale.of(kHeadingMargin), client.top + scale.of(kHeadingMargin), client.right,
             client.top + scale.of(kHeadingHeight)};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(kTextColour));
    DrawTextW(dc, kHeading, -1, &box, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // Selecting the old font back returns ours, which may be deleted only once it is out of the
    // DC.
    if (font) DeleteObject(SelectObject(dc, old));
}

// Works without a DC too: today_scale then assumes 96 logical pixels.
LONG heading_bottom(HWND window) {
    HDC dc = GetDC(window);
    TodayScale scale = today_scale(dc);
    if (dc) ReleaseDC(window, dc);
    return scale.of(kHeadingHeight);
}

} // namespace

TodayScale today_scale(HDC dc) {
    TodayScale scale;
    if (dc) scale.logical = GetDeviceCaps(dc, LOGPIXELSY);
    // Keeps the divisor in TodayScale::of from being zero, as dpi starts out equal to this.
    if (scale.logical <= 0) scale.logical = 96;
    scale.dpi = scale.logical;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kTodayKey, 0, 0, &key) == ERROR_SUCCESS) {
        // With 192 logical pixels and a "DPI" of 128, 24 units become 24 * 192 / 128 = 36 pixels.
        if (DWORD dpi = read_dword(key, kDpi, 0)) scale.dpi = LONG(dpi);
        RegCloseKey(key);
    }
    return scale;
}

bool workers_follow_desktop() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    // A failed version query is answered as for a newer shell.
    if (!GetVersionExW(&info)) return true;
    return info.dwMajorVersion > 4 || (info.dwMajorVersion == 4 && info.dwMinorVersion >= 21);
}

void TodayItems::unload() {
    for (auto& item : items_) {
        // The window goes before its library, whose code may still handle the messages of its
        // destruction. The records go last, since the items hold their addresses.
        if (item->window) DestroyWindow(item->window);
        if (item->module) FreeLibrary(item->module);
    }
    items_.clear();
}

void TodayItems::reload(HWND parent) {
    // Taken before unload empties the set, so that removing the last item still repaints the
    // screen.
    bool had_items = !items_.empty();
    unload();
    parent_ = parent;
    for (auto& record : registered_items()) {
        // A switched-off item is not loaded, so nothing holds its library.
        if (!record->enabled) continue;
        std::string name = narrow(record->name);
        record->module = LoadLibraryW(record->library);
        if (!record->module) {
            log("Today item " + name + ": " + narrow(record->library) + " does not load");
            continue;
        }
        // An ordinal is passed in place of the name pointer, as a value whose high word is zero.
        auto init = reinterpret_cast<TodayItemInit>(
            GetProcAddressW(record->module, reinterpret_cast<LPCWSTR>(UINT_PTR(TODAY_ORDINAL_INIT))));
        if (!init) {
            log("Today item " + name + ": " + narrow(record->library) + " has no ordinal 240");
            FreeLibrary(record->module);
            continue;
        }
        // The item may keep this pointer: the move below hands over ownership without moving the
        // record. An item that returns no window stays loaded and counted, but refresh and lay_out
        // pass it over.
        record->window = init(record.get(), parent);
        items_.push_back(std::move(record));
    }
    log("Today items loaded: " + std::to_string(items_.size()));
    refresh();
    // Needed even after refresh, which lays out only if some item answered 1.
    lay_out();
    // A Today screen with items, before or now, is painted anew; one without any stays as it is.
    if (had_items || !items_.empty()) InvalidateRect(parent_, nullptr, TRUE);
}

void TodayItems::refresh() {
    bool changed = false;
    for (auto& item : items_) {
        if (!item->window || !IsWindow(item->window)) continue;
        // The item receives its own record with the query, and only an answer of exactly 1 counts
        // as a change.
        if (SendMessageW(item->window, TODAY_QUERY_REFRESH, 0, reinterpret_cast<LPARAM>(item.get())) != 1)
            continue;
        changed = true;
        InvalidateRect(item->window, nullptr, TRUE);
    }
    // One layout after the loop is enough, and it covers unchanged items too, since a new height
    // shifts those below.
    if (changed) lay_out();
}

void TodayItems::lay_out() {
    if (!parent_) return;
    RECT client{};
    GetClientRect(parent_, &client);
    LONG top = heading_bottom(parent_);
    // With the heading ending at 48 and heights of 20 and 30, the tops are 48 and 68. An item
    // whose window is gone takes up no room.
    for (auto& item : items_) {
        if (!item->window || !IsWindow(item->window)) continue;
        SetWindowPos(item->window, nullptr, 0, top, client.right - client.left, LONG(item->height),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        top += LONG(item->height);
    }
}

bool today_message(TodayItems& items, HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                   LRESULT& result) {
    result = 0;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (dc) {
            RECT client{};
            GetClientRect(window, &client);
            paint_heading(dc, client);
        }
        EndPaint(window, &ps);
        return true;
    }
    case WM_TIMER:
        // Timers with another id are left to the default handling.
        if (wparam != kRefreshTimer) return false;
        items.refresh();
        return true;
    case WM_SIZE:
        items.lay_out();
        // Reported as not handled, so the default still sees the new size.
        return false;
    case TODAY_GET_COLOR:
        // Any query other than for the text colour gets the window colour, the same base the
        // watermark is mixed from.
        result = LRESULT(GetSysColor(wparam == TODAY_COLOR_TEXT ? kTextColour : kWatermarkBase));
        return true;
    case TODAY_DRAW_WATERMARK:
        // A null request is handled but answered with 0; 1 tells the item that its background was
        // drawn.
        if (!lparam) return true;
        paint_watermark(*reinterpret_cast<const TodayWatermark*>(lparam));
        result = 1;
        return true;
    }
    return false;
}

void start_today_refresh(HWND window) {
    // With no callback the timer arrives as WM_TIMER in today_message. Setting the same id on the
    // same window again restarts the timer and adds no second one.
    SetTimer(window, kRefreshTimer, kRefreshMs, nullptr);
}

} // namespace shell
