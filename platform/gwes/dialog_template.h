// RT_DIALOG templates read into a plain description: the DLGTEMPLATE form (windres's DIALOG)
// and the extended form (DIALOGEX), with their items.
#pragma once

#include <ce/dialog.h>

#include <optional>
#include <string>
#include <vector>

namespace gwes {

struct DialogItem {
    DWORD style = 0;
    DWORD ex_style = 0;
    short x = 0, y = 0, cx = 0, cy = 0; // dialog units
    WORD id = 0;
    std::u16string class_name; // an ordinal class (0x80 ...) is given by its name
    std::u16string text;
    WORD text_ordinal = 0;  // a resource id as the text (a static's icon); 0 when a string
    std::vector<BYTE> data; // creation data
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD ex_style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::u16string menu, class_name, title;
    WORD point_size = 0; // with DS_SETFONT
    std::u16string face;
    std::vector<DialogItem> items;
};

// The template at DATA (SIZE bytes, or unknown with 0); nothing when it is malformed.
std::optional<DialogTemplate> read_dialog_template(const void* data, size_t size);

} // namespace gwes
