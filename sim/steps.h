// What each scenario verb does; the table in verbs.cpp names them.
#pragma once

#include "picture.h"
#include "verbs.h"

#include <optional>

// The product's records, for the steps that read them.
struct LXConfiguration;
struct LXScheme;

namespace cesim {

using StepRun = StepStatus(Session& session, const Step& step, std::string& error);

// How long, in real time, the device may keep every thread busy before a step gives up on it.
inline constexpr DWORD kSettleMs = 10000;
// Whether every device thread came to wait within kSettleMs of real time: device_steps.cpp.
bool settle_device();
// The device's life and its modules: device_steps.cpp.
StepRun run_boot, run_reset, run_wait, run_expect_module, run_expect_display;
// Writes a shot step's PICTURE to its FILE argument, enlarged by its --scale: shot_file.cpp.
StepStatus write_shot(Session& session, const Step& step, const Picture& picture, std::string& error);
// The glass: panel_steps.cpp.
StepRun run_shot_panel, run_pixel_panel, run_expect_pixel_panel;
// The virtual frame buffer, opened by its mapping name: virtual_steps.cpp.
StepRun run_shot_virtual;
// The external monitors, numbered from 1: external_steps.cpp.
StepRun run_shot_external, run_pixel_external, run_expect_pixel_external;
// The registry, of the running device or of the image: registry_steps.cpp.
StepRun run_reg_get, run_reg_set, run_reg_delete, run_reg_export, run_reg_import, run_expect_reg;
// The product's configuration store: config_steps.cpp.
StepRun run_config_save_current, run_config_set, run_expect_config;
// The client API: config_client_steps.cpp.
StepRun run_config_list, run_config_show, run_config_save, run_config_apply, run_config_create_samples,
    run_answer_msgbox;
// The configuration a scenario names: current, disable, default, previous (the special names) or
// a stored name, kept in STORAGE: config_client_steps.cpp.
LPCWSTR configuration_name(const std::string& text, std::u16string& storage);
// Appearance schemes, and the system colours: scheme_steps.cpp.
StepRun run_scheme_list, run_scheme_show, run_scheme_save, run_scheme_colour, run_scheme_font,
    run_scheme_apply, run_scheme_create_samples, run_restore_factory, run_expect_syscolor;
// For `config apply NAME --scheme SCHEME`: the configuration CONFIG_NAME and the scheme read before
// anything is asked or written, a missing one a bad step; nothing read without the flag.
StepStatus read_for_scheme(const Step& step, LPCWSTR config_name, LXConfiguration& record, LXScheme& scheme,
                           std::string& error);
// The driver's escapes from a device thread: escape_steps.cpp.
StepRun run_escape, run_expect_escape;
// The device's windows: window_steps.cpp.
StepRun run_cursor;
// The window tree, a window by its class path, the texts it drew, a tap on it:
// window_tree_steps.cpp.
StepRun run_windows, run_expect_window, run_click_window, run_expect_text;
// The product's global options: options_steps.cpp.
StepRun run_options_show, run_options_set;
// Contact sheets of the run's shots: sheet_steps.cpp.
StepRun run_sheet;
// The stylus, keys and USB mouse, and what GWES delivered: input_steps.cpp.
StepRun run_tap, run_press, run_move, run_release, run_drag, run_key, run_mouse, run_calibrate,
    run_deliveries;
// Drawing through GDI: draw_steps.cpp.
StepRun run_draw_test_picture;
// Programs of the image and the menu items picked in them: program_steps.cpp.
StepRun run_program, run_answer_menu;
// Menus held open, picked with the stylus and checked: menu_steps.cpp.
StepRun run_answer_menu_open, run_pick_menu, run_expect_menu, run_menus;
// Files of the device through its own file API: file_steps.cpp.
StepRun run_file_copy, run_file_move, run_file_delete;
// What programs sent the display drivers, from GWES's log: escape_log_steps.cpp.
StepRun run_escapes, run_expect_escape_sent;
// Dialogs and their controls: control_steps.cpp.
StepRun run_controls, run_click_control, run_click_frame, run_choose_control, run_type, run_expect_control;
// Windows' scroll bars: scroll_steps.cpp.
StepRun run_scroll, run_expect_scroll;
// The backlight, the power source and the named events set since boot: backlight_steps.cpp.
StepRun run_backlight, run_expect_backlight, run_power_source, run_expect_event;
// "on, level 5, battery": the backlight and the power source.
std::string describe_backlight();
// What each shot shows, for the shots and the golden shots: the glass (as --lit asks) in
// panel_steps.cpp, the virtual frame buffer in virtual_steps.cpp, external monitor N (the step's
// first argument) in external_steps.cpp.
StepStatus panel_picture(const Step& step, Picture& picture, std::string& error);
StepStatus virtual_picture(Picture& picture, std::string& error);
StepStatus monitor_picture(const Step& step, Picture& picture, std::string& error);
// The key verb's name of virtual key VIRTUAL_KEY (left, return, a, 7); empty for a key it cannot
// name: input_steps.cpp.
std::string key_name(UINT virtual_key);
// The run's shots as an animated GIF: gif_steps.cpp.
StepRun run_gif;
// Shots against reference pictures: golden_steps.cpp.
StepRun run_expect_shot_panel, run_expect_shot_virtual, run_expect_shot_external;
// The running processes: process_steps.cpp.
StepRun run_processes, run_expect_process;
// The shell's status-area icons: status_icon_steps.cpp.
StepRun run_status_icons;
// The colour dialog's answers: colour_steps.cpp.
StepRun run_answer_colour;
// The menu bars (aygshell's and the command bar) and the input panel: menu_bar_steps.cpp,
// sip_steps.cpp.
StepRun run_click_menubar, run_sip;
// Where WINDOW's command bar shows its button WHICH ("ok", "help", "close") on the screen: none
// when it has no such bar or button (menu_bar_steps.cpp).
std::optional<RECT> bar_button(HWND window, const std::string& which);
// Taps the glass at (X, Y) as VERB says (control_steps.cpp).
void tap_at(LONG x, LONG y, const std::string& verb);
// Packages installed and removed by the device's installer, host files put into the image, the
// image's files listed and checked, the last step's message boxes: install_steps.cpp. The
// registry's absent keys and values: registry_steps.cpp.
StepRun run_install, run_uninstall, run_put, run_file_list, run_expect_file, run_expect_no_file,
    run_expect_msgbox, run_expect_no_msgbox, run_expect_no_reg;

} // namespace cesim
