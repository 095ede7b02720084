/*
 * Hands clients the product name, version, legal notice and description fixed at build time, each
 * copied into its own field of the caller's record.
 */
#include "config/options.h"
#include "config/product_version.h"

#include <ce/kernel.h>

namespace {

// Settings of the build.
constexpr LPCWSTR kProductName = kLumaxisProductName;
constexpr LPCWSTR kVersion = kLumaxisVersion;
constexpr LPCWSTR kLegalNotice = u"Copyright (C) Halvorin. All rights reserved.";
constexpr LPCWSTR kAbout = u"Halvorin Lumaxis\r\n"
                           u"A virtual screen for Windows CE handhelds:\r\n"
                           u"any size, orientation, colour depth and zoom on the panel\r\n"
                           u"or on an external display.";

// N is deduced from the destination array, so the limit follows the field's declared size.
// lstrcpynW counts the terminator within N: a longer text is cut to N - 1 characters.
template <size_t N> void copy_text(WCHAR (&field)[N], LPCWSTR text) {
    lstrcpynW(field, text, static_cast<int>(N));
}

} // namespace

CEAPI BOOL LXGetVersionInformation(LXVersionInformation* info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    copy_text(info->ProductName, kProductName);
    copy_text(info->Version, kVersion);
    copy_text(info->LegalNotice, kLegalNotice);
    copy_text(info->About, kAbout);
    return TRUE;
}
