// A module's .res bytes through the platform's resource API: each resource the bytes hold is
// loaded as its type says (string tables, menus, icons, cursors, bitmaps) at a few sizes. The
// holder module is loaded afresh for each input.
#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/icons.h>
#include <ce/kernel.h>
#include <ce/menus.h>
#include <ce/modules.h>
#include <ce/resources.h>
#include <cehost/clock.h>
#include <cehost/image.h>
#include <cehost/profile.h>

// Internal to coredll; compiled here to list what the bytes hold.
#include "../platform/kernel/resources_format.cpp"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char16_t kModule[] = u"FuzzResources.dll";

// A device image holding only the holder module, for the whole run.
void make_image() {
    static bool made = false;
    if (made) return;
    made = true;
    std::string error;
    auto profile = cehost::find_profile("ppc-421-qvga", error);
    if (!profile) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    cehost::set_current_profile(*profile);
    char pattern[] = "/tmp/ce-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    fs::path windows = fs::path(pattern) / "Windows";
    fs::create_directories(windows);
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&make_image), &self)) std::abort();
    fs::path holder = fs::path(self.dli_fname).parent_path() / "../fuzz-modules/FuzzResources.dll";
    fs::copy_file(holder, windows / "FuzzResources.dll");
    cehost::set_image_root(pattern);
    cehost::set_clock_mode(cehost::ClockMode::Manual);
    // Removed at exit; a crash leaves it in /tmp.
    static std::string root = pattern;
    std::atexit([] { fs::remove_all(root); });
}

// ID as the API takes it: an ordinal, or a terminated copy of the name in NAME.
LPCWSTR id_of(const ce::kernel::ResourceId& id, std::u16string& name) {
    if (id.name.empty()) return MAKEINTRESOURCEW(id.ordinal);
    name = std::u16string(id.name);
    return name.c_str();
}

void load_strings(HMODULE module, WORD block) {
    if (block == 0) return;
    for (UINT i = 0; i < 16; ++i) {
        UINT id = UINT(block - 1) * 16 + i;
        WCHAR buffer[8];
        LoadStringW(module, id, buffer, 8);
        const WCHAR* text = nullptr;
        int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
        // The text stays inside the module's bytes; touch each unit so that ASan sees a read past them.
        volatile WCHAR sum = 0;
        for (int k = 0; text && k < length; ++k)
            sum = WCHAR(sum + text[k]);
    }
}

void load_entry(HMODULE module, const ce::kernel::ResourceEntry& e) {
    if (!e.type.name.empty()) return;
    std::u16string name;
    LPCWSTR id = id_of(e.name, name);
    switch (e.type.ordinal) {
    case 6: // RT_STRING
        if (e.name.name.empty()) load_strings(module, e.name.ordinal);
        break;
    case 4: // RT_MENU
        if (HMENU menu = LoadMenuW(module, id)) DestroyMenu(menu);
        break;
    case 14: // RT_GROUP_ICON
        for (int side : {0, 16, 3})
            if (HANDLE icon = LoadImageW(module, id, IMAGE_ICON, side, side, 0)) DestroyIcon(HICON(icon));
        break;
    case 12: // RT_GROUP_CURSOR
        for (int side : {0, 32, 5})
            if (HANDLE cursor = LoadImageW(module, id, IMAGE_CURSOR, side, side, 0))
                DestroyCursor(HCURSOR(cursor));
        break;
    case 2: // RT_BITMAP
        if (HBITMAP bitmap = LoadBitmapW(module, id)) DeleteObject(bitmap);
        if (HANDLE bitmap = LoadImageW(module, id, IMAGE_BITMAP, 7, 3, 0)) DeleteObject(HBITMAP(bitmap));
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    make_image();
    if (size == 0) return 0;
    // Exactly SIZE bytes (aligned as a module's are), so that a read past them is caught.
    std::vector<BYTE> bytes(data, data + size);
    HMODULE module = LoadLibraryW(kModule);
    if (!module) {
        std::fprintf(stderr, "LoadLibraryW(FuzzResources.dll): %u\n", unsigned(GetLastError()));
        std::abort();
    }
    auto* table = reinterpret_cast<const BYTE**>(GetProcAddressW(module, u"ce_resource_table"));
    if (!table) std::abort();
    table[0] = bytes.data();
    table[1] = bytes.data() + size;
    if (auto entries = ce::kernel::parse_resources(bytes.data(), size))
        for (const auto& e : *entries)
            load_entry(module, e);
    // The last FreeLibrary drops the module's parsed resources with it.
    FreeLibrary(module);
    return 0;
}
