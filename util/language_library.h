// Loading the language resource libraries: the variant for the user's language and the screen's
// shape, else the library itself.
#pragma once

#include <ce/registry.h>
#include <ce/types.h>

// Tries, in order, BASE.TAG.LANG.MUI, BASE.LANG.MUI, BASE.TAG.MUI and BASE, where TAG is "LS" on
// a screen wider than high and "PT" otherwise and LANG the user's language as four hex digits
// ("HLXString.dll.LS.0409.MUI"); the first that loads is the result. Null for a null BASE.
CEAPI HMODULE LoadLibraryForLanguageAndAspectRatio(LPCWSTR base);
// The library named by the registry value (DEFAULT_NAME when it is missing), loaded as above; if
// that fails, DEFAULT_NAME loaded the same way.
CEAPI HMODULE LoadLibraryFromRegistryValue(HKEY root, LPCWSTR key, LPCWSTR value, LPCWSTR default_name);
