#include "util/registry_helpers.h"

#include <ce/kernel.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Counts the terminator. Value names may outgrow it in enum_value, but for sub-key names it is a
// fixed limit.
constexpr DWORD kCopyNameChars = 256;
// Only a starting size in enum_value, but the hard limit for RegCopyValue.
constexpr DWORD kCopyDataBytes = 1024;

// A key handle closed when it leaves scope.
class Key {
  public:
    Key() = default;
    ~Key() {
        if (key_) RegCloseKey(key_);
    }
    // A copy would close the same handle a second time.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    // Use a Key for one open or create only: neither closes a handle it already holds.
    bool open(HKEY root, LPCWSTR path) {
        return RegOpenKeyExW(root, path, 0, KEY_ALL_ACCESS, &key_) == ERROR_SUCCESS;
    }
    bool create(HKEY root, LPCWSTR path) {
        DWORD disposition;
        return RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, &disposition) ==
               ERROR_SUCCESS;
    }
    HKEY get() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

// A null or empty PATH stands for the root, so "B" stays "B", while "Soft" and "B" give "Soft\B".
std::u16string join(LPCWSTR path, LPCWSTR name) {
    std::u16string joined = path ? path : u"";
    if (!joined.empty()) joined += u'\\';
    return joined + name;
}

// Where a copy's destination lies against its source.
enum class Placement {
    Apart,
    Same,   // nothing to copy
    Inside, // copying would feed on its own output
};

Placement placement(HKEY dest_root, LPCWSTR dest, HKEY source_root, LPCWSTR source) {
    if (dest_root != source_root) return Placement::Apart;
    std::u16string d = dest ? dest : u"", s = source ? source : u"";
    if (d.size() < s.size() || lstrcmpiW(d.substr(0, s.size()).c_str(), s.c_str()) != 0)
        return Placement::Apart;
    if (d.size() == s.size()) return Placement::Same;
    return s.empty() || d[s.size()] == u'\\' ? Placement::Inside : Placement::Apart;
}

// Enumerates value INDEX of KEY; a name or data beyond the copy buffers is read into buffers of the
// size the key reports.
LONG enum_value(HKEY key, DWORD index, std::vector<WCHAR>& name, DWORD& type, std::vector<BYTE>& data,
                DWORD& size) {
    name.assign(kCopyNameChars, 0);
    data.assign(kCopyDataBytes, 0);
    for (int attempt = 0; attempt < 2; ++attempt) {
        DWORD name_chars = static_cast<DWORD>(name.size());
        size = static_cast<DWORD>(data.size());
        LONG result = RegEnumValueW(key, index, name.data(), &name_chars, nullptr, &type, data.data(), &size);
        if (result != ERROR_MORE_DATA) return result;
        DWORD max_name = 0, max_data = 0;
        if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &max_name,
                             &max_data, nullptr, nullptr) != ERROR_SUCCESS)
            return result;
        // The reported longest name leaves out the terminator, hence the 1. A value of 3000 bytes
        // fails the first attempt at 1024 and is read on the second.
        name.assign(std::max<size_t>(name.size(), max_name + 1), 0);
        data.assign(std::max<size_t>(data.size(), max_data), 0);
    }
    return ERROR_MORE_DATA;
}

} // namespace

CEAPI BOOL RegGetValue(HKEY root, LPCWSTR sub_key, LPCWSTR name, const void* default_data, void* buffer,
                       DWORD size) {
    Key key;
    if (key.open(root, sub_key)) {
        // A value longer than SIZE makes the query fail and so ends in the default: 8 stored bytes
        // do not go into a 4-byte buffer.
        DWORD read = size;
        if (RegQueryValueExW(key.get(), name, nullptr, nullptr, static_cast<LPBYTE>(buffer), &read) ==
            ERROR_SUCCESS)
            return TRUE;
    }
    if (!default_data) return FALSE;
    // DEFAULT_DATA must have SIZE readable bytes, even when it is a shorter string.
    std::memcpy(buffer, default_data, size);
    return TRUE;
}

CEAPI BOOL RegSetValue(HKEY root, LPCWSTR sub_key, LPCWSTR name, DWORD type, const void* data, DWORD size) {
    Key key;
    if (!key.create(root, sub_key)) return FALSE;
    return RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

CEAPI BOOL RegDeleteVal(HKEY root, LPCWSTR sub_key, LPCWSTR name) {
    Key key;
    if (!key.open(root, sub_key)) return FALSE;
    RegDeleteValueW(key.get(), name);
    return TRUE;
}

CEAPI BOOL RegCopyValue(HKEY dest_root, LPCWSTR dest_key, LPCWSTR dest_name, HKEY source_root,
                        LPCWSTR source_key, LPCWSTR source_name) {
    Key source, dest;
    if (!source.open(source_root, source_key)) return FALSE;
    // Comes after the source key has opened but before the value is read, so a missing value or
    // one over 1024 bytes fails with the destination key already there.
    if (!dest.create(dest_root, dest_key)) return FALSE;
    BYTE data[kCopyDataBytes];
    DWORD type = REG_NONE, size = sizeof data;
    if (RegQueryValueExW(source.get(), source_name, nullptr, &type, data, &size) != ERROR_SUCCESS)
        return FALSE;
    return RegSetValueExW(dest.get(), dest_name, 0, type, data, size) == ERROR_SUCCESS;
}

CEAPI BOOL RegCopyKey(HKEY dest_root, LPCWSTR dest_key, HKEY source_root, LPCWSTR source_key) {
    Key source, dest;
    switch (placement(dest_root, dest_key, source_root, source_key)) {
    case Placement::Inside:
        return FALSE;
    case Placement::Same:
        return source.open(source_root, source_key);
    case Placement::Apart:
        break;
    }
    if (!source.open(source_root, source_key)) return FALSE;
    if (!dest.create(dest_root, dest_key)) return FALSE;

    std::vector<WCHAR> name;
    std::vector<BYTE> data;
    for (DWORD index = 0;; ++index) {
        DWORD type = REG_NONE, size = 0;
        LONG result = enum_value(source.get(), index, name, type, data, size);
        if (result == ERROR_MORE_DATA) continue; // grew between the two reads: leave it
        if (result != ERROR_SUCCESS) break;
        RegSetValueExW(dest.get(), name.data(), 0, type, data.data(), size);
    }
    for (DWORD index = 0;; ++index) {
        WCHAR sub[kCopyNameChars];
        DWORD chars = kCopyNameChars;
        LONG result = RegEnumKeyExW(source.get(), index, sub, &chars, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_MORE_DATA) continue; // a name no key path could hold
        if (result != ERROR_SUCCESS) break;
        RegCopyKey(dest_root, join(dest_key, sub).c_str(), source_root, join(source_key, sub).c_str());
    }
    return TRUE;
}
