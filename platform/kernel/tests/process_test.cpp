// Processes of .exe modules and of the system, and their enumeration through toolhelp.dll.
#include <ce/kernel.h>
#include <ce/modules.h>
#include <ce/toolhelp.h>
#include <ce/window.h>
#include <cehost/clock.h>
#include <cehost/process.h>

#include "support/test_device.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The toolhelp functions are reached through pointers looked up by name when each test starts, as
// a program that loads the library itself would reach them. The tests drive TestApp.exe through
// its command line, whose first argument picks what the program does, and then compare what its
// handles, its modules and a fresh snapshot say about it.
class Processes : public ::testing::Test {
  protected:
    void SetUp() override {
        toolhelp_ = LoadLibraryW(u"toolhelp.dll");
        ASSERT_NE(toolhelp_, nullptr) << GetLastError();
        snapshot_ = reinterpret_cast<PFN_CreateToolhelp32Snapshot>(
            GetProcAddress(toolhelp_, "CreateToolhelp32Snapshot"));
        first_ = reinterpret_cast<PFN_Process32First>(GetProcAddress(toolhelp_, "Process32First"));
        next_ = reinterpret_cast<PFN_Process32Next>(GetProcAddress(toolhelp_, "Process32Next"));
        close_ = reinterpret_cast<PFN_CloseToolhelp32Snapshot>(
            GetProcAddress(toolhelp_, "CloseToolhelp32Snapshot"));
        // A fatal failure in SetUp keeps gtest from running the test body, which would otherwise
        // call through a null pointer.
        ASSERT_TRUE(snapshot_ && first_ && next_ && close_);
    }
    void TearDown() override {
        // Handles stay open until here, so a test can still ask for the exit code of a process
        // that ended long before.
        for (HANDLE h : handles_)
            CloseHandle(h);
        FreeLibrary(toolhelp_);
    }
    // Hands the handle straight back, so a creating call can be wrapped where it is used and needs
    // no cleanup of its own.
    HANDLE keep(HANDLE h) {
        handles_.push_back(h);
        return h;
    }

    // The process's entry in a new snapshot, as a program finds it.
    std::optional<PROCESSENTRY32> find(DWORD process_id) {
        HANDLE snapshot = snapshot_(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0);
        EXPECT_NE(snapshot, INVALID_HANDLE_VALUE);
        std::optional<PROCESSENTRY32> found;
        PROCESSENTRY32 entry{};
        // The size must be filled in before the first call: an entry whose dwSize differs from the
        // structure's is refused with ERROR_INVALID_PARAMETER.
        entry.dwSize = sizeof entry;
        // The walk goes on past a match to the end of the list. The last call made is therefore
        // one that failed, and its error can be checked below whether or not the process was
        // found, even when the list is empty.
        for (BOOL more = first_(snapshot, &entry); more; more = next_(snapshot, &entry))
            if (entry.th32ProcessID == process_id) found = entry;
        // Read before the snapshot is closed, since a further call may change the last error.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(close_(snapshot));
        return found;
    }

    // CreateProcessW takes a writable command line, hence the local copy. The checks here are
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value;
    // after a failure the caller gets the information still zeroed.
    PROCESS_INFORMATION start(LPCWSTR image, const std::u16string& command_line) {
        PROCESS_INFORMATION info{};
        std::u16string line = command_line;
        EXPECT_TRUE(
            CreateProcessW(image, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info))
            << GetLastError();
        keep(info.hProcess);
        keep(info.hThread);
        return info;
    }

    // Gives STILL_ACTIVE for a process that is still running, so a caller that wants the final
    // code goes through ended() instead.
    static DWORD exit_code(HANDLE process) {
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(process, &code));
        return code;
    }
    // Waits first and reads the code second; the other way round could yield STILL_ACTIVE. The
    // wait has no limit, so a process that fails to end hangs the test rather than failing it.
    static DWORD ended(HANDLE process) {
        EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
        return exit_code(process);
    }

    // Declared first, so it is built before the other members and destroyed after them; SetUp
    // loads its library with the image already in place.
    cetest::TestImage image_;
    HMODULE toolhelp_ = nullptr;
    PFN_CreateToolhelp32Snapshot snapshot_ = nullptr;
    PFN_Process32First first_ = nullptr;
    PFN_Process32Next next_ = nullptr;
    PFN_CloseToolhelp32Snapshot close_ = nullptr;
    std::vector<HANDLE> handles_;
};

