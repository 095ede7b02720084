// System facts from the profile, API sets and reset requests.
#include <ce/kernel.h>
#include <ce/sync.h>
#include <cehost/profile.h>
#include <cehost/system.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Fields not set here keep the defaults of the Profile type.
cehost::Profile profile(const char* platform, const char* oem, DWORD major, DWORD minor, DWORD build,
                        LANGID language) {
    cehost::Profile p;
    p.name = "test";
    p.system.platform_type = platform;
    p.system.oem_info = oem;
    p.system.major = major;
    p.system.minor = minor;
    p.system.build = build;
    p.system.language = language;
    return p;
}

// The profile, the reset request and the API sets are held by the host and outlast a test. The
// profile is saved and put back; the other two are cleared before and after.
class System : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = cehost::current_profile();
        cehost::clear_reset_request();
        cehost::clear_api_sets();
    }
    void TearDown() override {
        cehost::set_current_profile(saved_);
        cehost::clear_reset_request();
        cehost::clear_api_sets();
    }
    cehost::Profile saved_;
};

// BYTES is the size stated to the call and may be less than the buffer's real 128 bytes. The fill
// keeps leftover zeros from passing for a terminator, and a refusal comes back as a text that no
// case expects.
std::u16string spi_text(UINT action, UINT bytes) {
    WCHAR buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    if (!SystemParametersInfoW(action, bytes, buffer, 0)) return u"(failed)";
    return buffer;
}

TEST_F(System, PlatformTypeOemTextVersionAndLanguageAreTheProfiles) {
    // The two profiles differ in every field checked, so an answer that ignored the profile would
    // fail at least one of them.
    struct Case {
        cehost::Profile profile;
        const char16_t* platform;
        const char16_t* oem;
    } cases[] = {
        {profile("PocketPC", "Acme Pocket 2", 4, 21, 1088, 0x0407), u"PocketPC", u"Acme Pocket 2"},
        {profile("HPC", "Acme H/PC", 3, 0, 126, 0x0409), u"HPC", u"Acme H/PC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile.system.platform_type);
        cehost::set_current_profile(c.profile);
        EXPECT_EQ(spi_text(SPI_GETPLATFORMTYPE, sizeof(WCHAR[64])), c.platform);
        EXPECT_EQ(spi_text(SPI_GETOEMINFO, sizeof(WCHAR[64])), c.oem);

        OSVERSIONINFOW version{};
        version.dwOSVersionInfoSize = sizeof version;
        // Set beforehand so that the check below shows the call itself emptied the string.
        version.szCSDVersion[0] = u'x';
        ASSERT_TRUE(GetVersionExW(&version));
        EXPECT_EQ(version.dwMajorVersion, c.profile.system.major);
        EXPECT_EQ(version.dwMinorVersion, c.profile.system.minor);
        EXPECT_EQ(version.dwBuildNumber, c.profile.system.build);
        EXPECT_EQ(version.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_CE));
        EXPECT_EQ(version.szCSDVersion[0], 0);

        EXPECT_EQ(GetUserDefaultLangID(), c.profile.system.language);
        EXPECT_EQ(GetSystemDefaultLangID(), c.profile.system.language);
        // A locale identifier with the default sort order has the same value as its language
        // identifier.
        EXPECT_EQ(GetUserDefaultLCID(), static_cast<LCID>(c.profile.system.language));
    }
}

TEST_F(System, SystemParametersRefuseSmallBuffersAndUnknownActions) {
    cehost::set_current_profile(profile("PocketPC", "OEM", 4, 20, 0, 0x0409));
    // "PocketPC" and its terminator take 18 bytes.
    EXPECT_EQ(spi_text(SPI_GETPLATFORMTYPE, 18), u"PocketPC");
    WCHAR buffer[64] = {u'#', 0};
    struct Case {
        UINT action;
        UINT bytes;
        PVOID data;
        DWORD error;
    } cases[] = {
        {SPI_GETPLATFORMTYPE, 17, buffer, ERROR_INSUFFICIENT_BUFFER},
        {SPI_GETOEMINFO, 7, buffer, ERROR_INSUFFICIENT_BUFFER},
        {SPI_GETOEMINFO, 0, buffer, ERROR_INSUFFICIENT_BUFFER},
        {SPI_GETOEMINFO, sizeof buffer, nullptr, ERROR_INVALID_PARAMETER},
        {48, sizeof buffer, buffer, ERROR_INVALID_PARAMETER}, // an action GWES will answer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Clears what the case before left, so the error read below belongs to this call.
        SetLastError(0);
        EXPECT_FALSE(SystemParametersInfoW(c.action, c.bytes, c.data, 0));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(buffer[0], u'#'); // nothing written
    }

    OSVERSIONINFOW version{};
    // A structure that states less than its full size is refused, and its version fields stay as
    // they were.
    version.dwOSVersionInfoSize = sizeof version - 2;
    EXPECT_FALSE(GetVersionExW(&version));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(version.dwMajorVersion, 0u);
    EXPECT_FALSE(GetVersionExW(nullptr));
}

