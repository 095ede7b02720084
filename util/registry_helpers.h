// One-call registry helpers: every module reads, writes, deletes and copies registry data the
// same way without handling key handles. They keep no state.
#pragma once

#include <ce/registry.h>

// Reads a value into BUFFER (SIZE bytes); on any failure copies SIZE bytes of DEFAULT_DATA, if
// given, and still succeeds.
CEAPI BOOL RegGetValue(HKEY root, LPCWSTR sub_key, LPCWSTR name, const void* default_data, void* buffer,
                       DWORD size);
// Creates or opens the key and writes the value.
CEAPI BOOL RegSetValue(HKEY root, LPCWSTR sub_key, LPCWSTR name, DWORD type, const void* data, DWORD size);
// Deletes the value; succeeds whenever the key opens, whether or not the value was there.
CEAPI BOOL RegDeleteVal(HKEY root, LPCWSTR sub_key, LPCWSTR name);
// Copies one value, type included; never creates the destination when the source key is missing.
CEAPI BOOL RegCopyValue(HKEY dest_root, LPCWSTR dest_key, LPCWSTR dest_name, HKEY source_root,
                        LPCWSTR source_key, LPCWSTR source_name);
// Copies a key with its values and sub-keys; nothing in the destination is deleted. A key copied
// onto itself is left as it is (TRUE when it exists); a destination inside the source is refused.
CEAPI BOOL RegCopyKey(HKEY dest_root, LPCWSTR dest_key, HKEY source_root, LPCWSTR source_key);
