/*
 * Turns a binary menu template into menus in the table. The header is checked first, then each
 * level is read item by item, recursing into a pop-up as soon as its own entry has been read. Each
 * new pop-up is linked to its parent before it is filled, so when reading fails at any depth,
 * destroying the top menu removes everything built so far.
 */
#include "menu_template.h"

#include <ce/errors.h>
#include <ce/sync.h>

namespace gwes {
namespace {

// The top level is depth 0, so pop-ups may nest 16 deep and the next one fails. This bounds the
// recursion, which the data drives.
constexpr int kMaxDepth = 16; // pop-ups nested deeper than any menu is taken as a broken template
constexpr UINT kTemplateFlags =
    MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK | MF_SEPARATOR;

class Reader {
  public:
    Reader(const BYTE* p, std::size_t size) : p_(p), size_(size) {}
    bool word(WORD& out) {
        // at_ never passes size_, so the subtraction cannot wrap; a single byte left over counts
        // as the end.
        if (size_ - at_ < 2) return false;
        // Low byte first: 0x34 0x12 reads as 0x1234.
        out = WORD(p_[at_] | p_[at_ + 1] << 8);
        at_ += 2;
        return true;
    }
    bool text(std::u16string& out) {
        for (WORD c; word(c);) {
            if (c == 0) return true;
            out += char16_t(c);
        }
        return false;
    }

  private:
    const BYTE* p_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The items of one level into MENU; pop-ups become menus of their own.
bool read_level(Reader& r, Menu& menu, int depth) {
    if (depth > kMaxDepth) return false;
    for (;;) {
        WORD flags, id = 0;
        if (!r.word(flags)) return false;
        bool popup = (flags & MF_POPUP) != 0;
        // A pop-up's entry has no id word; reading one would swallow the first character of its
        // text.
        if (!popup && !r.word(id)) return false;
        MenuItem item;
        item.flags = flags & kTemplateFlags;
        item.id = id;
        if (!r.text(item.text)) return false;
        // windres writes a separator as an item with no id and no text.
        if (!popup && id == 0 && item.text.empty()) item.flags |= MF_SEPARATOR;
        if (popup) {
            auto sub = std::make_unique<Menu>();
            sub->popup = true;
            // The reference outlives the move below because the table's unique_ptr keeps the same
            // object, even when the table's vector grows.
            Menu& filled = *sub;
            item.popup = menus().add(std::move(sub));
            menu.items.push_back(item);
            if (!read_level(r, filled, depth + 1)) return false;
        } else {
            menu.items.push_back(item);
        }
        // Tested only after a pop-up's items are read, since they stand between it and whatever
        // follows. A level without MF_END fails when the data runs out.
        if (flags & MF_END) return true;
    }
}

} // namespace

HMENU menu_from_template(const BYTE* data, std::size_t size) {
    Reader r(data, size);
    WORD version, header;
    if (!data || !r.word(version) || !r.word(header) || version != 0 || header != 0) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    HMENU handle = menus().add(std::make_unique<Menu>());
    // Held for the whole read so that the menu find returns stays valid while it is filled; the
    // nested add calls take it again.
    std::lock_guard g(menus().lock());
    if (!read_level(r, *menus().find(handle), 0)) {
        menus().destroy(handle);
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return handle;
}

} // namespace gwes
