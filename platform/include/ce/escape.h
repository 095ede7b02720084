// The platform's escape codes that a display driver answers through DrvEscape; GDI's ExtEscape
// passes them on to it.
#pragma once

#include <ce/types.h>

// Is the escape whose code is the 4-byte input answered? Non-zero when it is.
#define QUERYESCSUPPORT 8

// Turns the screen to the rotation code passed in the input-size argument (DMDO_0, DMDO_90,
// DMDO_180, DMDO_270); 0 on success, a negative display-change result otherwise.
#define DRVESC_SETSCREENROTATION 6301
// Writes a 4-byte word: the current rotation code in the low byte, the codes it can take above it.
#define DRVESC_GETSCREENROTATION 6302

// The second output of a graphics chip with a VGA connector (the 2700G), on its panel driver:
// - the address of a PDEV's surface descriptor (a SURFOBJ-shaped record a SURFOBJ's hsurf may name,
//   which the driver then draws through), and that record's size, each as a DWORD output (the
//   address as wide as an address is);
#define DRVESC_CHIP_DESCRIPTOR 6144
#define DRVESC_CHIP_DESCRIPTOR_SIZE 6145
// - the output's mode from a 13-word record (word 3 1: on at the reserved size, scanning out from
//   the device bitmap of that size; 0: dark), 1 on success;
#define DRVESC_CHIP_OUTPUT_MODE 101000
// - reserving the output's surface of the 4-byte input Width | Height << 16, 1 when the monitor
//   takes it; the next device bitmap of that size lies in the output's memory;
#define DRVESC_CHIP_OUTPUT_SURFACE 101001
// - switching the output through a 12-byte record {on, off, state}, read and written back with the
//   state in word 2 (1 on, 0 off or no monitor), 1 on success.
#define DRVESC_CHIP_OUTPUT_POWER 101005

// Fills the game API's 132-byte record of the frame memory.
#define GETGXINFO 0x00020000

// Sets and reads the display's power through a 12-byte record {12, 1, state}, with state 1 on,
// 2 standby, 3 suspend and 4 off.
#define SETPOWERMANAGEMENT 6147
#define GETPOWERMANAGEMENT 6148

// The power manager's requests, passed as escapes: the device states D0 .. D4 the display takes,
// and reading and setting its state as a 4-byte device state (0 full power .. 4 off).
#define IOCTL_POWER_CAPABILITIES 0x00321000
#define IOCTL_POWER_GET 0x00321004
#define IOCTL_POWER_SET 0x00321008

// What DRVESC_SETSCREENROTATION and DRVESC_GETSCREENROTATION answer: 0 for a change made or a word
// written, a negative value for a refused one.
#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_FAILED (-1)
#define DISP_CHANGE_BADMODE (-2)
#define DISP_CHANGE_BADPARAM (-5)

// The game API's frame-memory formats in GETGXINFO's record: direct colour with its channel layout,
// or a palette.
#define GX_FORMAT_PALETTE 0x10u
#define GX_FORMAT_DIRECT 0x20u
#define GX_FORMAT_555 0x40u
#define GX_FORMAT_565 0x80u
#define GX_FORMAT_888 0x100u
#define GX_FORMAT_444 0x200u

// GETGXINFO's record; the version the game API asks for is 100.
struct GXDeviceInfo {
    LONG Version;
    PVOID FrameBuffer; // row 0
    ULONG Stride;      // bytes from one row to the next
    ULONG Width;
    ULONG Height;
    ULONG Bpp;
    ULONG Format;          // GX_FORMAT_*
    BYTE DeviceFields[96]; // what the device adds: its buttons and the like
    ULONG Reserved124;
    ULONG Reserved128;
};
#define GXDEVICEINFO_VERSION 100
#define GXDEVICEINFO_SIZE 132u
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(GXDeviceInfo) == GXDEVICEINFO_SIZE);
static_assert(offsetof(GXDeviceInfo, FrameBuffer) == 4);
static_assert(offsetof(GXDeviceInfo, Reserved124) == 124);
#endif

// SETPOWERMANAGEMENT's and GETPOWERMANAGEMENT's record.
struct VideoPowerRecord {
    ULONG Length;  // 12
    ULONG Version; // 1
    ULONG State;   // VIDEO_POWER_*
};
static_assert(sizeof(VideoPowerRecord) == 12);
#define VIDEO_POWER_VERSION 1
#define VIDEO_POWER_ON 1
#define VIDEO_POWER_STANDBY 2
#define VIDEO_POWER_SUSPEND 3
#define VIDEO_POWER_OFF 4

// The power manager's device states of IOCTL_POWER_GET and IOCTL_POWER_SET: D0 full power .. D4 off.
#define DEVICE_POWER_D0 0
#define DEVICE_POWER_D1 1
#define DEVICE_POWER_D2 2
#define DEVICE_POWER_D3 3
#define DEVICE_POWER_D4 4
