// The task bar's status area: the notification icons programs keep there, right to left from
// the clock in the order they came.
#pragma once

#include <ce/shellapi.h>

#include <optional>
#include <string>
#include <vector>

namespace shell {

inline constexpr LONG kIconSize = 16;
inline constexpr LONG kIconGap = 2;

class StatusArea {
  public:
    // Shell_NotifyIconW's message on the list; false when it does not apply (see shellapi.h).
    bool apply(DWORD message, const NOTIFYICONDATAW& data);
    // Where each icon goes when the area ends at RIGHT in a bar from TOP to BOTTOM.
    std::vector<RECT> places(LONG right, LONG top, LONG bottom) const;
    // The icon at (X, Y) of such a bar.
    std::optional<size_t> hit(LONG right, LONG top, LONG bottom, LONG x, LONG y) const;
    // Forgets the icons of windows that are gone (their program ended without deleting them).
    void drop_gone();

    struct Icon {
        HWND window = nullptr;
        UINT id = 0;
        UINT callback = 0;
        HICON icon = nullptr;
        std::u16string tip;
    };
    const std::vector<Icon>& icons() const { return icons_; }

  private:
    std::vector<Icon> icons_;
};

} // namespace shell
