// Finding and ending processes by name, and starting the system programs, on a throw-away image.
// The system programs append "NAME|COMMAND LINE" to \Windows\launched.log.
#include "util/file_process_helpers.h"

#include <ce/kernel.h>
#include <cehost/clock.h>

#include "support/test_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Starts real programs on a temporary device image and checks the helpers that find, kill and
// launch processes. A test program that waits on a named event gives the find and kill tests a
// process that stays alive until they end it. The launch tests instead read the log that the
// system programs write, polling it because those programs run on their own. The fixture owns the
// process and thread handles until teardown, so exit codes can still be read after a process has
// ended.
class ProcessHelpers : public ::testing::Test {
  protected:
    // Runs before the fixture's members are destroyed, so the handles are closed while the image
    // still exists.
    void TearDown() override {
        for (HANDLE h : handles_)
            CloseHandle(h);
    }

    // TestApp.exe waiting for the named event; its process handle stays with the test.
    PROCESS_INFORMATION start_waiting_app(const std::u16string& event) {
        // For "FindMe" this gives "wait FindMe 3". It is a local string because CreateProcessW may
        // write to its command line and must not be handed a constant.
        std::u16string line = u"wait " + event + u" 3";
        PROCESS_INFORMATION info{};
        EXPECT_TRUE(CreateProcessW(u"TestApp.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   nullptr, &info))
            << GetLastError();
        // From here on the fixture closes both handles; a test that closed them itself would cause
        // a second close.
        handles_.push_back(info.hProcess);
        handles_.push_back(info.hThread);
        EXPECT_TRUE(cehost::wait_device_idle());
        return info;
    }

    static DWORD exit_code(HANDLE process) {
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(process, &code));
        return code;
    }

    // The lines of the launch log once it has COUNT of them (or after a real-time limit).
    std::vector<std::string> launched(size_t count) {
        std::vector<std::string> lines;
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (lines.size() < count && std::chrono::steady_clock::now() < give_up) {
            cehost::wait_device_idle();
            // The file is read from its start on each pass, so lines kept from the previous pass
            // would be counted twice.
            lines.clear();
            // Binary mode keeps the carriage return at the end of each line, which the launch test
            // expects.
            std::ifstream log(image_.host("Windows/launched.log"), std::ios::binary);
            for (std::string line; std::getline(log, line);)
                lines.push_back(line);
            if (lines.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // After the time limit this may hold fewer lines than asked for, so the caller has to
        // check the size before using back().
        return lines;
    }

    cetest::TestImage image_;
    std::vector<HANDLE> handles_;
};

TEST_F(ProcessHelpers, FindProcessByNameFindsARunningExeWhateverTheCase) {
    auto info = start_waiting_app(u"FindMe");
    PROCESSENTRY32 entry{};
    ASSERT_TRUE(FindProcessByName(u"testapp.EXE", &entry));
    // The entry went in zeroed, so the size was filled in by the call; the caller need not set it.
    EXPECT_EQ(entry.dwSize, 564u);
    EXPECT_EQ(entry.th32ProcessID, info.dwProcessId);
    EXPECT_EQ(std::u16string(entry.szExeFile), u"TestApp.exe");
    EXPECT_TRUE(FindProcessByName(u"TestApp.exe", nullptr));
    EXPECT_FALSE(FindProcessByName(u"TestApp", nullptr)) << "the whole executable name";
    EXPECT_FALSE(FindProcessByName(u"", nullptr));
    EXPECT_FALSE(FindProcessByName(nullptr, nullptr));

    // A name already in use gives a handle to the existing event, so setting it releases the
    // waiting program.
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, u"FindMe");
    SetEvent(go);
    CloseHandle(go);
    ASSERT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    EXPECT_FALSE(FindProcessByName(u"TestApp.exe", &entry)) << "an ended process is not found";
}

TEST_F(ProcessHelpers, KillProcessEndsItWithMinusOneBeforeReturning) {
    auto info = start_waiting_app(u"NeverSet");
    ASSERT_TRUE(KillProcess(info.dwProcessId));
    // A timeout of zero only polls: it succeeds only if the process had ended before KillProcess
    // returned.
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_OBJECT_0) << "it had ended already";
    // Minus one as an unsigned 32-bit exit code.
    EXPECT_EQ(exit_code(info.hProcess), 0xFFFFFFFFu);
    EXPECT_FALSE(FindProcessByName(u"TestApp.exe", nullptr));
    // The id is refused although the fixture still holds an open handle to the ended process.
    EXPECT_FALSE(KillProcess(info.dwProcessId)) << "no longer opens";
}

TEST_F(ProcessHelpers, KillProcessByNameEndsTheNamedProgramAndIsContentWithNone) {
    EXPECT_TRUE(KillProcessByName(u"TestApp.exe")) << "not running: nothing to do";
    EXPECT_TRUE(KillProcessByName(u"TAPADM.EXE"));

    auto info = start_waiting_app(u"NeverSet");
    ASSERT_TRUE(KillProcessByName(u"TESTAPP.EXE"));
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_OBJECT_0);
    EXPECT_EQ(exit_code(info.hProcess), 0xFFFFFFFFu);
}

