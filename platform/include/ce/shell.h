// The shell's special folders and its allocator. Programs reach these through "ceshell.dll",
// loaded at run time, so the function types are declared beside the functions.
#pragma once

#include <ce/types.h>

// Result codes of the shell functions.
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// Folder ids the device's shell knows.
#define CSIDL_PROGRAMS 0x0002
#define CSIDL_STARTUP 0x0007
#define CSIDL_STARTMENU 0x000B

// An item list: items of CB bytes each (CB counting itself), ended by an item whose CB is 0.
struct SHITEMID {
    USHORT cb;
    BYTE abID[1];
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
static_assert(sizeof(SHITEMID) == 4);

// The shell's allocator: item lists the shell hands out are freed through it.
struct IMalloc {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual void* Alloc(ULONG bytes) = 0;
    virtual void* Realloc(void* block, ULONG bytes) = 0;
    virtual void Free(void* block) = 0;
    virtual ULONG GetSize(void* block) = 0;

  protected:
    ~IMalloc() = default;
};
typedef IMalloc* LPMALLOC;

// The item list of folder CSIDL, allocated with the shell allocator; E_INVALIDARG for an unknown
// folder or a null OUT.
CEAPI HRESULT SHGetSpecialFolderLocation(HWND owner, int csidl, LPITEMIDLIST* out);
// PATH (MAX_PATH characters) gets the folder the list names; FALSE for a list of no folder.
CEAPI BOOL SHGetPathFromIDList(LPCITEMIDLIST list, LPWSTR path);
// The shell allocator with a reference taken for the caller.
CEAPI HRESULT SHGetMalloc(LPMALLOC* out);

typedef HRESULT (*PFN_SHGetSpecialFolderLocation)(HWND owner, int csidl, LPITEMIDLIST* out);
typedef BOOL (*PFN_SHGetPathFromIDList)(LPCITEMIDLIST list, LPWSTR path);
typedef HRESULT (*PFN_SHGetMalloc)(LPMALLOC* out);