TEST_F(System, ApiSetsAreReadyOnlyWhileRaised) {
    EXPECT_FALSE(IsAPIReady(SH_SHELL));
    cehost::set_api_ready(SH_SHELL, true);
    cehost::set_api_ready(SH_GDI, true);
    EXPECT_TRUE(IsAPIReady(SH_SHELL));
    EXPECT_TRUE(IsAPIReady(SH_GDI));
    EXPECT_FALSE(IsAPIReady(SH_WMGR));
    cehost::set_api_ready(SH_GDI, false);
    EXPECT_FALSE(IsAPIReady(SH_GDI));
    EXPECT_TRUE(IsAPIReady(SH_SHELL));

    cehost::set_api_ready(NUM_API_SETS, true); // no such set: ignored
    cehost::set_api_ready(NUM_API_SETS + 8, true);
    // Covers the two numbers just raised as well as two that were not, up to the largest DWORD.
    for (DWORD id :
         {static_cast<DWORD>(NUM_API_SETS), static_cast<DWORD>(NUM_API_SETS + 8), 1000u, 0xFFFFFFFFu})
        EXPECT_FALSE(IsAPIReady(id)) << id;

    cehost::clear_api_sets();
    EXPECT_FALSE(IsAPIReady(SH_SHELL));
}

// The three reset requests of the system; each answers whether it was accepted.
struct ResetCall {
    const char* what;
    bool (*call)();
};
// Each lambda turns its function's own convention into one bool: SetSystemPowerState returns an
// error code, where success is 0, while the other two return a BOOL.
const ResetCall kResetCalls[] = {
    {"KernelIoControl(IOCTL_HAL_REBOOT)",
     [] { return KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr) == TRUE; }},
    {"SetSystemPowerState(POWER_STATE_RESET)",
     [] { return SetSystemPowerState(nullptr, POWER_STATE_RESET, 0) == ERROR_SUCCESS; }},
    {"ExitWindowsEx(EWX_REBOOT)", [] { return ExitWindowsEx(EWX_REBOOT, 0) == TRUE; }},
    {"ExitWindowsEx(EWX_REBOOT | EWX_FORCE)",
     [] { return ExitWindowsEx(EWX_REBOOT | EWX_FORCE, 0) == TRUE; }},
};

// A device thread that makes a reset call while it holds a critical section.
struct Requester {
    bool (*call)();
    CRITICAL_SECTION section{};
    bool returned = false;
    bool answer = false;
    DWORD error = 0;

    // If the call does not come back, nothing after it runs: returned stays false, the section is
    // not left here and the exit code is not 7. The error is read right after the call, before
    // another kernel call could change it.
    static DWORD WINAPI run(LPVOID parameter) {
        auto& r = *static_cast<Requester*>(parameter);
        EnterCriticalSection(&r.section);
        r.answer = r.call();
        r.error = GetLastError();
        r.returned = true;
        LeaveCriticalSection(&r.section);
        return 7;
    }
    // Runs the thread to its end; its exit code.
    DWORD run_on_a_device_thread() {
        // The thread works on this object through a bare pointer, so the wait below must finish
        // before the object may go.
        HANDLE thread = CreateThread(nullptr, 0, run, this, 0, nullptr);
        EXPECT_NE(thread, nullptr);
        EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
        DWORD code = 0;
        GetExitCodeThread(thread, &code);
        CloseHandle(thread);
        return code;
    }
};

// Whether another device thread can take SECTION now.
bool section_free(CRITICAL_SECTION& section) {
    // The try is made on a new thread because a section lets its owner in again, which would hide
    // that the caller still holds it. The thread leaves the section at once, so the check does not
    // change its state.
    auto try_take = [](LPVOID s) -> DWORD {
        auto* section = static_cast<CRITICAL_SECTION*>(s);
        if (!TryEnterCriticalSection(section)) return 0;
        LeaveCriticalSection(section);
        return 1;
    };
    HANDLE thread = CreateThread(nullptr, 0, try_take, &section, 0, nullptr);
    DWORD taken = 0;
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    GetExitCodeThread(thread, &taken);
    CloseHandle(thread);
    return taken == 1;
}

