// The configurations page's controls: which sub-page holds each, its kind and typed-text limit,
// the labels and the option check boxes. One table per fact; the page looks everything up here.
#pragma once

#include <config/configuration.h>

#include <ce/types.h>

// The page's own controls and those of its sub-pages (ids of the dialog library's templates).
enum LXConfigurationsControl : int {
    LX_ID_CHOOSER = 2101,
    LX_ID_SAVE_AS = 2102,
    LX_ID_DELETE = 2103,
    LX_ID_ORIENTATION = 2248,
    LX_ID_WIDTH = 2114,
    LX_ID_HEIGHT = 2116,
    LX_ID_ZOOM = 2203,
    LX_ID_LOGICAL_PIXELS = 2249,
    LX_ID_DARKEN = 2233,
    LX_ID_PHYSICAL_MODE = 2251,
    LX_ID_SHOW_CURSOR = 2202,
    LX_ID_TOUCH_PAD = 2260,
    LX_ID_TOUCH_PAD_SPEED = 2264,
    LX_ID_EXT_DEVICE = 4106,
    LX_ID_EXT_OUTPUT = 4102,
    LX_ID_EXT_MODE = 4104,
    LX_ID_EXT_ORIENTATION = 2257,
    LX_ID_EXT_ZOOM = 2229,
    LX_ID_EXT_DARKEN = 2228,
    LX_ID_PRESERVE = 2125,
    LX_ID_SHOW_CONTROL = 2216,
    LX_ID_ARROW_KEYS = 2122,
    LX_ID_NO_STYLUS_PAN = 2124,
    LX_ID_KEEP_ON_ROTATE = 2270,
    LX_ID_SCROLL_BAR_ZOOM = 2234,
    LX_ID_TODAY_ZOOM_LABEL = 2273,
    LX_ID_TODAY_ZOOM = 2274,
};

// The prompt of save as, in the dialog library.
inline constexpr UINT LX_NAME_PROMPT_TEMPLATE = 11000;
inline constexpr int LX_NAME_PROMPT_EDIT = 16100, LX_NAME_PROMPT_TEXT = 16102;

// The sub-pages, in their tab order.
enum LXSubPage {
    LX_SUB_DISPLAY,
    LX_SUB_CURSOR,
    LX_SUB_EXT_DEVICE,
    LX_SUB_EXT_VIEW,
    LX_SUB_OPTIONS,
    LX_SUB_PAGES
};
inline constexpr int LX_ON_PAGE = -1; // a control of the page itself

struct LXSubPageEntry {
    UINT Template, Caption;
};
inline constexpr LXSubPageEntry LX_SUB_PAGE_TABLE[LX_SUB_PAGES] = {
    {214, 41007}, {216, 41100}, {218, 45056}, {220, 45073}, {212, 65296}};

enum class LXControlKind { List, EditableCombo, CheckBox, Trackbar, Button };

struct LXControlEntry {
    int Id;
    int SubPage; // LXSubPage or LX_ON_PAGE
    LXControlKind Kind;
    int Limit; // typed characters, 0 for none
};
inline constexpr LXControlEntry LX_CONTROL_TABLE[] = {
    {LX_ID_CHOOSER, LX_ON_PAGE, LXControlKind::List, 0},
    {LX_ID_SAVE_AS, LX_ON_PAGE, LXControlKind::Button, 0},
    {LX_ID_DELETE, LX_ON_PAGE, LXControlKind::Button, 0},
    {LX_ID_ORIENTATION, LX_SUB_DISPLAY, LXControlKind::List, 0},
    {LX_ID_WIDTH, LX_SUB_DISPLAY, LXControlKind::EditableCombo, 4},
    {LX_ID_HEIGHT, LX_SUB_DISPLAY, LXControlKind::EditableCombo, 4},
    {LX_ID_ZOOM, LX_SUB_DISPLAY, LXControlKind::EditableCombo, 3},
    {LX_ID_LOGICAL_PIXELS, LX_SUB_DISPLAY, LXControlKind::List, 3},
    {LX_ID_DARKEN, LX_SUB_DISPLAY, LXControlKind::EditableCombo, 3},
    {LX_ID_PHYSICAL_MODE, LX_SUB_DISPLAY, LXControlKind::List, 0},
    {LX_ID_SHOW_CURSOR, LX_SUB_CURSOR, LXControlKind::CheckBox, 0},
    {LX_ID_TOUCH_PAD, LX_SUB_CURSOR, LXControlKind::CheckBox, 0},
    {LX_ID_TOUCH_PAD_SPEED, LX_SUB_CURSOR, LXControlKind::Trackbar, 0},
    {LX_ID_EXT_DEVICE, LX_SUB_EXT_DEVICE, LXControlKind::List, 0},
    {LX_ID_EXT_OUTPUT, LX_SUB_EXT_DEVICE, LXControlKind::List, 0},
    {LX_ID_EXT_MODE, LX_SUB_EXT_DEVICE, LXControlKind::List, 0},
    {LX_ID_EXT_ORIENTATION, LX_SUB_EXT_VIEW, LXControlKind::List, 0},
    {LX_ID_EXT_ZOOM, LX_SUB_EXT_VIEW, LXControlKind::EditableCombo, 3},
    {LX_ID_EXT_DARKEN, LX_SUB_EXT_VIEW, LXControlKind::EditableCombo, 3},
    {LX_ID_PRESERVE, LX_SUB_OPTIONS, LXControlKind::CheckBox, 0},
    {LX_ID_SHOW_CONTROL, LX_SUB_OPTIONS, LXControlKind::CheckBox, 0},
    {LX_ID_ARROW_KEYS, LX_SUB_OPTIONS, LXControlKind::CheckBox, 0},
    {LX_ID_NO_STYLUS_PAN, LX_SUB_OPTIONS, LXControlKind::CheckBox, 0},
    {LX_ID_KEEP_ON_ROTATE, LX_SUB_OPTIONS, LXControlKind::CheckBox, 0},
    // Two although its list reaches 300%: deliberate.
    {LX_ID_SCROLL_BAR_ZOOM, LX_SUB_OPTIONS, LXControlKind::EditableCombo, 2},
    {LX_ID_TODAY_ZOOM, LX_SUB_OPTIONS, LXControlKind::EditableCombo, 3},
};

