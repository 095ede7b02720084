// Special folders: an item list carries the folder's device path as its one item.
#include "allocator.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/sync.h>
#include <ce/wstring.h>
#include <cehost/profile.h>

#include <algorithm>

#include <cstring>

namespace {

// Turns a special folder's number into an item list and back into a path.
// SHGetSpecialFolderLocation looks the number up in a fixed table, refuses folders the current
// profile names as absent, makes the missing directories and packs the path into a block from the
// shell allocator. SHGetPathFromIDList copies the text out again. The list is a 16-bit byte count,
// the path with its terminator, and a zero count as the end.
struct SpecialFolder {
    int csidl;
    const WCHAR* path;
    const char* profile_name; // as a profile's "absent_folders" names it
};

constexpr SpecialFolder kFolders[] = {
    {CSIDL_PROGRAMS, u"\\Windows\\Start Menu\\Programs", "programs"},
    {CSIDL_STARTUP, u"\\Windows\\StartUp", "startup"},
    {CSIDL_STARTMENU, u"\\Windows\\Start Menu", "startmenu"},
};

bool absent(const SpecialFolder& folder) {
    const auto& names = cehost::current_profile().system.absent_folders;
    return std::find(names.begin(), names.end(), folder.profile_name) != names.end();
}

// Null for a folder the system does not know or lacks.
const WCHAR* folder_path(int csidl) {
    for (const SpecialFolder& folder : kFolders)
        if (folder.csidl == csidl) return absent(folder) ? nullptr : folder.path;
    return nullptr;
}

// The device's ROM holds these folders; an image laid before the shell knew them gets each
// missing level here.
void ensure_folder(const WCHAR* path) {
    WCHAR partial[MAX_PATH] = {};
    // Testing path[i - 1] lets the pass on the terminator run, so the last level is made too.
    // "\Windows\StartUp" tries "\Windows" and then the whole path, parents first because
    // CreateDirectoryW makes one level only.
    for (int i = 1; path[i - 1]; ++i) {
        if (path[i] != u'\\' && path[i] != 0) continue;
        lstrcpynW(partial, path, i + 1);
        if (GetFileAttributesW(partial) == INVALID_FILE_ATTRIBUTES) CreateDirectoryW(partial, nullptr);
    }
}

constexpr size_t kHeaderBytes = sizeof(USHORT);

} // namespace

CEAPI HRESULT SHGetSpecialFolderLocation(HWND, int csidl, LPITEMIDLIST* out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    const WCHAR* path = folder_path(csidl);
    if (!path) return E_INVALIDARG;
    ensure_folder(path);

    size_t path_bytes = (ce_wcslen(path) + 1) * sizeof(WCHAR);
    // The count includes its own two bytes: "\Windows\StartUp" has 16 characters, so 34 bytes with
    // the terminator and 36 here; the block adds two for the end.
    auto item_bytes = static_cast<USHORT>(kHeaderBytes + path_bytes);
    auto* list = static_cast<BYTE*>(shell_allocator().Alloc(item_bytes + kHeaderBytes));
    if (!list) return E_OUTOFMEMORY;
    std::memcpy(list, &item_bytes, kHeaderBytes);
    std::memcpy(list + kHeaderBytes, path, path_bytes);
    const USHORT end = 0;
    std::memcpy(list + item_bytes, &end, kHeaderBytes);
    *out = reinterpret_cast<LPITEMIDLIST>(list);
    return S_OK;
}

CEAPI BOOL SHGetPathFromIDList(LPCITEMIDLIST list, LPWSTR path) {
    if (!list || !path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    path[0] = 0;
    USHORT item_bytes = list->mkid.cb;
    // Undoes that sum: 36 gives 17 characters, terminator included.
    size_t chars = item_bytes > kHeaderBytes ? (item_bytes - kHeaderBytes) / sizeof(WCHAR) : 0;
    if (chars == 0 || chars > MAX_PATH) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::memcpy(path, list->mkid.abID, chars * sizeof(WCHAR));
    path[chars - 1] = 0;
    return TRUE;
}