#if defined(__i386__)
// Calls the one-argument FUNCTION(NAME) by address, as a caller that looked it up by name does,
// with WORD as the stack word just past the argument.
BOOL call_with_word_past_argument(FARPROC function, LPCWSTR name, void* word) {
    BOOL result;
    asm volatile("mov %%esp, %%esi\n\t"
                 "and $-16, %%esp\n\t"
                 "sub $8, %%esp\n\t"
                 "push %%ecx\n\t"
                 "push %%edx\n\t"
                 "call *%%eax\n\t"
                 "mov %%esi, %%esp"
                 : "=a"(result), "+c"(word), "+d"(name)
                 : "0"(function)
                 : "esi", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
    return result;
}

TEST_F(ProcessHelpers, KillProcessByNameByAddressUsesNothingPastItsOneArgument) {
    HMODULE video = LoadLibraryW(u"HLXVideo.dll");
    ASSERT_NE(video, nullptr);
    FARPROC kill = GetProcAddress(video, "KillProcessByName");
    ASSERT_NE(kill, nullptr);
    auto info = start_waiting_app(u"NeverSet");
    std::vector<BYTE> guard(2 * sizeof(PROCESSENTRY32), 0xA5);
    EXPECT_TRUE(call_with_word_past_argument(kill, u"TestApp.exe", guard.data()));
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_OBJECT_0) << "the program was ended";
    EXPECT_EQ(std::count(guard.begin(), guard.end(), BYTE(0xA5)), std::ssize(guard))
        << "nothing written where a caller's frame goes on";
    FreeLibrary(video);
}
#endif

TEST_F(ProcessHelpers, SystemProgramsStartWithTheirCommandLines) {
    // Null and empty topics expect the same line: the "#" is added only when there is a topic to
    // follow it.
    struct Case {
        const char* line;
        // The wrappers capture nothing and so convert to one function pointer type, although the
        // helpers take different arguments.
        BOOL (*start)();
    } cases[] = {
        {"PEGHELP.exe|file:\\Windows\\HLXHelp.htm#Modes",
         [] { return StartHelp(u"\\Windows\\HLXHelp.htm", u"Modes"); }},
        {"PEGHELP.exe|file:HLXHelp.htm", [] { return StartHelp(u"HLXHelp.htm", nullptr); }},
        {"PEGHELP.exe|file:HLXHelp.htm", [] { return StartHelp(u"HLXHelp.htm", u""); }},
        {"ctlpnl.exe|HLXControlPanel.cpl,,0,0", [] { return StartControlPanel(u"HLXControlPanel.cpl"); }},
        {"IExplore.exe|file:\\Windows\\readme.htm",
         [] { return StartInternetExplorer(u"file:\\Windows\\readme.htm"); }},
    };
    size_t count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(c.start());
        // The log grows by one line for each case, so the third case waits for three lines and the
        // newest is the last.
        auto lines = launched(++count);
        ASSERT_EQ(lines.size(), count);
        // getline removes only the line feed, so the carriage return is still there.
        EXPECT_EQ(lines.back(), std::string(c.line) + "\r");
    }
}

TEST_F(ProcessHelpers, AProgramThatCannotStartGivesZero) {
    EXPECT_FALSE(StartHelp(nullptr, u"Modes"));
    EXPECT_FALSE(StartHelp(u"", nullptr));
    EXPECT_FALSE(StartControlPanel(nullptr));
    EXPECT_FALSE(StartControlPanel(std::u16string(MAX_PATH, u'x').c_str())) << "no applet name is that long";

    ASSERT_TRUE(DeleteFileW(u"\\Windows\\PEGHELP.exe"));
    // Cleared so that the error checked below must have been set by the failed start.
    SetLastError(0);
    EXPECT_FALSE(StartHelp(u"HLXHelp.htm", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(cehost::wait_device_idle());
    // Programs create the log when they start, and each test has its own image, so a missing file
    // proves that none of the calls above launched anything.
    EXPECT_EQ(GetFileAttributesW(u"\\Windows\\launched.log"), INVALID_FILE_ATTRIBUTES)
        << "nothing was started";
}

} // namespace
