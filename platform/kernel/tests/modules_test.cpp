// The loader: names, reference counts, DllMain, export tables and the platform's own modules.
#include <ce/kernel.h>
#include <ce/toolhelp.h>
#include <cehost/image.h>
#include <cehost/modules.h>
#include <cehost/profile.h>

#include "support/test_device.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <set>
#include <string>

namespace {

using CountedCallsFn = int (*)(const char*, DWORD);

// Fixture for the loader tests. Each test gets its own device image and, if it calls counter(),
// one reference on TestCounter.dll that TearDown gives back. A test that frees or unloads the
// counter itself has to set counter_ to null.
class Modules : public ::testing::Test {
  protected:
    // Whether the host still has the image's copy of FILE mapped.
    bool host_has(const std::string& file) const {
        // RTLD_NOLOAD maps nothing: dlopen gives a handle back only when the file is already
        // mapped in the host process.
        void* dl = dlopen(image_.host("Windows/" + file).c_str(), RTLD_NOW | RTLD_NOLOAD);
        // A successful probe takes a reference of its own. Without this dlclose the check itself
        // would keep the module mapped, and later checks would report it as still there.
        if (dl) dlclose(dl);
        return dl != nullptr;
    }
    static std::u16string file_name(HMODULE module) {
        WCHAR path[MAX_PATH] = {};
        // The length leaves out the terminator, so it is the exact size of the string built below;
        // a failed call gives 0 and so an empty string.
        DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
        return std::u16string(path, length);
    }
    // TestCounter.dll stays loaded through a test, so the counts outlive the modules it counts.
    CountedCallsFn counter() {
        // Takes one new reference at each call and overwrites counter_, while TearDown frees one.
        // Call it again only after the earlier reference is gone.
        counter_ = LoadLibraryW(u"TestCounter.dll");
        // A fatal ASSERT cannot be used in a function that returns a value, so callers assert that
        // the pointer they get is not null.
        EXPECT_NE(counter_, nullptr) << GetLastError();
        return reinterpret_cast<CountedCallsFn>(GetProcAddress(counter_, "CountedCalls"));
    }
    // Runs before the fixture's members are destroyed, so the counter is freed while its image
    // still exists.
    void TearDown() override {
        if (counter_) FreeLibrary(counter_);
    }

    cetest::TestImage image_;
    HMODULE counter_ = nullptr;
};

// The name is matched without regard to case, with or without the ".dll" and the folder, and with
// either slash. Every match has to give one handle and add to one reference count.
TEST_F(Modules, EverySpellingOfAFileIsTheSameModule) {
    const char16_t* spellings[] = {
        u"TestCounted.dll",
        u"testcounted.DLL",
        u"TESTCOUNTED",
        u"\\Windows\\testcounted.dll",
        u"/WINDOWS/TestCounted.dll",
        u"windows\\TestCounted.dll",
    };
    HMODULE first = LoadLibraryW(spellings[0]);
    ASSERT_NE(first, nullptr) << GetLastError();
    for (const char16_t* name : spellings) {
        SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
        EXPECT_EQ(LoadLibraryW(name), first);
        EXPECT_EQ(GetModuleHandleW(name), first);
    }
    EXPECT_EQ(file_name(first), u"\\Windows\\TestCounted.dll");
    // LoadDriver shares the handle and the count with LoadLibraryW, so it needs a free of its own.
    EXPECT_EQ(LoadDriver(u"testcounted.dll"), first);
    // One free for each load: the first, one per spelling and LoadDriver's.
    for (size_t i = 0; i < std::size(spellings) + 2; ++i)
        EXPECT_TRUE(FreeLibrary(first));
    // Six spellings, the first load and LoadDriver's make eight references, and eight frees unload
    // the module. Had GetModuleHandleW taken references too, the module would still be found here.
    EXPECT_EQ(GetModuleHandleW(u"TestCounted.dll"), nullptr);
    EXPECT_FALSE(host_has("TestCounted.dll"));
}

// Two loads of one module share a single attach. The first free only lowers the count, and the
// second runs the detach and unmaps the file. The counter is loaded first so that it can still be
// asked after TestCounted has gone.
TEST_F(Modules, DllMainAttachesOnceAndDetachesAtTheLastFree) {
    auto calls = counter();
    ASSERT_NE(calls, nullptr);
    HMODULE a = LoadLibraryW(u"TestCounted.dll");
    HMODULE b = LoadLibraryW(u"testcounted.dll");
    ASSERT_NE(a, nullptr) << GetLastError();
    ASSERT_EQ(a, b);
    EXPECT_EQ(calls("TestCounted", DLL_PROCESS_ATTACH), 1);
    auto instance = reinterpret_cast<HANDLE (*)()>(GetProcAddress(a, "CountedInstance"));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance(), static_cast<HANDLE>(a)); // DllMain gets the module's own handle

    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(calls("TestCounted", DLL_PROCESS_DETACH), 0);
    EXPECT_EQ(GetModuleHandleW(u"TestCounted.dll"), a);

