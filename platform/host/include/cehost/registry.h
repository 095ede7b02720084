// The device registry as the host (the device's lifecycle, cesim, tests) handles it: loading it at
// boot, saving it, reading and changing it without booting, and its REGEDIT4 text.
#pragma once

#include <ce/types.h>

#include <optional>
#include <string>
#include <vector>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

// The file at the image root that holds the device's registry.
inline constexpr const char* kRegistryFile = "registry.reg";

// Boot: replaces the registry with the image's registry.reg, or with the current profile's
// factory registry when the image has none. On failure ERROR is "FILE:LINE: reason" (or
// "FILE: reason"), the registry is left as it was and no file is touched. Open handles of the
// registry it replaces become invalid.
CEHOST_API bool load_registry(std::string& error);
CEHOST_API bool load_registry_from(const std::string& image_dir, std::string& error);
// Writes the whole registry to the image's registry.reg atomically, as RegFlushKey does.
CEHOST_API bool save_registry(std::string& error);
CEHOST_API bool save_registry_to(const std::string& image_dir, std::string& error);
// Shutdown and reset, after save_registry: drops the registry, leaving only the empty predefined
// keys. Open handles become invalid.
CEHOST_API void clear_registry();

// Replaces the registry with the REGEDIT4 TEXT; SOURCE names it in errors ("SOURCE:LINE: reason").
CEHOST_API bool load_registry_text(const std::string& text, const std::string& source, std::string& error);
// The whole registry as REGEDIT4 text (UTF-8), exactly as registry.reg holds it.
CEHOST_API std::string export_regedit();

// What a REGEDIT4 text says, in its order. Paths are below ROOT, "A\B"; empty for ROOT itself.
class RegeditSink {
  public:
    virtual ~RegeditSink() = default;
    // [ROOT\PATH]: the values that follow belong to this key.
    virtual void key(HKEY root, const std::u16string& path) = 0;
    // [-ROOT\PATH]: the key and its sub-tree go.
    virtual void delete_key(HKEY root, const std::u16string& path) = 0;
    // "NAME"=DATA, or @=DATA (empty NAME) for the default value.
    virtual void value(const std::u16string& name, DWORD type, const std::vector<BYTE>& data) = 0;
    // "NAME"=-
    virtual void delete_value(const std::u16string& name) = 0;
};
// Reads TEXT into SINK; false with "SOURCE:LINE: reason" at the first line it cannot read (SINK
// has then seen everything before that line).
CEHOST_API bool parse_regedit(const std::string& text, const std::string& source, RegeditSink& sink,
                              std::string& error);

// One call each for `cesim reg`. PATH is "ROOT\A\B" with ROOT HKEY_LOCAL_MACHINE or HKLM (and so
// on for the other predefined keys); an empty NAME is the default value. False with ERROR.
//
// The value as REGEDIT4 writes it after the "=": "text", dword:0000002a, hex:01,02, hex(7):...
CEHOST_API bool registry_get(const std::string& path, const std::string& name, std::string& printable,
                             std::string& error);
// PRESENT: whether the key at PATH, or its value NAME when given, exists. False with ERROR only
// for a path that names no key of any root.
CEHOST_API bool registry_has(const std::string& path, const std::optional<std::string>& name, bool& present,
                             std::string& error);
// Sets a value, creating the key and every missing level. TYPE is REG_SZ, REG_EXPAND_SZ, REG_LINK
// (DATA is the text), REG_DWORD, REG_DWORD_BIG_ENDIAN (a number, decimal or 0x hex), REG_MULTI_SZ
// (the strings, one per line of DATA), REG_BINARY, REG_NONE or a type number (hex bytes, "01,02"
// or "0102").
CEHOST_API bool registry_set(const std::string& path, const std::string& name, const std::string& type,
                             const std::string& data, std::string& error);
// Deletes the key at PATH with its sub-tree, or only its value NAME when given.
CEHOST_API bool registry_delete(const std::string& path, const std::optional<std::string>& name,
                                std::string& error);

// Failure injection: while on, every change the device asks for (RegSetValueEx, RegCreateKeyEx
// of a new key, the deletes, RegFlushKey) fails with ERROR_ACCESS_DENIED.
CEHOST_API void fail_registry_writes(bool fail);

} // namespace cehost
