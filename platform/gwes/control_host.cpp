// cesim's view of the dialogs and controls (cehost/controls.h).
#include "control_state.h"
#include "list_model.h"
#include "list_paint.h"
#include "scroll_bar.h"
#include "window_frame.h"

#include <cehost/controls.h>

namespace cehost {

// The lock is held until the rectangle is copied out, because the Window pointer belongs to the
// window manager's state.
std::optional<RECT> frame_button(HWND window, FrameButton button) {
    gwes::WmLock wm;
    const gwes::Window* w = wm->find(window);
    if (!w) return std::nullopt;
    gwes::FrameLayout f = gwes::frame_layout(*w);
    const RECT& r = button == FrameButton::Ok ? f.ok : button == FrameButton::Help ? f.help : f.close;
    // A rectangle without area means the frame has no such button, so a caller only gets one it
    // can hit.
    if (r.right <= r.left || r.bottom <= r.top) return std::nullopt;
    return r;
}

std::optional<ListContents> list_contents(HWND control) {
    HWND dropped = nullptr;
    HFONT font = nullptr;
    auto model = gwes::list_box_model(control, &font);
    // Recorded before the combo box lookup can fill the model too; afterwards the two kinds could
    // not be told apart.
    bool list_box = model.has_value();
    if (!model) model = gwes::combo_box_model(control, &dropped, &font);
    if (!model) return std::nullopt;
    ListContents c;
    for (const gwes::ListItem& item : model->items)
        c.items.push_back(item.text);
    c.selected = model->selected;
    c.dropped = dropped != nullptr;
    c.top = model->top;
    // An open combo box shows its rows in the dropped window, so the row height and rectangle are
    // measured there.
    HWND rows = dropped ? dropped : control;
    c.list = rows;
    c.row_height = gwes::list_row_height(rows, font);
    RECT client{};
    if (GetClientRect(rows, &client)) {
        POINT corner{0, 0};
        ClientToScreen(rows, &corner);
        // The client rectangle starts at (0, 0), so its right and bottom are the size: 100 by 60
        // at screen (20, 30) gives {20, 30, 120, 90}.
        c.drop_rows = RECT{corner.x, corner.y, corner.x + client.right, corner.y + client.bottom};
    }
    // For a closed combo box the rectangle just measured is the control itself, which shows no
    // rows.
    if (!dropped && !list_box) c.drop_rows.reset();
    return c;
}

std::optional<ScrollBarView> scroll_bar_view(HWND window, bool vertical) {
    gwes::WmLock wm;
    const gwes::Window* w = wm->find(window);
    if (!w || !(w->style & (vertical ? WS_VSCROLL : WS_HSCROLL))) return std::nullopt;
    gwes::FrameLayout f = gwes::frame_layout(*w);
    const gwes::ScrollBar& bar = w->scroll[vertical ? SB_VERT : SB_HORZ];
    gwes::ScrollParts p = gwes::scroll_parts(bar, vertical ? f.vscroll : f.hscroll, vertical);
    ScrollBarView v{
        p.back_arrow,  p.back_page, p.thumb, p.forward_page,         p.forward_arrow, bar.min, bar.max,
        int(bar.page), bar.pos,     0,       gwes::scroll_limit(bar)};
    LONG track =
        vertical ? p.forward_arrow.top - p.back_arrow.bottom : p.forward_arrow.left - p.back_arrow.right;
    LONG thumb = vertical ? p.thumb.bottom - p.thumb.top : p.thumb.right - p.thumb.left;
    // How far the thumb can move: with 100 pixels between the arrows and a thumb of 20, travel is
    // 80. Without a thumb it is 0.
    v.travel = thumb > 0 ? track - thumb : 0;
    return v;
}

std::optional<UINT> button_check(HWND control) {
    return gwes::button_check_of(control);
}

} // namespace cehost
