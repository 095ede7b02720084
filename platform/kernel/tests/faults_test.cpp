// The host's fault points: counted calls failing on the Nth call, the watched thread, a read-only
// registry key and a registry without room.
#include <ce/errors.h>
#include <ce/kernel.h>
#include <ce/menus.h>
#include <ce/registry.h>
#include <ce/window.h>
#include <cehost/faults.h>
#include <cehost/registry.h>

#include "support/test_device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

class Faults : public ::testing::Test {
  protected:
    cetest::TestImage image;
    void SetUp() override {
        cehost::clear_faults();
        cehost::clear_registry();
    }
    void TearDown() override {
        cehost::clear_faults();
        cehost::clear_registry();
    }
};

// Each point fails exactly its Nth counted call, once, with the call's own failure value.
TEST_F(Faults, EachPointFailsItsNthCallOnce) {
    struct Case {
        cehost::FaultPoint point;
        // One counted call: whether it worked; it cleans up after itself.
        bool (*call)();
    };
    static DWORD (*const idle)(LPVOID) = [](LPVOID) -> DWORD { return 0; };
    const Case cases[] = {
        {cehost::FaultPoint::Allocation,
         [] {
             HLOCAL block = LocalAlloc(LMEM_FIXED, 8);
             LocalFree(block);
             return block != nullptr;
         }},
        {cehost::FaultPoint::Mapping,
         [] {
             HANDLE mapping =
                 CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
             if (mapping) CloseHandle(mapping);
             return mapping != nullptr;
         }},
        {cehost::FaultPoint::Window,
         [] {
             WNDCLASSW wc{};
             wc.lpfnWndProc = DefWindowProcW;
             wc.lpszClassName = u"FaultWindow";
             RegisterClassW(&wc);
             HWND window =
                 CreateWindowExW(0, u"FaultWindow", u"", 0, 0, 0, 4, 4, nullptr, nullptr, nullptr, nullptr);
             if (window) DestroyWindow(window);
             return window != nullptr;
         }},
        {cehost::FaultPoint::Menu,
         [] {
             HMENU menu =
                 (cehost::fault_count(cehost::FaultPoint::Menu) % 2) ? CreateMenu() : CreatePopupMenu();
             if (menu) DestroyMenu(menu);
             return menu != nullptr;
         }},
        {cehost::FaultPoint::Thread,
         [] {
             HANDLE thread = CreateThread(nullptr, 0, idle, nullptr, CREATE_SUSPENDED, nullptr);
             if (!thread) return false;
             ResumeThread(thread);
             WaitForSingleObject(thread, INFINITE);
             CloseHandle(thread);
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.point));
        cehost::reset_fault_counts();
        cehost::fail_next(c.point, 2);
        SetLastError(0);
        EXPECT_TRUE(c.call());
        EXPECT_FALSE(c.call());
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
        EXPECT_TRUE(c.call()) << "fires once";
        EXPECT_EQ(cehost::fault_count(c.point), 3u);
    }
}

// A view of a mapping that exists is a counted call of its own.
TEST_F(Faults, MapViewOfFileIsCountedBesideTheMapping) {
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
    ASSERT_NE(mapping, nullptr);
    cehost::reset_fault_counts();
    cehost::fail_next(cehost::FaultPoint::Mapping, 1);
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    EXPECT_NE(view, nullptr);
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    EXPECT_EQ(cehost::fault_count(cehost::FaultPoint::Mapping), 2u);
}

// Watching one thread: another thread's calls are neither counted nor failed.
TEST_F(Faults, OnlyTheWatchedThreadCounts) {
    cehost::count_only_this_thread(true);
    cehost::fail_next(cehost::FaultPoint::Allocation, 1);
    HLOCAL elsewhere = nullptr;
    std::thread([&] { elsewhere = LocalAlloc(LMEM_FIXED, 8); }).join();
    EXPECT_NE(elsewhere, nullptr);
    LocalFree(elsewhere);
    EXPECT_EQ(cehost::fault_count(cehost::FaultPoint::Allocation), 0u);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, 8), nullptr);
    EXPECT_EQ(cehost::fault_count(cehost::FaultPoint::Allocation), 1u);
}