TEST_F(Processes, AStartedExeShowsInSnapshotsUntilItEndsWithWinMainsResult) {
    // The event is manual-reset and starts unset. The program is told its name on the command
    // line, which is how the test holds the program back and later lets it go.
    HANDLE go = keep(CreateEventW(nullptr, TRUE, FALSE, u"TestAppGo"));
    ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)); // a fresh, unset event
    auto info = start(u"TestApp.exe", u"wait TestAppGo 42");
    // Lets the program get as far as its wait before it is inspected. It cannot run on to its end
    // meanwhile, because the event is still unset.
    ASSERT_TRUE(cehost::wait_device_idle());

    auto entry = find(info.dwProcessId);
    ASSERT_TRUE(entry);
    EXPECT_EQ(std::u16string(entry->szExeFile), u"TestApp.exe");
    EXPECT_EQ(entry->th32ParentProcessID, GetCurrentProcessId());
    EXPECT_EQ(entry->cntThreads, 1u);
    EXPECT_EQ(exit_code(info.hProcess), STILL_ACTIVE);
    // A zero timeout only polls: WAIT_TIMEOUT says that the process handle is not signalled yet.
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_TIMEOUT);
    EXPECT_NE(GetModuleHandleW(u"TestApp.exe"), nullptr);
    // Opened while the process runs, because its id can no longer be opened once it has ended.
    // This second handle must still report the exit code afterwards.
    HANDLE opened = keep(OpenProcess(PROCESS_ALL_ACCESS, FALSE, info.dwProcessId));
    ASSERT_NE(opened, nullptr);

    // Releases the program, which then returns the 42 from its command line.
    SetEvent(go);
    EXPECT_EQ(ended(info.hProcess), 42u);
    EXPECT_EQ(exit_code(opened), 42u); // every handle names the one process
    EXPECT_FALSE(find(info.dwProcessId));
    EXPECT_EQ(GetModuleHandleW(u"TestApp.exe"), nullptr); // its module went with it
    EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, info.dwProcessId), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(WaitForSingleObject(info.hThread, INFINITE), WAIT_OBJECT_0);
}

TEST_F(Processes, TerminatingAnExeBlockedInAWaitEndsItWithTheGivenCode) {
    // Nothing in this test sets NeverSet, so the two threads stay blocked and only the termination
    // can end them.
    auto info = start(u"TestApp.exe", u"pair NeverSet 1");
    ASSERT_TRUE(cehost::wait_device_idle());
    auto entry = find(info.dwProcessId);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->cntThreads, 2u);

    EXPECT_TRUE(TerminateProcess(info.hProcess, 7));
    EXPECT_EQ(ended(info.hProcess), 7u);
    EXPECT_EQ(WaitForSingleObject(info.hThread, INFINITE), WAIT_OBJECT_0);
    // The main thread takes the code given for the process, so both handles report 7.
    DWORD thread_code = 0;
    EXPECT_TRUE(GetExitCodeThread(info.hThread, &thread_code));
    EXPECT_EQ(thread_code, 7u);
    EXPECT_EQ(cehost::live_threads(info.dwProcessId), 0);
    EXPECT_FALSE(find(info.dwProcessId));

    // A second termination must fail and leave the first code in place: the process still reports
    // 7, not 8.
    EXPECT_FALSE(TerminateProcess(info.hProcess, 8)); // it has ended
    EXPECT_EQ(exit_code(info.hProcess), 7u);
}

// The terminated main thread frees the module as the process ends; the module's destructors call
// the kernel then, and those calls are carried out (the host is not brought down by a second
// unwinding).
TEST_F(Processes, ATerminatedProcessesModuleMayCallTheKernelAsItUnloads) {
    // Created before the program starts, so the test holds the event on its own account and can
    // still look at it when the process and its handles are gone.
    HANDLE unloaded = keep(CreateEventW(nullptr, TRUE, FALSE, u"Unloaded"));
    auto info = start(u"TestApp.exe", u"unload Unloaded");
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_TRUE(TerminateProcess(info.hProcess, 5));
    EXPECT_EQ(ended(info.hProcess), 5u);
    EXPECT_EQ(GetModuleHandleW(u"TestApp.exe"), nullptr);
    // No waiting is needed: the module is already gone at this point, so whatever it did while
    // unloading has been done.
    EXPECT_EQ(WaitForSingleObject(unloaded, 0), WAIT_OBJECT_0);
}

