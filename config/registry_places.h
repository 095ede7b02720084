// Where the configuration store keeps its records in the registry.
#pragma once

#include <ce/registry.h>

// HKCU: named configurations, one REG_BINARY value per name.
inline constexpr LPCWSTR LX_KEY_CONFIGURATIONS = u"ControlPanel\\Display\\Configurations";
// HKLM: what the driver in GWES reads at start-up.
inline constexpr LPCWSTR LX_KEY_DRIVER = u"Drivers\\Display\\Lumaxis";
inline constexpr LPCWSTR LX_VALUE_CURRENT_CONFIGURATION = u"CurrentConfiguration";
inline constexpr LPCWSTR LX_VALUE_PREVIOUS_CONFIGURATION = u"PreviousConfiguration";
// HKLM: a copy of the current configuration's orientation, written with it.
inline constexpr LPCWSTR LX_KEY_PRODUCT = u"SOFTWARE\\Halvorin\\Lumaxis";
inline constexpr LPCWSTR LX_VALUE_ORIENTATION = u"Orientation";
// HKCU: per-user display state.
inline constexpr LPCWSTR LX_KEY_DISPLAY = u"ControlPanel\\Display";
inline constexpr LPCWSTR LX_VALUE_OPTIONS = u"Options";
inline constexpr LPCWSTR LX_VALUE_CURRENT_CONFIGURATION_NAME = u"CurrentConfigurationName";
inline constexpr LPCWSTR LX_VALUE_CREATE_SAMPLES = u"CreateSamples";
// HKCU: the fonts of the schemes this system saved, by scheme name.
inline constexpr LPCWSTR LX_KEY_SCHEME_FONTS = u"ControlPanel\\Appearance\\SchemesExt";
// HKLM: the default scheme, captured from the system's colours and fonts when first asked for.
inline constexpr LPCWSTR LX_KEY_GWE = u"SYSTEM\\GWE";
inline constexpr LPCWSTR LX_VALUE_DEFAULT_COLORS = u"DefSysColor";
inline constexpr LPCWSTR LX_VALUE_DEFAULT_FONTS = u"DefFonts";
