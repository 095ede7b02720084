// Commands (the command line's words):
//   return CODE        ends with CODE
//   wait EVENT CODE    waits for the named event, then ends with CODE
//   pair EVENT CODE    a second thread and WinMain both wait for the named event, then CODE
//   linger EVENT CODE  leaves a thread waiting for the named event and ends with CODE at once
//   exit CODE          a second thread calls ExitProcess(CODE) while WinMain waits for ever
//   instance CODE      ends with CODE when its instance is GetModuleHandleW(NULL), else 0
//   leak EVENT CODE    creates the named event and ends with CODE without closing it
//   unload EVENT       waits for ever; the module's unload sets the named event and waits on it
//   load MODULE CODE   loads MODULE and ends with CODE without freeing it (0 when it cannot)
//   class NAME CODE    registers the window class NAME, makes a window of it that it leaves, and
//                      ends with CODE (0 when it cannot)
#include <ce/kernel.h>
#include <ce/window.h>

#include <string>
#include <vector>

namespace {

std::vector<std::u16string> words_of(const WCHAR* line) {
    std::vector<std::u16string> words(1);
    for (const WCHAR* c = line; c && *c; ++c) {
        if (*c != u' ')
            words.back() += *c;
        else if (!words.back().empty())
            words.emplace_back();
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

int number(const std::u16string& word) {
    int n = 0;
    for (char16_t c : word)
        n = n * 10 + (c - u'0');
    return n;
}

HANDLE named_event(const std::u16string& name) {
    return CreateEventW(nullptr, TRUE, FALSE, name.c_str());
}

DWORD wait_for(LPVOID event) {
    return WaitForSingleObject(static_cast<HANDLE>(event), INFINITE);
}

// What a module's static destructor does at its unload: calls into the kernel.
struct SetAtUnload {
    HANDLE event = nullptr;
    ~SetAtUnload() {
        if (!event) return;
        SetEvent(event);
        WaitForSingleObject(event, INFINITE);
        CloseHandle(event);
    }
} g_set_at_unload;

DWORD exit_with(LPVOID code) {
    ExitProcess(static_cast<UINT>(reinterpret_cast<UINT_PTR>(code)));
    return 0;
}

} // namespace

CEAPI int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line, int) {
    auto words = words_of(command_line);
    if (words.size() == 2 && words[0] == u"return") return number(words[1]);
    if (words.size() == 3 && words[0] == u"wait") {
        HANDLE event = named_event(words[1]);
        wait_for(event);
        CloseHandle(event);
        return number(words[2]);
    }
    if (words.size() == 3 && words[0] == u"pair") {
        HANDLE event = named_event(words[1]);
        HANDLE thread = CreateThread(nullptr, 0, wait_for, event, 0, nullptr);
        wait_for(event);
        wait_for(thread);
        CloseHandle(thread);
        CloseHandle(event);
        return number(words[2]);
    }
    if (words.size() == 3 && words[0] == u"linger") {
        CreateThread(nullptr, 0, wait_for, named_event(words[1]), 0, nullptr);
        return number(words[2]);
    }
    if (words.size() == 2 && words[0] == u"exit") {
        auto code = reinterpret_cast<LPVOID>(static_cast<UINT_PTR>(number(words[1])));
        CreateThread(nullptr, 0, exit_with, code, 0, nullptr);
        wait_for(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        return 1;
    }
    if (words.size() == 2 && words[0] == u"unload") {
        g_set_at_unload.event = named_event(words[1]);
        wait_for(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        return 1;
    }
    if (words.size() == 3 && words[0] == u"leak") {
        named_event(words[1]);
        return number(words[2]);
    }
    if (words.size() == 3 && words[0] == u"load")
        return LoadLibraryW(words[1].c_str()) ? number(words[2]) : 0;
    if (words.size() == 3 && words[0] == u"class") {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = instance;
        wc.lpszClassName = words[1].c_str();
        if (!RegisterClassW(&wc)) return 0;
        HWND left = CreateWindowExW(0, wc.lpszClassName, u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                    instance, nullptr);
        return left ? number(words[2]) : 0;
    }
    if (words.size() == 2 && words[0] == u"instance")
        return instance == GetModuleHandleW(nullptr) ? number(words[1]) : 0;
    return -1;
}