TEST_F(System, AGrantedResetNeverReturnsToTheThreadThatAskedForIt) {
    for (const ResetCall& c : kResetCalls) {
        SCOPED_TRACE(c.what);
        cehost::clear_reset_request();
        Requester r{c.call};
        InitializeCriticalSection(&r.section);
        // The body would have returned 7. An exit code of 0 shows that the reset ended the thread
        // inside the call.
        EXPECT_EQ(r.run_on_a_device_thread(), 0u) << "ended, not returned";
        EXPECT_FALSE(r.returned);
        EXPECT_TRUE(cehost::reset_requested());
        EXPECT_TRUE(section_free(r.section)) << "the ended thread's section is handed on";

        // A host thread running a program's call is unwound out of it, and runs on after.
        cehost::clear_reset_request();
        bool after = false;
        // run_until_reset answers false when a reset cut the function short and true when it ran
        // to its end, as the empty one at the end of the test does. The function enters the
        // section without leaving it, since the call is not expected to return.
        EXPECT_FALSE(cehost::run_until_reset([&] {
            EnterCriticalSection(&r.section);
            c.call();
            after = true;
        }));
        EXPECT_FALSE(after);
        EXPECT_TRUE(cehost::reset_requested());
        Sleep(0);
        EXPECT_TRUE(section_free(r.section)) << "the section the host held is handed on";
        DeleteCriticalSection(&r.section);

        // Outside it the host stands outside the device: the request is recorded and returns.
        cehost::clear_reset_request();
        // The same call made by the same thread, this time outside run_until_reset, so it returns
        // and reports that it was accepted.
        EXPECT_TRUE(c.call());
        EXPECT_TRUE(cehost::reset_requested());
    }
    EXPECT_TRUE(cehost::run_until_reset([] {}));
}

TEST_F(System, ADeviceThatCannotResetRefusesAndTheCallerRunsOn) {
    // Copies the current profile and changes the OEM text alone, which is enough to make all the
    // reset calls refuse.
    cehost::Profile nec = cehost::current_profile();
    nec.system.oem_info = "nec";
    cehost::set_current_profile(nec);
    for (const ResetCall& c : kResetCalls) {
        SCOPED_TRACE(c.what);
        Requester r{c.call};
        InitializeCriticalSection(&r.section);
        // The thread got past the refused call, left its section and reached its return.
        EXPECT_EQ(r.run_on_a_device_thread(), 7u);
        DeleteCriticalSection(&r.section);
        EXPECT_TRUE(r.returned);
        EXPECT_FALSE(r.answer);
        EXPECT_EQ(r.error, ERROR_NOT_SUPPORTED);
        EXPECT_FALSE(cehost::reset_requested());
    }
    // Put back before the end of the test because the checks below need a device that can reset:
    // the refusals must not depend on the profile, and the last call expects its reboot to be
    // accepted.
    cehost::set_current_profile(saved_);

    // What is no reset request is refused everywhere.
    struct Case {
        const char* what;
        bool (*refused)();
    } refusals[] = {
        {"KernelIoControl(another code)",
         [] {
             return KernelIoControl(CTL_CODE(FILE_DEVICE_HAL, 16, METHOD_BUFFERED, FILE_ANY_ACCESS), nullptr,
                                    0, nullptr, 0, nullptr) == FALSE &&
                    GetLastError() == ERROR_NOT_SUPPORTED;
         }},
        {"SetSystemPowerState(POWER_STATE_SUSPEND)",
         [] { return SetSystemPowerState(nullptr, POWER_STATE_SUSPEND, 0) == ERROR_NOT_SUPPORTED; }},
        {"ExitWindowsEx(EWX_SHUTDOWN)",
         [] { return ExitWindowsEx(EWX_SHUTDOWN, 0) == FALSE && GetLastError() == ERROR_NOT_SUPPORTED; }},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.what);
        // The outer check shows that the call did not unwind this thread, the inner one that it
        // was refused with the right error.
        EXPECT_TRUE(cehost::run_until_reset([&] { EXPECT_TRUE(c.refused()); }));
        EXPECT_FALSE(cehost::reset_requested());
    }

    // Starts at a value other than 0 to show that the call writes the count, which is 0 as no
    // output is produced. The request this leaves recorded is cleared by TearDown.
    DWORD returned = 99;
    EXPECT_TRUE(KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, &returned));
    EXPECT_EQ(returned, 0u);
}

} // namespace
