// What the dialog manager keeps for each dialog besides its window: its font and base units, and
// how it ended.
#pragma once

#include <ce/dialog.h>

#include <optional>

namespace gwes {

struct DialogState {
    HFONT font = nullptr;
    bool own_font = false; // made from the template's DS_SETFONT, deleted with the dialog
    LONG base_x = 0, base_y = 0;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    WORD default_id = IDOK_DEFAULT;
    HWND focus = nullptr; // the control that had the focus when the dialog lost it
    static constexpr WORD IDOK_DEFAULT = 1;
};

// The state of DIALOG (nothing for a window that is not a dialog).
std::optional<DialogState> dialog_state(HWND dialog);
void set_dialog_state(HWND dialog, const DialogState& state);
void forget_dialog(HWND dialog);

// The system classes GWES brings (the dialog class and the controls), for a new boot's manager.
struct WindowManager;
void add_system_classes(WindowManager& wm);

// The dialog window class's name.
constexpr const char16_t kDialogClass[] = u"Dialog";

} // namespace gwes
