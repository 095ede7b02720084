/*
 * Keeps the items of a list in order and carries out list messages on them. run_list_op decodes
 * the message parameters, calls the model's methods or touches its fields, and reports through
 * CHANGED whether the owner has something to redraw. Inserting and removing shift the selected
 * index so that it stays on the same item. Failures come back as -1.
 */
#include "list_model.h"

#include <ce/wstring.h>

#include <algorithm>

namespace gwes {
namespace {

constexpr LRESULT kError = -1;

} // namespace

int ListModel::add(const std::u16string& text) {
    int at = int(items.size());
    if (sorted)
        for (int i = 0; i < int(items.size()); ++i)
            if (ce_wcsicmp(text.c_str(), items[size_t(i)].text.c_str()) < 0) {
                // The new text goes before the first greater one, so equal texts keep their order
                // of arrival: "b" added to "a", "b", "c" goes to index 2. This relies on the items
                // being in order already.
                at = i;
                break;
            }
    return insert(at, text);
}

int ListModel::insert(int index, const std::u16string& text) {
    if (index == -1) index = int(items.size());
    if (index < 0 || index > int(items.size())) return -1;
    items.insert(items.begin() + index, ListItem{text, 0});
    // An item put at or before the selected one pushes it down: with 2 selected, an insert at 2
    // makes it 3. No selection, -1, is below any valid index and stays.
    if (selected >= index) ++selected;
    return index;
}

int ListModel::remove(int index) {
    if (!valid(index)) return -1;
    items.erase(items.begin() + index);
    if (selected == index)
        selected = -1;
    else if (selected > index)
        --selected;
    // If the first row shown no longer exists, the view goes back to the start, as painting from
    // there would show no rows.
    if (top >= int(items.size())) top = 0;
    return int(items.size());
}

int ListModel::find_exact(int start, const std::u16string& text) const {
    int n = int(items.size());
    if (n == 0) return -1;
    // The search starts after START and comes to START itself last: with 3 items and START 1 the
    // order is 2, 0, 1.
    int from = start < 0 || start >= n ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (from + k) % n;
        if (ce_wcsicmp(items[size_t(i)].text.c_str(), text.c_str()) == 0) return i;
    }
    return -1;
}

LRESULT run_list_op(ListModel& m, ListOp op, WPARAM wparam, LPARAM lparam, bool& changed) {
    changed = false;
    auto text_arg = [&] {
        return lparam ? std::u16string(reinterpret_cast<LPCWSTR>(lparam)) : std::u16string();
    };
    int index = int(wparam);
    switch (op) {
    case ListOp::Add:
        changed = true;
        return m.add(text_arg());
    case ListOp::Insert: {
        int at = m.insert(index, text_arg());
        changed = at >= 0;
        return at;
    }
    case ListOp::Delete: {
        int left = m.remove(index);
        changed = left >= 0;
        return left;
    }
    case ListOp::Reset:
        // Everything is cleared except the sort setting.
        m = ListModel{{}, -1, 0, m.sorted};
        changed = true;
        return 0;
    case ListOp::Count:
        return LRESULT(m.items.size());
    case ListOp::GetSel:
        return m.selected;
    case ListOp::SetSel: {
        // An index of -1 clears the selection; so does any other invalid one. Both return -1.
        int next = m.valid(index) ? index : -1;
        changed = next != m.selected;
        m.selected = next;
        return next == -1 && index != -1 ? kError : next;
    }
    case ListOp::GetText:
        if (!m.valid(index) || !lparam) return kError;
        {
            const std::u16string& text = m.items[size_t(index)].text;
            LPWSTR out = reinterpret_cast<LPWSTR>(lparam);
            // The caller's buffer must hold the text and its terminator: "abc" needs four
            // characters, though the length returned here and by GetTextLen is 3.
            std::copy(text.begin(), text.end(), out);
            out[text.size()] = 0;
        }
        return LRESULT(m.items[size_t(index)].text.size());
    case ListOp::GetTextLen:
        return m.valid(index) ? LRESULT(m.items[size_t(index)].text.size()) : kError;
    case ListOp::GetData:
        return m.valid(index) ? m.items[size_t(index)].data : kError;
    case ListOp::SetData:
        if (!m.valid(index)) return kError;
        // CHANGED stays false, as item data is not drawn.
        m.items[size_t(index)].data = lparam;
        return 0;
    case ListOp::FindExact:
        return m.find_exact(index, text_arg());
    }
    return kError;
}

} // namespace gwes
