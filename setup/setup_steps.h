// The steps the setup library's four entries are made of.
#pragma once

#include <ce/types.h>

// Stops what runs of the product before its files are replaced or removed; false when the
// installation or removal must stop (the user cancelled, or the device is being reset).
bool LXStopProduct(HWND installer);
// Earlier releases' keys, files, folders and shortcuts, then every setting of this one.
void LXRemoveSettings();
// What earlier releases left, by their application names, and the shortcuts of every release.
void LXRemoveEarlierReleases();
// The start-up shortcut and the Programs sub-folder's five.
void LXCreateShortcuts();
