// The keyboard-driver interface: the entries GWES calls in a keyboard driver ("keybddr.dll"),
// the key-event callbacks and the virtual keys.
#pragma once

#include <ce/types.h>

typedef UINT KEY_STATE_FLAGS;
#define KeyStateDownFlag 0x0080u
#define KeyStatePrevDownFlag 0x0040u

// Virtual keys.
#define VK_LBUTTON 0x01u
#define VK_BACK 0x08u
#define VK_TAB 0x09u
#define VK_RETURN 0x0Du
#define VK_SHIFT 0x10u
#define VK_CONTROL 0x11u
#define VK_ESCAPE 0x1Bu
#define VK_SPACE 0x20u
#define VK_PRIOR 0x21u
#define VK_NEXT 0x22u
#define VK_END 0x23u
#define VK_HOME 0x24u
#define VK_LEFT 0x25u
#define VK_UP 0x26u
#define VK_RIGHT 0x27u
#define VK_DOWN 0x28u
#define VK_DELETE 0x2Eu
#define VK_F1 0x70u
// The US keyboard's punctuation keys, by their unshifted characters.
#define VK_OEM_1 0xBAu      // ; :
#define VK_OEM_PLUS 0xBBu   // = +
#define VK_OEM_COMMA 0xBCu  // , <
#define VK_OEM_MINUS 0xBDu  // - _
#define VK_OEM_PERIOD 0xBEu // . >
#define VK_OEM_2 0xBFu      // / ?
#define VK_OEM_3 0xC0u      // ` ~
#define VK_OEM_4 0xDBu      // [ {
#define VK_OEM_5 0xDCu      // \ |
#define VK_OEM_6 0xDDu      // ] }
#define VK_OEM_7 0xDEu      // ' "

// The callbacks GWES hands the driver: the old one with the key and its state, the newer one
// with the scan code as well.
typedef BOOL (*PFN_KEYBD_EVENT)(UINT virtual_key, KEY_STATE_FLAGS flags);
typedef BOOL (*PFN_KEYBD_EVENT_EX)(UINT virtual_key, UINT scan_code, KEY_STATE_FLAGS flags);

// KeybdDriverMapVirtualKey's map type: a virtual key to its scan code.
#define MAPVK_VK_TO_VSC 0u

typedef BOOL (*PFN_KeybdDriverInitialize)(PFN_KEYBD_EVENT callback);
typedef BOOL (*PFN_KeybdDriverInitializeEx)(PFN_KEYBD_EVENT_EX callback);
typedef BOOL (*PFN_KeybdDriverGetInfo)(UINT index, void* out);
typedef BOOL (*PFN_KeybdDriverSetMode)(UINT index, void* value);
typedef BOOL (*PFN_KeybdDriverInitStates)(void* states, void* extra);
typedef UINT (*PFN_KeybdDriverVKeyToUnicode)(UINT virtual_key, void* event, void* states, void* out);
typedef BOOL (*PFN_KeybdDriverPowerHandler)(BOOL off);
typedef UINT (*PFN_KeybdDriverMapVirtualKey)(UINT code, UINT map_type);

#define KEYBD_REGISTRY_KEY u"HARDWARE\\DEVICEMAP\\KEYBD"

// The key's state now: 0x8000 while it is down, 0x0001 when it was pressed since the previous
// query. GWES knows the stylus (VK_LBUTTON) and the Shift key (VK_SHIFT); other keys answer 0.
CEAPI SHORT GetAsyncKeyState(int virtual_key);
