// TrackPopupMenuEx: what a person picks comes from the host's answer queue as a path of captions
// (chosen at once, the menu not drawn), or from the stylus and keys on the menu drawn on the
// screen (queued "open", or cesim view); with nothing queued a scenario's menu is dismissed.
// Every menu shown is recorded with its whole tree, and a dismissed one says why in the log.
#include "log_text.h"
#include "menu_answers.h"
#include "menu_object.h"
#include "menu_tracker.h"

#include <ce/errors.h>
#include <ce/menus.h>
#include <ce/sync.h>
#include <ce/window.h>
#include <ce/wstring.h>
#include <cehost/device.h>
#include <cehost/system.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace gwes;

namespace {

constexpr UINT kTrackFlags = TPM_LEFTALIGN | TPM_CENTERALIGN | TPM_RIGHTALIGN | TPM_TOPALIGN |
                             TPM_VCENTERALIGN | TPM_BOTTOMALIGN | TPM_HORIZONTAL | TPM_VERTICAL |
                             TPM_NONOTIFY | TPM_RETURNCMD;
constexpr UINT kDisabled = MF_GRAYED | MF_DISABLED;
constexpr int kMaxDepth = 16; // a menu nested deeper holds itself somewhere

// A caption as a person reads it, for the log: without its '&' marks ("&&" is one '&') and
// without the accelerator text after a tab.
std::u16string readable(const std::u16string& caption) {
    std::u16string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        char16_t c = caption[i];
        if (c == u'&' && ++i == caption.size()) break;
        c = caption[i];
        if (c == u'\t') break;
        out += c;
    }
    return out;
}

// What a caption or an answer is compared by: every '&' left out (so "&&" in a caption matches a
// plain '&' in the answer), and nothing from a tab on.
std::u16string compared(const std::u16string& text) {
    std::u16string out;
    for (char16_t c : text) {
        if (c == u'\t') break;
        if (c != u'&') out += c;
    }
    return out;
}

std::vector<std::u16string> split_path(const std::u16string& path) {
    std::vector<std::u16string> parts;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find(u'/', start);
        parts.push_back(compared(path.substr(start, slash == std::u16string::npos ? slash : slash - start)));
        if (slash == std::u16string::npos) return parts;
        start = slash + 1;
    }
}

// Under the menu lock: the enabled item of MENU whose caption is PART, or null.
const MenuItem* item_named(const Menu& menu, const std::u16string& part) {
    if (part.empty()) return nullptr;
    for (const MenuItem& item : menu.items) {
        if (item.flags & MF_SEPARATOR) continue;
        if (lstrcmpiW(compared(item.text).c_str(), part.c_str()) == 0)
            return (item.flags & kDisabled) ? nullptr : &item;
    }
    return nullptr;
}

// Under the menu lock: the id of the enabled command PATH names in MENU, through its pop-ups.
std::optional<UINT> chosen_id(const Menu& top, const std::u16string& path) {
    const Menu* menu = &top;
    std::vector<std::u16string> parts = split_path(path);
    for (size_t i = 0; i < parts.size(); ++i) {
        const MenuItem* item = item_named(*menu, parts[i]);
        if (!item) return std::nullopt;
        if (i + 1 == parts.size()) {
            if (item->popup) return std::nullopt; // a pop-up opens; it is not chosen
            return item->id;
        }
        if (!item->popup || !(menu = menus().find(item->popup))) return std::nullopt;
    }
    return std::nullopt;
}

// Under the menu lock: the tree of MENU's items as the record keeps it.
std::vector<cehost::MenuRecordItem> tree_of(const Menu& menu, int depth = 0) {
    std::vector<cehost::MenuRecordItem> out;
    for (const MenuItem& item : menu.items) {
        cehost::MenuRecordItem r;
        r.separator = (item.flags & MF_SEPARATOR) != 0;
        if (!r.separator) r.caption = item.text;
        r.checked = (item.flags & MF_CHECKED) != 0;
        r.grey = (item.flags & kDisabled) != 0;
        r.popup = item.popup != nullptr;
        r.id = r.popup || r.separator ? 0 : item.id;
        if (r.popup && depth < kMaxDepth)
            if (const Menu* sub = menus().find(item.popup)) r.items = tree_of(*sub, depth + 1);
        out.push_back(std::move(r));
    }
    return out;
}

std::string describe(const cehost::MenuRecord& menu) {
    std::string items;
    for (const cehost::MenuRecordItem& item : menu.items)
        items += (items.empty() ? "" : ", ") + utf8(readable(item.caption));
    char where[48];
    std::snprintf(where, sizeof where, " at (%d, %d)", menu.x, menu.y);
    return "gwes: pop-up menu [" + items + "]" + where;
}

} // namespace

CEAPI BOOL TrackPopupMenuEx(HMENU handle, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params) {
    if ((flags & ~kTrackFlags) || (params && params->cbSize != sizeof(TPMPARAMS))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    cehost::MenuRecord record;
    record.owner = owner;
    record.flags = flags;
    record.x = x;
    record.y = y;
    std::optional<UINT> chosen;
    std::string why;
    bool drawn = false;
    {
        std::lock_guard g(menus().lock());
        Menu* menu = menus().find(handle);
        if (!menu) return FALSE;
        record.items = tree_of(*menu);
        std::optional<MenuAnswer> answer;
        if (cehost::reset_requested()) {
            why = "the device is resetting"; // nobody sees a menu any more
            record.ended = cehost::MenuEnd::Reset;
        } else if ((answer = take_menu_answer()) && !answer->open) {
            record.path = answer->path;
            record.ended = cehost::MenuEnd::Answer;
            chosen = chosen_id(*menu, answer->path);
            if (!chosen) why = "the queued answer \"" + utf8(answer->path) + "\" names no enabled item of it";
        } else if (answer || unanswered_menus_stay_open()) {
            drawn = true;
        } else {
            why = "no queued answer";
            record.ended = cehost::MenuEnd::NoAnswer;
        }
    }
    if (drawn) {
        TrackResult result = track_menu(std::move(record));
        if (result.chosen) chosen = result.chosen;
    } else {
        record.chosen = chosen.value_or(0);
        if (!chosen) cehost::device().log(describe(record) + " dismissed: " + why);
        record_menu(std::move(record));
    }
    if (!chosen) return 0;
    if (flags & TPM_RETURNCMD) return BOOL(*chosen);
    return PostMessageW(owner, WM_COMMAND, WPARAM(LOWORD(*chosen)), 0);
}

CEAPI BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT*) {
    if (reserved != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}