TEST_F(Processes, TheOtherThreadsEndWithTheProcess) {
    struct Case {
        const char16_t* command_line;
        DWORD code;
    } cases[] = {
        {u"linger NeverSet 9", 9}, // WinMain returns while a thread still waits
        {u"exit 12", 12},          // a second thread calls ExitProcess while WinMain waits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto info = start(u"TestApp.exe", c.command_line);
        EXPECT_EQ(ended(info.hProcess), c.code);
        // Once the process and its main thread are signalled, the thread count must already be
        // zero. It is read without further waiting, so a thread that outlived the process would
        // show.
        EXPECT_EQ(WaitForSingleObject(info.hThread, INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(cehost::live_threads(info.dwProcessId), 0);
    }
}

// What a process loaded and never freed goes with it: a library only it held detaches (and loads
// afresh for the next process); one the host holds too stays.
TEST_F(Processes, AnEndingProcessFreesTheLibrariesItLoaded) {
    // The test holds the counting library for its whole length, so the counts survive from one run
    // of the program to the next.
    HMODULE counter = LoadLibraryW(u"TestCounter.dll");
    ASSERT_NE(counter, nullptr) << GetLastError();
    auto calls = reinterpret_cast<int (*)(const char*, DWORD)>(GetProcAddress(counter, "CountedCalls"));
    ASSERT_NE(calls, nullptr);
    // The counts add up over the runs: after the second, attach and detach both stand at 2. Had
    // the library stayed loaded after the first run, the second would have caused no new attach
    // and the count would still be 1.
    for (int run = 1; run <= 2; ++run) {
        EXPECT_EQ(ended(start(u"TestApp.exe", u"load TestCounted.dll 5").hProcess), 5u);
        EXPECT_EQ(calls("TestCounted", DLL_PROCESS_ATTACH), run);
        EXPECT_EQ(calls("TestCounted", DLL_PROCESS_DETACH), run);
        EXPECT_EQ(GetModuleHandleW(u"TestCounted.dll"), nullptr);
    }
    // Now the test holds the library too. The program's load and its end only add and drop a
    // reference, so detach stays at 2 until the test's own FreeLibrary brings it to 3.
    HMODULE held = LoadLibraryW(u"TestCounted.dll");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(ended(start(u"TestApp.exe", u"load TestCounted.dll 6").hProcess), 6u);
    EXPECT_EQ(calls("TestCounted", DLL_PROCESS_DETACH), 2);
    EXPECT_EQ(GetModuleHandleW(u"TestCounted.dll"), held);
    FreeLibrary(held);
    EXPECT_EQ(calls("TestCounted", DLL_PROCESS_DETACH), 3);
    FreeLibrary(counter);
}

// A class lives as long as the process that registered it: a program started again registers it
// afresh rather than finding one whose procedure was in the last instance of its file.
TEST_F(Processes, AnEndingProcessTakesItsWindowClassesWithIt) {
    // The code becomes the last word of the command line as one character: 3 gives "class
    // TestAppClass 3". Building it this way works for the codes 0 to 9 only.
    for (DWORD code : {3u, 4u})
        EXPECT_EQ(ended(start(u"TestApp.exe",
                              (u"class TestAppClass " + std::u16string(1, char16_t(u'0' + code))).c_str())
                            .hProcess),
                  code);
    WNDCLASSW wc{};
    EXPECT_FALSE(GetClassInfoW(nullptr, u"TestAppClass", &wc));
}

TEST_F(Processes, TheImageComesFromItsNameOrTheCommandLinesFirstWord) {
    // With an image given, the command line holds only the arguments. With a null image its first
    // word names the program, after leading spaces and with quotes removed, and the rest are the
    // arguments. Letter case and a missing .exe do not matter. The codes differ from row to row,
    // so a failure's trace identifies its case.
    struct Case {
        const char16_t* image;
        const char16_t* command_line;
        DWORD code;
    } cases[] = {
        {u"TestApp.exe", u"return 5", 5},
        {u"testapp", u"return 4", 4},
        {nullptr, u"TestApp.exe return 6", 6},
        {nullptr, u"  \"\\Windows\\TestApp.exe\"  return 8", 8},
        {u"\\WINDOWS\\testapp.EXE", u"instance 3", 3}, // its instance is GetModuleHandle(NULL)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto info = start(c.image, c.command_line);
        EXPECT_EQ(ended(info.hProcess), c.code);
    }
}

TEST_F(Processes, AMissingOrUnfitImageStartsNothing) {
    struct Case {
        const char16_t* image;
        DWORD error;
    } cases[] = {
        {u"NoSuchApp.exe", ERROR_FILE_NOT_FOUND},
        {u"\\Temp\\TestApp.exe", ERROR_FILE_NOT_FOUND},
        {u"TestCounter.dll", ERROR_BAD_FORMAT}, // a module without WinMain
    };
    for (const auto& c : cases) {
        // Narrows the name one character at a time for the trace, which is right for ASCII names
        // such as these.
        SCOPED_TRACE(std::string(c.image, c.image + std::char_traits<char16_t>::length(c.image)));
        PROCESS_INFORMATION info{};
        // Cleared so that an error left by the case before cannot pass for this one's.
        SetLastError(0);
        EXPECT_FALSE(
            CreateProcessW(c.image, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(info.hProcess, nullptr);
        EXPECT_EQ(info.dwProcessId, 0u);
    }
    EXPECT_EQ(GetModuleHandleW(u"TestCounter.dll"), nullptr);
    // The test's own process is not listed, so with nothing started the walk already fails at its
    // first entry.
    HANDLE snapshot = snapshot_(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    EXPECT_FALSE(first_(snapshot, &entry)); // no process was left behind
    EXPECT_TRUE(close_(snapshot));
}

TEST_F(Processes, SystemProcessesAreListedAndEndOnRequest) {
    // A system process is only an entry with a name and an id: it has no threads and its parent is
    // 0, where a started program has the test as its parent.
    DWORD gwes = cehost::create_system_process(u"gwes.exe");
    auto entry = find(gwes);
    ASSERT_TRUE(entry);
    EXPECT_EQ(std::u16string(entry->szExeFile), u"gwes.exe");
    EXPECT_EQ(entry->cntThreads, 0u);
    EXPECT_EQ(entry->th32ParentProcessID, 0u);
    HANDLE process = keep(OpenProcess(0, FALSE, gwes));
    ASSERT_NE(process, nullptr);

    // The process is over when this call returns, so the wait below only polls. Asking again for
    // the same id fails.
    EXPECT_TRUE(cehost::end_system_process(gwes, 3));
    EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_OBJECT_0);
    EXPECT_EQ(exit_code(process), 3u);
    EXPECT_FALSE(find(gwes));
    EXPECT_FALSE(cehost::end_system_process(gwes));
}

TEST_F(Processes, EndingAllProcessesEndsEveryOneAndFreesTheirModules) {
    // Two instances of one file are separate processes with their own ids, and the module must go
    // only when neither needs it.
    auto a = start(u"TestApp.exe", u"wait NeverSet 1");
    auto b = start(u"TestApp.exe", u"wait NeverSet 2");
    DWORD shell = cehost::create_system_process(u"shell32.exe");
    HANDLE shell_process = keep(OpenProcess(0, FALSE, shell));
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_NE(a.dwProcessId, b.dwProcessId);

    // Returns with the programs and the system process already ended, which is why the handles are
    // polled with a zero timeout.
    cehost::end_all_processes();
    for (HANDLE h : {a.hProcess, b.hProcess, shell_process})
        EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
    for (DWORD id : {a.dwProcessId, b.dwProcessId, shell})
        EXPECT_FALSE(find(id));
    EXPECT_EQ(GetModuleHandleW(u"TestApp.exe"), nullptr);
}

TEST_F(Processes, SnapshotsRefuseWhatTheyCannotDo) {
    SetLastError(0);
    EXPECT_EQ(snapshot_(TH32CS_SNAPTHREAD, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_EQ(snapshot_(0, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // One process is put in the list, so that the refusals below come from the size or the pointer
    // and not from an empty list. It also makes the walk exactly one entry long.
    DWORD id = cehost::create_system_process(u"device.exe");
    HANDLE snapshot = snapshot_(TH32CS_SNAPPROCESS, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    PROCESSENTRY32 entry{};
    // The size has to match exactly: zero, 4 bytes short and 4 bytes over are each refused.
    for (DWORD size : {0u, static_cast<DWORD>(sizeof entry - 4), static_cast<DWORD>(sizeof entry + 4)}) {
        entry.dwSize = size;
        SetLastError(0);
        EXPECT_FALSE(first_(snapshot, &entry));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_FALSE(first_(snapshot, nullptr));
    entry.dwSize = sizeof entry;
    ASSERT_TRUE(first_(snapshot, &entry));
    EXPECT_EQ(entry.th32ProcessID, id);
    EXPECT_FALSE(next_(snapshot, &entry));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(first_(snapshot, &entry)); // first starts over
    EXPECT_TRUE(close_(snapshot));

    // An event is a genuine kernel handle but not a snapshot, so both toolhelp calls must check
    // the kind of object and not merely that the handle exists.
    HANDLE event = keep(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    EXPECT_FALSE(first_(event, &entry));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(close_(event));
    EXPECT_TRUE(cehost::end_system_process(id));
}

} // namespace

namespace {

TEST_F(Processes, AnEndedProcessLeavesNoHandleOpen) {
    // The program leaves its event handle open. The name is looked up only after the process has
    // ended, when the test holds just the process and thread handles, so finding the event would
    // mean that the ended process still kept it alive.
    auto info = start(u"TestApp.exe", u"leak LXLeakedEvent 3");
    EXPECT_EQ(ended(info.hProcess), 3u);
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"LXLeakedEvent"), nullptr)
        << "the event went with the last handle, which the process left open";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(exit_code(info.hProcess), 3u) << "the creator's own handles stay valid";
}

} // namespace
