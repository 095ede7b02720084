// The setup library's own messages: it ships without the language libraries, so its texts are
// written here.
#pragma once

#include <ce/message_box.h>
#include <ce/types.h>

// What MessageBoxW needs apart from the owner window, so that a whole box can be handed on as one
// constant.
struct LXSetupMessage {
    LPCWSTR caption;
    LPCWSTR text;
    UINT style;
};

// The one message with a choice. LXStopProduct goes on to the reset for any answer but IDCANCEL,
// and returns false either way.
inline constexpr LXSetupMessage LX_SETUP_RESET_WARNING{
    u"Warning",
    u"Your device must soft reset in order to stop Halvorin Lumaxis components which are currently running.  "
    u"After the reset you will need to restart the setup program.\r\n\r\nPress cancel if you need to save "
    u"any "
    u"work.",
    MB_OKCANCEL | MB_ICONEXCLAMATION | MB_TOPMOST};
// Shown when the reset request has returned, which means that the device is still running.
inline constexpr LXSetupMessage LX_SETUP_MANUAL_RESET{
    u"Manual Reset Required",
    u"This device requires a manual soft reset.  Please press the recessed soft reset button on your device "
    u"now.",
    MB_TOPMOST};
inline constexpr LXSetupMessage LX_SETUP_INSTALLED{
    u"Installation Complete",
    u"If you do not find the Lumaxis Settings applet, please soft reset your device to allow Settings to "
    u"detect it.",
    MB_TOPMOST};
inline constexpr LXSetupMessage LX_SETUP_UNINSTALLED{
    u"Uninstall Complete",
    u"Please soft reset your device to allow Settings to remove the Lumaxis Settings applet.", MB_TOPMOST};

// Returns the button pressed, which matters for the reset warning; the other boxes have just OK.
inline int LXShowSetupMessage(HWND installer, const LXSetupMessage& message) {
    return MessageBoxW(installer, message.text, message.caption, message.style);
}
