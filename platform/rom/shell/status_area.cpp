/*
 * Keeps the list of notification icons and works out where they stand in the bar. Window and id
 * together are an icon's key. Positions are computed from the list's order at each call, so an
 * index from the geometry methods fits the list only until it next changes.
 */
#include "status_area.h"

#include <algorithm>

namespace shell {
namespace {

void take_fields(StatusArea::Icon& icon, const NOTIFYICONDATAW& data) {
    if (data.uFlags & NIF_MESSAGE) icon.callback = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON) icon.icon = data.hIcon;
    if (data.uFlags & NIF_TIP) {
        // The tip may fill its array with no terminator, so the search stops at the array's end.
        const WCHAR* end = std::find(data.szTip, data.szTip + std::size(data.szTip), u'\0');
        icon.tip.assign(data.szTip, end);
    }
}

} // namespace

bool StatusArea::apply(DWORD message, const NOTIFYICONDATAW& data) {
    auto it = std::find_if(icons_.begin(), icons_.end(),
                           [&](const Icon& i) { return i.window == data.hWnd && i.id == data.uID; });
    switch (message) {
    case NIM_ADD: {
        if (it != icons_.end() || !data.hWnd) return false;
        Icon icon;
        icon.window = data.hWnd;
        icon.id = data.uID;
        take_fields(icon, data);
        icons_.push_back(std::move(icon));
        return true;
    }
    case NIM_MODIFY:
        if (it == icons_.end()) return false;
        take_fields(*it, data);
        return true;
    case NIM_DELETE:
        if (it == icons_.end()) return false;
        icons_.erase(it);
        return true;
    }
    return false;
}

std::vector<RECT> StatusArea::places(LONG right, LONG top, LONG bottom) const {
    std::vector<RECT> out;
    // In a bar from 0 to 26 the icon's top is (26 - 16) / 2 = 5; with the right end at 200 the
    // lefts are 182, 164 and so on.
    LONG y = top + (bottom - top - kIconSize) / 2;
    LONG x = right;
    for (size_t i = 0; i < icons_.size(); ++i) {
        x -= kIconSize + kIconGap;
        out.push_back(RECT{x, y, x + kIconSize, y + kIconSize});
    }
    return out;
}

std::optional<size_t> StatusArea::hit(LONG right, LONG top, LONG bottom, LONG x, LONG y) const {
    std::vector<RECT> boxes = places(right, top, bottom);
    // Right and bottom edges are outside, and the gaps hit nothing.
    for (size_t i = 0; i < boxes.size(); ++i)
        if (x >= boxes[i].left && x < boxes[i].right && y >= boxes[i].top && y < boxes[i].bottom) return i;
    return std::nullopt;
}

void StatusArea::drop_gone() {
    std::erase_if(icons_, [](const Icon& i) { return !IsWindow(i.window); });
}

} // namespace shell