class ReadOnlyKey : public Faults {
  protected:
    static LONG create(LPCWSTR path) {
        HKEY key = nullptr;
        LONG e = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, 0, nullptr, &key, nullptr);
        if (e == ERROR_SUCCESS) RegCloseKey(key);
        return e;
    }
    static LONG set(LPCWSTR path, LPCWSTR name, DWORD value) {
        HKEY key = nullptr;
        LONG e = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, 0, &key);
        if (e != ERROR_SUCCESS) return e;
        e = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
        return e;
    }
    static LONG delete_value(LPCWSTR path, LPCWSTR name) {
        HKEY key = nullptr;
        LONG e = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, 0, &key);
        if (e != ERROR_SUCCESS) return e;
        e = RegDeleteValueW(key, name);
        RegCloseKey(key);
        return e;
    }
};

// Below "A\B" (in any case) nothing changes; beside it and above it everything does, except a
// delete that would take it along.
TEST_F(ReadOnlyKey, WritesAtOrBelowTheKeyAreDenied) {
    for (LPCWSTR path : {u"A\\B\\C", u"A\\D"})
        ASSERT_EQ(create(path), ERROR_SUCCESS);
    ASSERT_EQ(set(u"A\\B", u"v", 1), ERROR_SUCCESS);
    cehost::set_read_only_key(HKEY_LOCAL_MACHINE, u"a\\b");

    EXPECT_EQ(set(u"A\\B", u"v", 2), ERROR_ACCESS_DENIED);
    EXPECT_EQ(set(u"A\\B\\C", u"w", 2), ERROR_ACCESS_DENIED);
    EXPECT_EQ(delete_value(u"A\\B", u"v"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(create(u"A\\B\\E"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(create(u"A\\B\\C"), ERROR_SUCCESS) << "opening is no write";
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"A\\B\\C"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"A"), ERROR_ACCESS_DENIED) << "it holds the key";

    EXPECT_EQ(set(u"A", u"v", 2), ERROR_SUCCESS);
    EXPECT_EQ(set(u"A\\D", u"v", 2), ERROR_SUCCESS);
    EXPECT_EQ(create(u"A\\BB"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"A\\D"), ERROR_SUCCESS);

    cehost::clear_read_only_key();
    EXPECT_EQ(set(u"A\\B", u"v", 2), ERROR_SUCCESS);
}

// A read-only key that does not exist yet cannot be made either, nor anything below it.
TEST_F(ReadOnlyKey, AMissingKeyCannotBeCreated) {
    cehost::set_read_only_key(HKEY_CURRENT_USER, u"X\\Y");
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"X\\Y\\Z", 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"X", 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(create(u"X\\Y"), ERROR_SUCCESS) << "the same path below another root";
}

// Room for exactly one new DWORD named "ab" (4 + 4 bytes): the next growth is a full device,
// a replacement of the same size still fits, and a delete makes room again.
TEST_F(ReadOnlyKey, AFullRegistryRefusesGrowthOnly) {
    ASSERT_EQ(create(u"K"), ERROR_SUCCESS);
    cehost::set_registry_room(8);
    EXPECT_EQ(set(u"K", u"ab", 1), ERROR_SUCCESS);
    EXPECT_EQ(set(u"K", u"c", 1), ERROR_DISK_FULL);
    EXPECT_EQ(create(u"K\\L"), ERROR_DISK_FULL);
    EXPECT_EQ(set(u"K", u"ab", 2), ERROR_SUCCESS);
    EXPECT_EQ(delete_value(u"K", u"ab"), ERROR_SUCCESS);
    EXPECT_EQ(set(u"K", u"cd", 1), ERROR_SUCCESS);
    cehost::unlimit_registry_room();
    EXPECT_EQ(set(u"K", u"ef", 1), ERROR_SUCCESS);
}

// The module and its variants leave the image; others stay.
TEST_F(Faults, ModuleVariantsLeaveTheImage) {
    namespace fs = std::filesystem;
    fs::path windows = fs::path(image.root()) / "Windows";
    for (const char* name : {"X.dll", "x.dll.PT.MUI", "X.dll.0409.MUI", "X.dllx", "Y.dll"})
        std::ofstream(windows / name) << "MZ";
    EXPECT_EQ(cehost::remove_module_from_image(u"X.DLL"), 3);
    EXPECT_TRUE(fs::exists(windows / "X.dllx"));
    EXPECT_TRUE(fs::exists(windows / "Y.dll"));
}

} // namespace
