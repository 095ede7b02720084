// The device's hardware as its drivers and the host reach it. The panel: its memory (see
// cehost/panel.h), the scan-out rotation, the colour palette of depths of 8 bits and less, the
// power switch and the contrast register; the backlight and the power source.
#pragma once

#include <cehost/panel.h>

#include <array>
#include <cstdint>
#include <string>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

// Adds the panel to device() as the subsystem "panel" at order 20, unless the device has it.
CEHOST_API void register_panel();

// Makes the panel of current_profile(): black memory at rotation 0, powered, the default palette
// of its depth, the default contrast. False with REASON for a panel the hardware cannot be.
CEHOST_API bool start_panel(std::string& reason);
CEHOST_API void stop_panel();

// Turns the scan-out to DEGREES (0, 90, 180, 270) and re-lays the memory so that the glass shows
// the same picture: memory_width/height and stride follow. False for another angle or no panel.
CEHOST_API bool set_panel_rotation(int degrees);

// Off blanks the glass (panel_rgb is black); the memory keeps its contents.
CEHOST_API void set_panel_power(bool on);
CEHOST_API bool panel_powered();

// The palette the panel decodes pixels of 8 bits and less through, entries 0xRRGGBB. Entries past
// 256 are ignored.
CEHOST_API void set_panel_palette(int first, int count, const uint32_t* rgb);
CEHOST_API std::array<uint32_t, 256> panel_palette();

// Contrast register: 0 .. kPanelContrastMax; it does not change the colours a picture is made of.
inline constexpr int kPanelContrastMax = 10;
inline constexpr int kPanelContrastDefault = 5;
CEHOST_API bool set_panel_contrast(int level);
CEHOST_API int panel_contrast();

// The backlight behind the glass: on or off, at a level 0 .. kBacklightLevelMax. It keeps its
// state through a reset; the ROM's backlight service sets it.
inline constexpr int kBacklightLevelMax = 10;
CEHOST_API void set_backlight(bool on, int level);
CEHOST_API bool backlight_on();
CEHOST_API int backlight_level();

// What the device runs from. A change sets the named event kPowerSourceEvent, as the charger's
// interrupt would.
enum class PowerSource { Battery, AC };
inline constexpr const char16_t* kPowerSourceEvent = u"PowerSourceChanged";
CEHOST_API void set_power_source(PowerSource source);
CEHOST_API PowerSource power_source();

// The touch controller's report of a pen that comes down: sets the named event
// kUserActivityEvent, which the backlight service waits on.
inline constexpr const char16_t* kUserActivityEvent = u"UserActivity";
CEHOST_API void note_user_activity();

} // namespace cehost
