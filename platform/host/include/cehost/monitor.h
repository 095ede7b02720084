// External monitors as hardware: one for each entry of the profile's "monitors", plugged into the
// adapter whose vendor display driver file the entry names. A monitor is dark (black, at the
// profile's size) until that driver sets a mode; it then shows the memory the driver draws into.
// Monitors are numbered from 0 here (cesim numbers them from 1).
#pragma once

#include <ce/types.h>

#include <cstdint>
#include <string>
#include <vector>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

// The memory of a monitor in its mode: rows of STRIDE bytes, top-down, packed as the panel's are
// (16 bits RGB565, 8 bits and less through the monitor's palette, 24/32 bits 0xRRGGBB).
struct MonitorScreen {
    int width = 0; // 0 while no mode is set
    int height = 0;
    int bpp = 0;
    int stride = 0;
    BYTE* pixels = nullptr; // stays at one place from boot to shutdown, whatever the mode
};

// Adds the monitors to device() as the subsystem "monitors" (order 25, after the panel); coredll
// does it when it is loaded; later calls add it only when it was removed since.
CEHOST_API void register_monitors();

// Makes the monitors of current_profile(), dark, and lays each one's vendor driver (from the
// build's device/vendor folder) into the image's \Windows, as plugging the adapter in brings its
// driver; the panel chip's driver is laid there too. False with REASON for a monitor the hardware cannot be
// or a driver that is missing.
CEHOST_API bool start_monitors(std::string& reason);
CEHOST_API void stop_monitors();

// How many monitors the running device has (0 while it is off).
CEHOST_API int monitor_count();
// The monitor plugged in through the vendor driver file ADAPTER (case-insensitive, a bare file
// name such as "PCARDVGA.DLL"), or -1.
CEHOST_API int monitor_of_adapter(const std::u16string& adapter);
// The monitor on the VGA output of the panel's graphics chip (plugged in through the chip's driver
// file, Profile::chip_driver), or -1, also for a panel without the chip.
CEHOST_API int chip_monitor();
// The memory of monitor INDEX from boot to shutdown, whatever its mode, and its size in BYTES;
// null and 0 for no such monitor.
CEHOST_API BYTE* monitor_memory(int index, size_t& bytes);
// The largest mode monitor INDEX takes (its profile entry); zeros for no such monitor.
CEHOST_API MonitorScreen monitor_limits(int index);

// Sets the mode of monitor INDEX: WIDTH x HEIGHT at BPP, black, the default palette of BPP.
// False for no such monitor, a size beyond its profile's, or a depth above its profile's or one
// memory cannot hold.
CEHOST_API bool set_monitor_mode(int index, int width, int height, int bpp);
// Dark again, no mode.
CEHOST_API void clear_monitor_mode(int index);
// The memory the driver of monitor INDEX draws into; zeros for no monitor or no mode.
CEHOST_API MonitorScreen monitor_screen(int index);

// The palette of depths of 8 bits and less, entries 0xRRGGBB; entries past 256 are ignored.
CEHOST_API void set_monitor_palette(int index, int first, int count, const uint32_t* rgb);
// Off blanks the monitor (monitor_rgb is black); the memory keeps its contents.
CEHOST_API void set_monitor_power(int index, bool on);

// What a person sees on monitor INDEX: 0xRRGGBB values, row-major, at the mode's size, or black at
// the profile's size while no mode is set. Empty (0 x 0) for no such monitor.
CEHOST_API std::vector<uint32_t> monitor_rgb(int index, int& width, int& height);
// The colour a person sees at (X, Y) of monitor INDEX; 0 outside the picture.
CEHOST_API uint32_t monitor_pixel(int index, int x, int y);

} // namespace cehost
