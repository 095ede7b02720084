// The items of a list box or of a combo box's list: texts with their item data, the selection,
// and the LB_/CB_ messages both answer alike.
#pragma once

#include <ce/types.h>

#include <optional>
#include <string>
#include <vector>

namespace gwes {

struct ListItem {
    std::u16string text;
    LPARAM data = 0;
};

struct ListModel {
    std::vector<ListItem> items;
    int selected = -1;
    int top = 0; // the first row shown
    bool sorted = false;

    // The index it went to, or -1 (LB_ERR / CB_ERR) for a bad index.
    int add(const std::u16string& text);
    int insert(int index, const std::u16string& text);
    // The count left, or -1.
    int remove(int index);
    // The first exact (case-insensitive) match after START (-1: from the start), wrapping.
    int find_exact(int start, const std::u16string& text) const;
    bool valid(int index) const { return index >= 0 && index < int(items.size()); }
};

// The list messages in their LB_ form; the combo box maps its CB_ ones onto them.
enum class ListOp {
    Add,
    Insert,
    Delete,
    Reset,
    Count,
    GetSel,
    SetSel,
    GetText,
    GetTextLen,
    GetData,
    SetData,
    FindExact
};
// A control's message for each operation, and the operation of a message.
struct ListMessage {
    UINT message;
    ListOp op;
};
template <size_t N> std::optional<ListOp> list_op_of(const ListMessage (&table)[N], UINT message) {
    for (const ListMessage& m : table)
        if (m.message == message) return m.op;
    return std::nullopt;
}
// Runs OP on MODEL; CHANGED tells whether the items or the selection changed.
LRESULT run_list_op(ListModel& model, ListOp op, WPARAM wparam, LPARAM lparam, bool& changed);

} // namespace gwes
