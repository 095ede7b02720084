// The driver's process-wide state: the engine callbacks it was enabled with, its traits, the
// rotation it runs in, the power state, and the surfaces it made over the panel.
#pragma once

#include "traits.h"

#include <ce/ddi.h>
#include <ce/kernel.h>

#include <vector>

namespace ddi {

// Device power states D0 (on) .. D4 (off).
inline constexpr ULONG kPowerOn = 0;
inline constexpr ULONG kPowerOff = 4;

struct Pdev;

// A surface the driver made: the primary surface over the panel or a device bitmap. The SURFOBJ
// comes first, so its address is the surface handle (hsurf points to it).
struct DeviceSurface {
    SURFOBJ so;
    Pdev* pdev;
    bool primary;
};

struct Pdev {
    int bpp;
    ULONG format;
    HDEV hdev;
    ULONG masks[3]; // red, green, blue of direct-colour depths
    DeviceSurface* primary;
    // A record describing a surface in place of the surface's own fields: a SURFOBJ whose hsurf
    // names it is drawn as it describes (the chip's second PDEV lends it to the panel's surface).
    SURFOBJ descriptor;
};

// The VGA output of the panel's graphics chip.
struct ChipOutput {
    bool on = false;
    SIZEL reserved{};                // 0 x 0: none
    DeviceSurface* bitmap = nullptr; // the device bitmap in the output's memory
};

struct Driver {
    CRITICAL_SECTION lock; // enable, escapes and rotation
    ENGCALLBACKS engine{};
    Traits traits;
    int rotation = 0; // degrees the picture is turned by
    ULONG power = kPowerOn;
    std::vector<DeviceSurface*> primaries;
    ChipOutput chip;
};

Driver& driver();
const ENGCALLBACKS& engine();

// Holds the driver lock for a scope.
class Locked {
  public:
    Locked() { EnterCriticalSection(&driver().lock); }
    ~Locked() { LeaveCriticalSection(&driver().lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

// Fills S as a device bitmap of PDEV: SIZE in FORMAT over PIXELS, rows of STRIDE bytes, top-down.
void describe_bitmap(DeviceSurface& s, Pdev* pdev, SIZEL size, ULONG format, BYTE* pixels, LONG stride);

// The PDEVs' descriptors that a SURFOBJ's hsurf may name; drawing checks without the driver lock.
void add_descriptor(const SURFOBJ* descriptor);
void remove_descriptor(const SURFOBJ* descriptor);
// The record that describes SURFACE: the descriptor its hsurf names, or itself.
const SURFOBJ* described(const SURFOBJ* surface);

// Width and height of the panel's picture at the driver's rotation.
SIZEL rotated_panel_size();

// Lays the panel memory out for the driver's rotation and points every primary surface at it.
bool apply_rotation();

} // namespace ddi
