// Filling the configurations page's lists and loading a record into its controls.
#include "applet/configuration_names.h"
#include "applet/configurations_state.h"
#include "applet/working_record.h"

#include <config/running.h>
#include <config/validation.h>
#include <config/registry_places.h>
#include <config/store.h>
#include <devices/catalogue.h>
#include <devices/video_modes.h>
#include <ui/value_tables.h>
#include <util/dialog_helpers.h>
#include <util/registry_helpers.h>

#include <ce/controls.h>
#include <ce/trackbar.h>
#include <ce/wstring.h>

#include <vector>

namespace {

// Fills the page's lists and writes a configuration record into its controls. LXFillChooser and
// LXFillFixedLists must have run before the first LXLoadRecord, since loading mostly selects among
// items already there. LXLoadRecord copies the record into the page's shared state, then loads
// display, options, external display and chooser entry from that copy. Lists that depend on
// another choice are refilled on the way: sizes after the orientation, external outputs after the
// device, external modes after the output. Items carry their value, or an index into a mode array
// the page owns, as item data.
constexpr int kTextChars = 1024;

// The data goes to the index CB_ADDSTRING returns, so it lands on the right item wherever the
// combo placed it. A negative index means the item was not added, and no data is set.
void add_item(int id, LPCWSTR text, LPARAM data) {
    auto index = LXSendControl(id, CB_ADDSTRING, 0, LPARAM(text));
    if (index >= 0) LXSendControl(id, CB_SETITEMDATA, WPARAM(index), data);
}

// The number serves as both text and item data. Sixteen characters are enough for the formats
// used: the longest int takes 11, plus a percent sign and the terminator.
void add_number(int id, LPCWSTR format, int value) {
    WCHAR text[16];
    wsprintfW(text, format, value);
    add_item(id, text, value);
}

void add_values(int id, const LXValueEntry* table) {
    // A StringId of 0 ends the table.
    for (const LXValueEntry* e = table; e->StringId; ++e)
        AddStringFromResource(LXHolderOf(id), id, LXPage().StringLibrary, e->StringId, e->Value);
}

void add_orientations(int id, DWORD display) {
    for (const LXValueEntry* e = LX_ORIENTATION_VALUES; e->StringId; ++e) {
        WCHAR text[kTextChars] = {};
        // The last element is left out of the length passed, so the zero it was initialised with
        // stays as terminator.
        LXGetOrientationDesription(display, e->Value, text, kTextChars - 1);
        add_item(id, text, e->Value);
    }
}

void enable(int id, bool on) {
    EnableWindow(LXControl(id), on);
}

// Selects the item of data VALUE, else writes VALUE as FORMAT with nothing selected.
void select_or_write(int id, LONG value, LPCWSTR format) {
    // For example, a scroll bar zoom of 110 is not among that list's steps of 25, so "110%" is
    // written into the field instead.
    if (SelectComboItem(LXHolderOf(id), id, nullptr, value)) return;
    WCHAR text[16];
    wsprintfW(text, format, int(value));
    LXSetControlText(id, text);
}

// Physical modes are selected by this text, so a list and the search in it must use the same
// PARTS: 1 for the internal modes, 7 for the external ones.
std::u16string mode_text(const LXVideoMode& mode, DWORD parts) {
    WCHAR text[kTextChars] = {};
    LXGetVideoModeDescription(&mode, parts, text, kTextChars);
    return text;
}

// Reads the chooser's texts in list order, so that a position in the result is also the item's
// index in the combo.
std::vector<std::u16string> chooser_entries() {
    std::vector<std::u16string> entries;
    int count = int(LXSendControl(LX_ID_CHOOSER, CB_GETCOUNT));
    for (int i = 0; i < count; ++i) {
        WCHAR text[kTextChars] = {};
        // The length excludes the terminator, so at most 1023 characters are copied. A longer
        // entry is still added, as an empty string, to keep the later indices in step.
        if (LXSendControl(LX_ID_CHOOSER, CB_GETLBTEXTLEN, WPARAM(i)) < kTextChars)
            LXSendControl(LX_ID_CHOOSER, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        entries.push_back(text);
    }
    return entries;
}

// Gathers what LXFindShownEntry needs to pick the chooser entry for the working configuration,
// which must therefore be set beforehand. Saved records are read through the callback, by name.
void show_name() {
    LXChooserState chooser;
    chooser.entries = chooser_entries();
    WCHAR applied[129] = {}; // 258 bytes
    // The size passed is 256 of the 258 bytes, so the last character stays zero. Without a stored
    // value the name stays empty.
    RegGetValue(HKEY_CURRENT_USER, LX_KEY_DISPLAY, LX_VALUE_CURRENT_CONFIGURATION_NAME, nullptr, applied,
                sizeof applied - sizeof(WCHAR));
    chooser.last_applied = applied;
    LXGetDisableConfiguration(LX_DISPLAY_GWES, &chooser.disable);
    LXGetDefaultConfiguration(LX_DISPLAY_GWES, &chooser.defaults);
    LXGetCurrentConfiguration(LX_DISPLAY_GWES, &chooser.current);
    int entry = LXFindShownEntry(LXPage().WorkingConfiguration, chooser,
                                 [](const std::u16string& name, LXConfiguration& record) {
                                     return LXReadConfiguration(LX_DISPLAY_GWES, name.c_str(), &record) != 0;
                                 });
    LXSendControl(LX_ID_CHOOSER, CB_SETCURSEL, WPARAM(entry));
}

void load_display(const LXConfiguration& c) {
    LXConfigurationsPage& page = LXPage();
    SelectComboItem(LXHolderOf(LX_ID_ORIENTATION), LX_ID_ORIENTATION, nullptr, LPARAM(c.Orientation));
    // The size lists depend on the orientation, so they are rebuilt for this record's before its
    // width and height are written.
    LXFillSizeLists(c.Orientation);
    WCHAR text[16];
    wsprintfW(text, u"%d", int(c.Width));
    LXSetControlText(LX_ID_WIDTH, text);
    wsprintfW(text, u"%d", int(c.Height));
    LXSetControlText(LX_ID_HEIGHT, text);
    select_or_write(LX_ID_ZOOM, c.ZoomX, u"%d%%");
    SelectComboItem(LXHolderOf(LX_ID_LOGICAL_PIXELS), LX_ID_LOGICAL_PIXELS, nullptr,
                    LPARAM(c.LogicalPixelsX));
    select_or_write(LX_ID_DARKEN, LONG(c.Darken), u"%d%%");
    std::u16string mode = mode_text(c.PhysicalMode, 1);
    // A mode whose text is not in the list falls back to the default index reported when the list
    // was filled.
    if (!SelectComboItem(LXHolderOf(LX_ID_PHYSICAL_MODE), LX_ID_PHYSICAL_MODE, mode.c_str(), 0))
        LXSendControl(LX_ID_PHYSICAL_MODE, CB_SETCURSEL, WPARAM(page.DefaultModeIndex));
}

void load_options(const LXConfiguration& c) {
    for (const LXOptionBoxEntry& box : LX_OPTION_BOX_TABLE) {
        bool set = (c.Options & box.Bit) != 0;
        // With Inverted the tick is the opposite of the bit: LX_OPTION_HIDECONTROL set gives true
        // != true, so "show control" is unticked.
        CheckDlgButton(LXHolderOf(box.Id), box.Id, set != box.Inverted ? BST_CHECKED : BST_UNCHECKED);
    }
    LXSendControl(LX_ID_TOUCH_PAD_SPEED, TBM_SETPOS, TRUE, LPARAM(c.TouchPadSpeed));
    select_or_write(LX_ID_SCROLL_BAR_ZOOM, LONG(c.ScrollBarZoom), u"%d%%");
    select_or_write(LX_ID_TODAY_ZOOM, LONG(c.TodayScreenZoom), u"%d%%");
}

// Works down the chain device, output, mode, refilling each list from the choice above it. With
// device 0 there are no outputs, hence no modes and no mode selected, and the external view
// controls end up disabled.
void load_external(const LXConfiguration& c) {
    SelectComboItem(LXHolderOf(LX_ID_EXT_DEVICE), LX_ID_EXT_DEVICE, nullptr, LPARAM(c.ExtDisplayDevice));
    // The selection is read back rather than taken from the record, so the outputs listed belong
    // to the device the list shows. No selection counts as 0.
    DWORD device = DWORD(LXSelectedData(LX_ID_EXT_DEVICE, 0));
    LXFillExternalOutputs(device);
    SelectComboItem(LXHolderOf(LX_ID_EXT_OUTPUT), LX_ID_EXT_OUTPUT, nullptr,
                    LPARAM(c.ExtPhysicalMode.OutputType));
    LXFillExternalModes(device, DWORD(LXSelectedData(LX_ID_EXT_OUTPUT, 0)));
    std::u16string mode = mode_text(c.ExtPhysicalMode, 7);
    SelectComboItem(LXHolderOf(LX_ID_EXT_MODE), LX_ID_EXT_MODE, mode.c_str(), 0);
    SelectComboItem(LXHolderOf(LX_ID_EXT_ORIENTATION), LX_ID_EXT_ORIENTATION, nullptr,
                    LPARAM(c.ExtOrientation));
    // A stored zoom of 0 is shown as 100%.
    select_or_write(LX_ID_EXT_ZOOM, c.ExtZoomX ? c.ExtZoomX : 100, u"%d%%");
    select_or_write(LX_ID_EXT_DARKEN, LONG(c.ExtDarken), u"%d%%");
    // Comes last because it depends on whether a mode was selected above.
    LXEnableExternalView();
}

// Turning redraw back on does not repaint what was changed meanwhile, so the page and its existing
// sub-pages are invalidated explicitly.
void set_redraw(bool on) {
    LXConfigurationsPage& page = LXPage();
    SendMessageW(page.Page, WM_SETREDRAW, on, 0);
    if (!on) return;
    InvalidateRect(page.Page, nullptr, TRUE);
    for (HWND sub : page.SubPages)
        if (sub) InvalidateRect(sub, nullptr, TRUE);
}

} // namespace

// Rebuilds the chooser, fixed entries first and then the saved configurations from the registry.
// Resetting drops the selection, which show_name sets again when a record is loaded.
void LXFillChooser() {
    HMODULE strings = LXPage().StringLibrary;
    HWND page = LXPage().Page;
    LXSendControl(LX_ID_CHOOSER, CB_RESETCONTENT);
    // LX_FIXED_ENTRIES must not exceed the number of strings here, as it bounds the loop that
    // indexes them.
    const UINT fixed[] = {40993, 40994, 40995};
    for (int i = 0; i < LX_FIXED_ENTRIES; ++i)
        AddStringFromResource(page, LX_ID_CHOOSER, strings, fixed[i], i);
    LoadComboFromRegValues(page, LX_ID_CHOOSER, HKEY_CURRENT_USER, LX_KEY_CONFIGURATIONS, TRUE,
                           LX_FIXED_ENTRIES);
}

// Meant to run once per set-up: the lists are not reset first, so a second call would add every
// item again.
void LXFillFixedLists() {
    LXConfigurationsPage& page = LXPage();
    add_orientations(LX_ID_ORIENTATION, LX_DISPLAY_INTERNAL);
    add_orientations(LX_ID_EXT_ORIENTATION, 2);
    for (int id : {LX_ID_ZOOM, LX_ID_EXT_ZOOM})
        add_values(id, LX_ZOOM_VALUES);
    // The Today screen's list starts at the second entry of the shared zoom table.
    add_values(LX_ID_TODAY_ZOOM, LX_ZOOM_VALUES + 1);
    for (int id : {LX_ID_DARKEN, LX_ID_EXT_DARKEN})
        add_values(id, LX_DARKEN_VALUES);
    for (int percent = 50; percent <= 300; percent += 25)
        add_number(LX_ID_SCROLL_BAR_ZOOM, u"%d%%", percent);

    LXLogicalPixels* pixels = nullptr;
    DWORD default_pixels = 0;
    DWORD pixel_count = LXGetSupportedLogicalPixels(LX_DISPLAY_INTERNAL, &pixels, &default_pixels);
    // Takes ownership at once, so the array is released on leaving the function. The items keep
    // only the numbers.
    std::unique_ptr<LXLogicalPixels[], LXLocalFree> owned_pixels(pixels);
    for (DWORD i = 0; pixels && i < pixel_count; ++i)
        add_number(LX_ID_LOGICAL_PIXELS, u"%d", int(pixels[i].X));
    // A list with a single value offers no choice and is disabled.
    enable(LX_ID_LOGICAL_PIXELS, pixel_count > 1);

    LXVideoMode* modes = nullptr;
    page.PhysicalModeCount =
        LXGetSupportedPhysicalModes(LX_DISPLAY_INTERNAL, LX_OUTPUT_INTERNAL, &modes, &page.DefaultModeIndex);
    // The page keeps this array because the items below hold indices into it. A null array forces
    // the count to 0, so nothing indexes it.
    page.PhysicalModes.reset(modes);
    if (!modes) page.PhysicalModeCount = 0;
    for (DWORD i = 0; i < page.PhysicalModeCount; ++i)
        add_item(LX_ID_PHYSICAL_MODE, mode_text(modes[i], 1).c_str(), LPARAM(i));
    enable(LX_ID_PHYSICAL_MODE, page.PhysicalModeCount > 1);

    // Item data 0 stands for no external device, and LXFillExternalOutputs then lists nothing.
    AddStringFromResource(LXHolderOf(LX_ID_EXT_DEVICE), LX_ID_EXT_DEVICE, page.StringLibrary, 45057, 0);
    LXDeviceInfo* devices = nullptr;
    DWORD device_count = LXGetInstalledDisplayDevices(&devices);
    std::unique_ptr<LXDeviceInfo[], LXLocalFree> owned_devices(devices);
    for (DWORD i = 1; devices && i < device_count; ++i) // the first is the internal display
        add_item(LX_ID_EXT_DEVICE, devices[i].DeviceName, LPARAM(devices[i].DeviceType));

    LXSendControl(LX_ID_TOUCH_PAD_SPEED, TBM_SETRANGE, TRUE, MAKELONG(0, 10));
}

// Rebuilds the width and height lists for an orientation, keeping the text in both fields. At 90
// or 270 the panel's sides swap: a 240 by 320 panel offers widths based on 320 and heights based
// on 240.
void LXFillSizeLists(DWORD orientation) {
    DWORD panel_width = 0, panel_height = 0;
    LXGetPhysicalResolution(LX_DISPLAY_INTERNAL, 0, &panel_width, &panel_height);
    bool turned = orientation == 90 || orientation == 270;
    const std::pair<int, DWORD> lists[] = {{LX_ID_WIDTH, turned ? panel_height : panel_width},
                                           {LX_ID_HEIGHT, turned ? panel_width : panel_height}};
    LXWritingFields writing;
    for (const auto& [id, base] : lists) {
        // CB_RESETCONTENT also empties the edit field, so its text is saved first and written back
        // afterwards, with no item selected.
        std::u16string kept = LXControlText(id);
        LXSendControl(id, CB_RESETCONTENT);
        for (DWORD size : LXSizeCandidates(base))
            add_number(id, u"%d", int(size));
        LXSetControlText(id, kept);
    }
}

// Leaves the new list without a selection. The caller selects an output and then refills the
// modes, which depend on it.
void LXFillExternalOutputs(DWORD device) {
    LXSendControl(LX_ID_EXT_OUTPUT, CB_RESETCONTENT);
    LXOutputTypeInfo* outputs = nullptr;
    DWORD count = device ? LXGetAllDisplayOutputTypes(device, &outputs) : 0;
    std::unique_ptr<LXOutputTypeInfo[], LXLocalFree> owned_outputs(outputs);
    for (DWORD i = 0; outputs && i < count; ++i)
        add_item(LX_ID_EXT_OUTPUT, outputs[i].Name, LPARAM(outputs[i].OutputType));
    enable(LX_ID_EXT_OUTPUT, LXSendControl(LX_ID_EXT_OUTPUT, CB_GETCOUNT) > 0);
}

void LXFillExternalModes(DWORD device, DWORD output_type) {
    LXConfigurationsPage& page = LXPage();
    // The items refer to the array by index, so they go before the array is replaced below.
    LXSendControl(LX_ID_EXT_MODE, CB_RESETCONTENT);
    LXVideoMode* modes = nullptr;
    DWORD default_index = 0;
    page.ExternalModeCount =
        device && output_type ? LXGetSupportedPhysicalModes(device, output_type, &modes, &default_index) : 0;
    page.ExternalModes.reset(modes);
    if (!modes) page.ExternalModeCount = 0;
    for (DWORD i = 0; i < page.ExternalModeCount; ++i)
        if (modes[i].OutputType & output_type)
            add_item(LX_ID_EXT_MODE, mode_text(modes[i], 7).c_str(), LPARAM(i));
    enable(LX_ID_EXT_MODE, LXSendControl(LX_ID_EXT_MODE, CB_GETCOUNT) > 0);
}

// Orientation, zoom and darkening of the external display can be changed only while an external
// mode is selected.
void LXEnableExternalView() {
    bool chosen = LXSendControl(LX_ID_EXT_MODE, CB_GETCURSEL) >= 0;
    for (int id : {LX_ID_EXT_ORIENTATION, LX_ID_EXT_ZOOM, LX_ID_EXT_DARKEN})
        enable(id, chosen);
}

void LXLoadRecord(const LXConfiguration& record) {
    LXConfigurationsPage& page = LXPage();
    // Copied first, because show_name works on the page's copy. A reload passes this very record
    // in.
    page.WorkingConfiguration = record;
    set_redraw(false);
    {
        // The inner block ends this guard before redraw is turned on again. The functions called
        // here create further guards inside it, so guards must nest.
        LXWritingFields writing;
        const LXConfiguration& c = page.WorkingConfiguration;
        load_display(c);
        load_options(c);
        load_external(c);
        show_name();
    }
    set_redraw(true);
}