// Labels: a static's id on its sub-page and its string.
struct LXLabelEntry {
    int SubPage, Id;
    UINT String;
};
inline constexpr LXLabelEntry LX_LABEL_TABLE[] = {
    {LX_ON_PAGE, 2100, 40992},
    {LX_SUB_DISPLAY, 2104, 41008},
    {LX_SUB_DISPLAY, 2113, 41024},
    {LX_SUB_DISPLAY, 2115, 41025},
    {LX_SUB_DISPLAY, 4105, 41040},
    {LX_SUB_DISPLAY, 2117, 41052},
    {LX_SUB_DISPLAY, 2232, 41056},
    {LX_SUB_DISPLAY, 2252, 41026},
    {LX_SUB_CURSOR, 2265, 41103},
    {LX_SUB_CURSOR, 2271, 41104},
    {LX_SUB_CURSOR, 2272, 41105},
    {LX_SUB_EXT_DEVICE, 4107, 45062},
    {LX_SUB_EXT_DEVICE, 4101, 45063},
    {LX_SUB_EXT_DEVICE, 4103, 45064},
    {LX_SUB_EXT_VIEW, 2104, 41008},
    {LX_SUB_EXT_VIEW, 4105, 41040},
    {LX_SUB_EXT_VIEW, 2232, 41056},
    {LX_SUB_OPTIONS, 2235, 41076},
    {LX_SUB_OPTIONS, LX_ID_TODAY_ZOOM_LABEL, 41078},
};

// The option check boxes: the bit each shows, ticked when it is set (or, INVERTED, clear), and its
// caption.
struct LXOptionBoxEntry {
    int Id;
    DWORD Bit;
    bool Inverted;
    UINT Caption;
};
inline constexpr LXOptionBoxEntry LX_OPTION_BOX_TABLE[] = {
    {LX_ID_SHOW_CURSOR, LX_OPTION_SHOWCURSOR, false, 41101},
    {LX_ID_TOUCH_PAD, LX_OPTION_TOUCHPAD, false, 41102},
    {LX_ID_PRESERVE, LX_OPTION_PRESERVEONSOFTRESET, false, 41075},
    {LX_ID_SHOW_CONTROL, LX_OPTION_HIDECONTROL, true, 41072},
    {LX_ID_ARROW_KEYS, LX_OPTION_ARROWKEYSPAN, false, 41073},
    {LX_ID_NO_STYLUS_PAN, LX_OPTION_NOSTYLUSPAN, false, 41074},
    {LX_ID_KEEP_ON_ROTATE, LX_OPTION_KEEPRESOLUTIONONROTATE, true, 41077},
};

// The input panel comes up for these fields when they take the focus.
inline constexpr int LX_TYPED_ON_INPUT_PANEL[] = {LX_ID_WIDTH, LX_ID_HEIGHT, LX_ID_ZOOM, LX_ID_EXT_ZOOM};

// Private notification codes the page posts to itself as commands of an editable combo.
inline constexpr WORD LX_NOTIFY_FOCUSED = 0x8814;
inline constexpr WORD LX_NOTIFY_COMMIT = 0x8815;

const LXControlEntry* LXFindControl(int id);
