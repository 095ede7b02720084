// The screen as programs measure it (system metrics) and the display settings they may test or
// change. DEVMODEW, its DM_ field bits and the DMDO_ rotation codes are those of the driver
// interface.
#pragma once

#include <ce/ddi.h>
#include <ce/types.h>

// GetSystemMetrics indexes. Sizes of window parts follow the screen's logical pixels per inch.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CYMENU 15
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
// 0 for an index it does not know and while the device has no display.
CEAPI int GetSystemMetrics(int index);

// ChangeDisplaySettingsEx flags.
#define CDS_UPDATEREGISTRY 0x00000001u
#define CDS_TEST 0x00000002u
#define CDS_FULLSCREEN 0x00000004u
#define CDS_NORESET 0x10000000u
#define CDS_RESET 0x40000000u

// Asks, in test mode, for the rotations the display can take: dmDisplayOrientation receives the
// DMDO_90, DMDO_180 and DMDO_270 bits it supports (DMDO_0 is always possible).
#define DM_DISPLAYQUERYORIENTATION 0x01000000u

// ChangeDisplaySettingsEx results.
#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_RESTART 1
#define DISP_CHANGE_FAILED (-1)
#define DISP_CHANGE_BADMODE (-2)
#define DISP_CHANGE_NOTUPDATED (-3)
#define DISP_CHANGE_BADFLAGS (-4)
#define DISP_CHANGE_BADPARAM (-5)

// Only where the device's system has it (programs look it up by name). DEVICE, WINDOW and PARAM
// must be null: there is one display. With CDS_TEST and dmFields DM_DISPLAYORIENTATION, MODE's
// dmDisplayOrientation receives the display's current rotation code; with
// DM_DISPLAYQUERYORIENTATION the codes it can take. MODE must be the full record (dmSize 192).
CEAPI LONG ChangeDisplaySettingsEx(LPCWSTR device, DEVMODEW* mode, HWND window, DWORD flags, LPVOID param);
