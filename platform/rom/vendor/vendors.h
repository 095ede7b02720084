// The external adapters' vendor drivers: which one a build is (by its file name) and where each
// keeps the mode it starts in.
#pragma once

#include <ce/types.h>

#include <optional>

namespace vendor {

struct Mode {
    DWORD width = 0;
    DWORD height = 0;
    DWORD bpp = 0;
    DWORD refresh = 60;
};

// A mode kept as plain DWORD values, read from the first key that has all of width, height and
// depth (the refresh may be missing).
struct ModeValues {
    const WCHAR* key;
    const WCHAR* width;
    const WCHAR* height;
    const WCHAR* bpp;
    const WCHAR* refresh;
};

// A mode kept as one DWORD code standing for a whole mode.
struct ModeCode {
    DWORD code;
    Mode mode;
};

struct Vendor {
    const WCHAR* file;        // the driver's file name, "PCARDVGA.DLL"
    const ModeValues* values; // the keys tried in order, or null ...
    size_t value_count;       //
    const WCHAR* code_key;    // ... the key and value of a mode code
    const WCHAR* code_value;  //
    const ModeCode* codes;    // the codes it knows; any other fails
    size_t code_count;
};

// The vendor whose file name (case-insensitive, with or without a path) is FILE; null for none.
const Vendor* vendor_of_file(const WCHAR* file);
// The mode the vendor's registry key holds; nothing when it is missing or not one it knows.
std::optional<Mode> read_mode(const Vendor& vendor);

} // namespace vendor
