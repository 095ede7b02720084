// The appearance page's module state, shared by the page and its preview window (one page at a
// time, as the applet has one settings window).
#pragma once

#include "applet/preview_layout.h"
#include "config/schemes.h"

#include <ce/types.h>

#include <array>

inline constexpr int kSchemeNameChars = 128;
inline constexpr int kCustomColours = 16;
// The page's controls.
inline constexpr int kSchemeList = 2237, kSchemeLabel = 2238, kSaveScheme = 2102, kDeleteScheme = 2103;
inline constexpr int kElementList = 3105, kElementLabel = 3104;
inline constexpr int kColour1 = 3107, kColour1Label = 3106, kColour2 = 3115, kColour2Label = 3114;
inline constexpr int kFaceList = 3109, kFaceLabel = 3108, kSizeList = 3111, kSizeLabel = 3110;
inline constexpr int kBold = 3112, kItalic = 3113, kPreviewFrame = 3116;

struct AppearanceState {
    HWND page = nullptr;
    LXScheme working{};
    WCHAR last_chosen[kSchemeNameChars]{};
    COLORREF custom[kCustomColours]{};
    bool truetype = false;
    HWND preview = nullptr;
    std::array<PreviewArea, kPreviewAreaCount> areas{};
    int area_count = 0;
    HMODULE strings = nullptr, dialogs = nullptr;
};

AppearanceState& Appearance();
