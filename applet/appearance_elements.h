// The screen elements the appearance page edits: each element's caption, the system colours of
// its fill and its text, and the scheme font it uses.
#pragma once

#include <ce/types.h>

#include <array>

inline constexpr int kNoPart = -1; // the element has no such colour or font

struct AppearanceElement {
    UINT caption; // string id
    int fill;     // system colour number, or kNoPart
    int text;     // system colour number, or kNoPart
    int font;     // font entry of the scheme, or kNoPart
};

inline constexpr std::array<AppearanceElement, 10> kAppearanceElements{{
    {49194, 1, kNoPart, kNoPart},  // desktop
    {49185, 3, 19, 0},             // inactive caption
    {49186, 2, 9, 0},              // active caption
    {49187, 5, 8, 0},              // window
    {49188, 25, 26, 0},            // dialog (static)
    {49189, 4, 7, 1},              // menu
    {49190, 15, 18, 2},            // taskbar
    {49192, 15, 18, 0},            // button
    {49191, 13, 14, kNoPart},      // selection
    {49193, kNoPart, 17, kNoPart}, // disabled text
}};