    EXPECT_TRUE(FreeLibrary(b));
    EXPECT_EQ(calls("TestCounted", DLL_PROCESS_DETACH), 1);
    EXPECT_EQ(GetModuleHandleW(u"TestCounted.dll"), nullptr);
    EXPECT_FALSE(host_has("TestCounted.dll"));
    // The module it linked lives on, with the reference it held given back.
    EXPECT_EQ(calls("TestCounter", DLL_PROCESS_DETACH), 0);

    // The handle is stale by now; a free too many is refused and reported, and changes no other
    // module's count.
    EXPECT_FALSE(FreeLibrary(a));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// While the device goes down, a module whose last reference goes keeps its code mapped until the
// device's threads have ended: one of them may still be waiting inside it (a program's process
// ended and freed the library a driver thread waits in).
TEST_F(Modules, AModuleFreedWhileTheDeviceGoesDownStaysMappedUntilItsThreadsHaveEnded) {
    auto calls = counter();
    ASSERT_NE(calls, nullptr);
    HMODULE module = LoadLibraryW(u"TestCounted.dll");
    ASSERT_NE(module, nullptr) << GetLastError();
    auto instance = reinterpret_cast<HANDLE (*)()>(GetProcAddress(module, "CountedInstance"));
    ASSERT_NE(instance, nullptr);
    // From here the last free still runs the detach and drops the name, but the host mapping
    // stays.
    cehost::hold_module_unmaps(true);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(calls("TestCounted", DLL_PROCESS_DETACH), 1) << "detached at its last free, as ever";
    EXPECT_EQ(GetModuleHandleW(u"TestCounted.dll"), nullptr);
    EXPECT_TRUE(host_has("TestCounted.dll"));
    // Calling through this pointer after the free works only because the unmap is held back; after
    // the release below it would point into unmapped memory.
    EXPECT_EQ(instance(), static_cast<HANDLE>(module)) << "its code still runs";
    // Ending the hold carries out the unmap that was put off, with no further call for the module.
    cehost::hold_module_unmaps(false);
    EXPECT_FALSE(host_has("TestCounted.dll"));
}

// After about a million loads the handle values run out: they start again, never at 0 nor at a
// module still loaded.
TEST_F(Modules, HandlesStartAgainAfterTheLastWithoutReusingOneInUse) {
    // This module stays loaded across the wrap, so its handle is one that the restarted numbering
    // must not give out.
    HMODULE kept = LoadLibraryW(u"TestCounted.dll");
    ASSERT_NE(kept, nullptr) << GetLastError();
    HMODULE core = GetModuleHandleW(u"coredll.dll");
    // Two loads before the last handle value (0xFFFFF000, one page a handle).
    HMODULE probe = LoadLibraryW(u"TestExports.dll");
    ASSERT_NE(probe, nullptr) << GetLastError();
    FreeLibrary(probe);
    // Counts the handle values from the probe's up to the last. With the probe at 0xFFFFA000 this
    // would be 0x5000 / 0x1000 = 5, and three values would be skipped.
    auto left = DWORD((0xFFFFF000u - reinterpret_cast<uintptr_t>(probe)) / 0x1000);
    // The subtraction below is unsigned: with fewer than two values left it would wrap round to a
    // huge skip.
    ASSERT_GT(left, 2u);
    cehost::skip_module_handles(left - 2);
    std::set<HMODULE> seen;
    // Six loads cross the end of the range, as two values are left before it. Each load is freed
    // before the next, since a module still loaded would just return the same handle again.
    for (int i = 0; i < 6; ++i) {
        HMODULE m = LoadLibraryW(u"TestExports.dll");
        ASSERT_NE(m, nullptr) << "load " << i << ": " << GetLastError();
        EXPECT_NE(m, kept);
        EXPECT_NE(m, core);
        // A handle from either side of the wrap must also lead to its module's export table, not
        // merely differ from the others.
        EXPECT_NE(GetProcAddressW(m, u"?OpenDisplay@@YAHPAUHWND__@@K@Z"), nullptr) << "load " << i;
        seen.insert(m);
        EXPECT_TRUE(FreeLibrary(m));
    }
    // Six different values show that a handle just freed is not given out again at once.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(GetModuleHandleW(u"TestCounted.dll"), kept);
    EXPECT_TRUE(FreeLibrary(kept));
}

// Does not call counter(), so the one reference on TestCounter.dll is the one TestCounted holds
// through its link, and freeing TestCounted unloads both.
TEST_F(Modules, ALinkedModuleAttachesFirstAndLeavesWithItsUser) {
    // TestCounted's DllMain fails unless TestCounter attached before it.
    HMODULE counted = LoadLibraryW(u"TestCounted.dll");
    ASSERT_NE(counted, nullptr) << GetLastError();
    HMODULE linked = GetModuleHandleW(u"TestCounter.dll");
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(file_name(linked), u"\\Windows\\TestCounter.dll");
    EXPECT_TRUE(FreeLibrary(counted));
    EXPECT_EQ(GetModuleHandleW(u"TestCounter.dll"), nullptr);
    EXPECT_FALSE(host_has("TestCounter.dll"));
}

TEST_F(Modules, AFailingDllMainFailsTheLoadAndLeavesNothingLoaded) {
    auto calls = counter();
    ASSERT_NE(calls, nullptr);
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(u"TestFailInit.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    EXPECT_EQ(calls("TestFailInit", DLL_PROCESS_ATTACH), 1);
    // The DllMain that refused its attach is still called once for the detach, before the module
    // is unmapped.
    EXPECT_EQ(calls("TestFailInit", DLL_PROCESS_DETACH), 1);
    EXPECT_EQ(GetModuleHandleW(u"TestFailInit.dll"), nullptr);
    EXPECT_FALSE(host_has("TestFailInit.dll"));

    // Its reference on TestCounter went too: one free unloads the counter.
    EXPECT_TRUE(FreeLibrary(counter_));
    // The handle is already freed; left set, TearDown would free it a second time.
    counter_ = nullptr;
    EXPECT_EQ(GetModuleHandleW(u"TestCounter.dll"), nullptr);
}

TEST_F(Modules, FilesThatAreMissingOrNoModulesFail) {
    std::ofstream(image_.host("Windows/Text.dll")) << "not a module\n";
    // Opening the stream creates the file and nothing is written, so the loader meets a file of
    // zero length.
    std::ofstream(image_.host("Windows/Empty.dll")).flush();
    std::ofstream(image_.host("Root.dll")) << "not a module either\n";
    struct Case {
        const char16_t* name;
        DWORD error;
    } cases[] = {
        {u"NoSuchModule.dll", ERROR_MOD_NOT_FOUND},
        {u"\\Temp\\TestCounted.dll", ERROR_MOD_NOT_FOUND},
        {u"..\\TestCounted.dll", ERROR_MOD_NOT_FOUND},
        {u"text.dll", ERROR_BAD_FORMAT},
        {u"Empty.dll", ERROR_BAD_FORMAT},
        {u"root", ERROR_BAD_FORMAT}, // a bare name not in \Windows is looked for in "\"
        {u"", ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        // Cleared before each call, so that an error left by the call before cannot pass for this
        // one's.
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(c.name), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
        SetLastError(0);
        EXPECT_EQ(LoadDriver(c.name), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(GetModuleHandleW(u"Text.dll"), nullptr);
}

TEST_F(Modules, ExportsComeFromTheTableByNameOrOrdinalThenFromTheModuleItself) {
    HMODULE m = LoadLibraryW(u"TestExports.dll");
    ASSERT_NE(m, nullptr) << GetLastError();
    using OpenDisplay = int (*)(HWND, DWORD);
    using Value = int (*)();

    auto open = reinterpret_cast<OpenDisplay>(GetProcAddress(m, "?OpenDisplay@@YAHPAUHWND__@@K@Z"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open(nullptr, 4), 5);
    EXPECT_EQ(GetProcAddressW(m, u"?OpenDisplay@@YAHPAUHWND__@@K@Z"), reinterpret_cast<FARPROC>(open));

    // A small integer in place of the name pointer is an ordinal. It points at no string, so a
    // failure message must print the value and not the name.
    struct Case {
        LPCWSTR name;
        int value;
    } found[] = {
        {reinterpret_cast<LPCWSTR>(240), 240},
        {reinterpret_cast<LPCWSTR>(241), 241},
        {u"ItemOptions", 241},
        {u"PlainExport", 7}, // no row: the module's own symbol
    };
    for (const auto& c : found) {
        auto f = reinterpret_cast<Value>(GetProcAddress(m, c.name));
        ASSERT_NE(f, nullptr) << c.value;
        EXPECT_EQ(f(), c.value);
    }
    // Row 241 has both a name and an ordinal, and both ways must reach the same address.
    EXPECT_EQ(GetProcAddressA(m, "ItemOptions"), GetProcAddressW(m, reinterpret_cast<LPCWSTR>(241)));

    LPCWSTR missing[] = {
        u"NoSuchExport", reinterpret_cast<LPCWSTR>(7), reinterpret_cast<LPCWSTR>(0),
        u"CountCall",    // TestCounter's, which this module links
        u"LoadLibraryW", // coredll's
        u"itemoptions",  // names are exact
        u"\u00c4pfel",   // no export has such a name
    };
    for (LPCWSTR name : missing) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddressW(m, name), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
        // dlerror returns the thread's last loader error and clears it, so null here means the
        // failed lookup has already consumed its own.
        EXPECT_EQ(dlerror(), nullptr); // the host's error record is not left on the thread
    }
    EXPECT_TRUE(FreeLibrary(m));

    SetLastError(0);
    EXPECT_EQ(GetProcAddress(m, "PlainExport"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Modules, PlatformModulesOfferOnlyWhatTheProfilesSystemHas) {
    cehost::Profile older = cehost::current_profile();
    // PlainExport is listed although TestExports.dll owns it, to show further down that the list
    // does not touch the product's modules.
    older.system.absent_functions = {"GetTickCount", "Process32Next", "PlainExport"};
    older.system.input_panel = false;
    cehost::set_current_profile(older);

    HMODULE core = LoadLibraryW(u"COREDLL.DLL");
    ASSERT_NE(core, nullptr) << GetLastError();
    EXPECT_EQ(GetModuleHandleW(u"coredll"), core);
    // A second reference on coredll.dll, which is why it is freed twice at the end.
    EXPECT_EQ(LoadLibraryW(u"\\Windows\\coredll.dll"), core);
    EXPECT_EQ(file_name(core), u"\\Windows\\coredll.dll");
    HMODULE toolhelp = LoadLibraryW(u"toolhelp.dll");
    ASSERT_NE(toolhelp, nullptr) << GetLastError();
    HMODULE product = LoadLibraryW(u"TestExports.dll");
    ASSERT_NE(product, nullptr) << GetLastError();

    struct Case {
        HMODULE module;
        const char* name;
        FARPROC expected; // null: not found
    } cases[] = {
        {core, "GetTickCount", nullptr},
        {core, "SipShowIM", nullptr}, // no input panel on this system
        {core, "Sleep", reinterpret_cast<FARPROC>(&Sleep)},
        {core, "SystemParametersInfoW", reinterpret_cast<FARPROC>(&SystemParametersInfoW)},
        {toolhelp, "Process32Next", nullptr},
        {toolhelp, "Process32First", reinterpret_cast<FARPROC>(&Process32First)},
        {toolhelp, "CreateToolhelp32Snapshot", reinterpret_cast<FARPROC>(&CreateToolhelp32Snapshot)},
        {toolhelp, "Sleep", nullptr}, // toolhelp.dll does not pass on coredll's other exports
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(c.module, c.name), c.expected);
        if (!c.expected) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
        }
    }
    EXPECT_NE(GetProcAddress(product, "PlainExport"), nullptr); // the product's modules are never filtered

    older.system.absent_functions.clear();
    older.system.input_panel = true;
    // The profile is a local copy, so the changes count once it is set again. The handles loaded
    // earlier then find the functions, which shows that the filter works at each lookup and not at
    // the load.
    cehost::set_current_profile(older);
    EXPECT_EQ(GetProcAddress(core, "GetTickCount"), reinterpret_cast<FARPROC>(&GetTickCount));
    EXPECT_NE(GetProcAddress(core, "SipShowIM"), nullptr);
    EXPECT_EQ(GetProcAddress(toolhelp, "Process32Next"), reinterpret_cast<FARPROC>(&Process32Next));

    EXPECT_TRUE(FreeLibrary(product));
    EXPECT_TRUE(FreeLibrary(toolhelp));
    EXPECT_TRUE(FreeLibrary(core));
    EXPECT_TRUE(FreeLibrary(core));
    EXPECT_EQ(GetModuleHandleW(u"coredll.dll"), core); // coredll.dll never leaves
}

TEST_F(Modules, FileNamesThatDoNotFitAreCutAndTerminated) {
    HMODULE m = LoadLibraryW(u"TestCounted.dll");
    ASSERT_NE(m, nullptr) << GetLastError();
    WCHAR small[6];
    SetLastError(0);
    // A cut name fills the buffer: five characters and the terminator, with the full size 6
    // returned. A name that fits returns its length without the terminator, as the 24 of 25 below.
    EXPECT_EQ(GetModuleFileNameW(m, small, 6), 6u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::u16string(small), u"\\Wind");
    WCHAR exact[25];
    EXPECT_EQ(GetModuleFileNameW(m, exact, 25), 24u); // "\Windows\TestCounted.dll" and its terminator
    EXPECT_EQ(std::u16string(exact), u"\\Windows\\TestCounted.dll");
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(0x1234), exact, 25), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // A host thread runs no .exe.
    EXPECT_EQ(GetModuleHandleW(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(m));
}

TEST_F(Modules, UnloadingAllDetachesEveryModuleAndKeepsCoredll) {
    auto calls = counter();
    ASSERT_NE(calls, nullptr);
    ASSERT_NE(LoadLibraryW(u"TestCounted.dll"), nullptr);
    ASSERT_NE(LoadLibraryW(u"TestCounted.dll"), nullptr);
    ASSERT_NE(LoadLibraryW(u"TestExports.dll"), nullptr);
    // Unloads whatever the reference counts say: TestCounted still has two loads that were not
    // freed.
    cehost::unload_all_modules();
    // The counter went with the rest, so TearDown must not free this handle.
    counter_ = nullptr;
    for (const char16_t* name : {u"TestCounted.dll", u"TestCounter.dll", u"TestExports.dll"})
        EXPECT_EQ(GetModuleHandleW(name), nullptr);
    for (const char* file : {"TestCounted.dll", "TestCounter.dll", "TestExports.dll"})
        EXPECT_FALSE(host_has(file));
    EXPECT_NE(GetModuleHandleW(u"coredll.dll"), nullptr);

    // A later load starts afresh.
    calls = counter();
    HMODULE counted = LoadLibraryW(u"TestCounted.dll");
    ASSERT_NE(counted, nullptr) << GetLastError();
    EXPECT_EQ(calls("TestCounted", DLL_PROCESS_ATTACH), 1);
    EXPECT_EQ(calls("TestCounted", DLL_PROCESS_DETACH), 0);
    EXPECT_TRUE(FreeLibrary(counted));
}

} // namespace
