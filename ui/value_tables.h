// The values the pop-up menu and the settings offer for orientation, zoom and darkening, each with
// the string id of its caption in the language string library. Each table ends with string id 0.
#pragma once

#include <ce/types.h>

struct LXValueEntry {
    UINT StringId;
    LONG Value;
};

// Degrees, in the menu's order. The menu shows LXGetOrientationDesription's text instead.
inline constexpr LXValueEntry LX_ORIENTATION_VALUES[] = {
    {41015, 0}, {41016, 90}, {41017, 270}, {41018, 180}, {0, 0}};
// Both zoom fields: the codes to stretch, to fit the width and to fit the height, then percent.
// The settings offer it without its first entry.
inline constexpr LXValueEntry LX_ZOOM_VALUES[] = {{41043, 1},   {41044, 2},   {41045, 3},   {41046, 50},
                                                  {41047, 75},  {41048, 100}, {41049, 125}, {41050, 150},
                                                  {41051, 200}, {0, 0}};
// Percent.
inline constexpr LXValueEntry LX_DARKEN_VALUES[] = {{41057, 0},  {41058, 25},  {41059, 50},
                                                    {41060, 75}, {41061, 100}, {0, 0}};
