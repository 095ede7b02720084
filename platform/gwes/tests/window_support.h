// Window-manager tests: a device on the fake display (240 x 320), classes whose procedure
// records what each window hears, and a device thread that runs windows of its own.
#pragma once

#include "gwes_device.h"

#include <ce/window.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace gwestest {

// What windows of the recording class heard: "NAME MESSAGE" lines, NAME being the window text.
class Heard {
  public:
    static Heard& all() {
        static Heard h;
        return h;
    }
    void add(const std::string& line) {
        std::lock_guard g(mutex_);
        lines_.push_back(line);
    }
    Lines take() {
        std::lock_guard g(mutex_);
        Lines out;
        out.swap(lines_);
        return out;
    }
    Lines of(UINT message);

  private:
    std::mutex mutex_;
    Lines lines_;
};

inline std::string text_of(HWND window) {
    WCHAR text[64] = {};
    GetWindowTextW(window, text, 64);
    std::string out;
    for (const WCHAR* c = text; *c; ++c)
        out += char(*c);
    return out;
}

// The names of the messages the tests look at.
inline std::string message_name(UINT message) {
    struct Name {
        UINT message;
        const char* name;
    };
    static constexpr Name kNames[] = {
        {WM_CREATE, "create"},
        {WM_DESTROY, "destroy"},
        {WM_PAINT, "paint"},
        {WM_ERASEBKGND, "erase"},
        {WM_SYSCOLORCHANGE, "syscolor"},
        {WM_USER, "user"},
        {WM_SETTINGCHANGE, "setting"},
        {WM_SIZE, "size"},
        {WM_MOVE, "move"},
    };
    for (const Name& n : kNames)
        if (n.message == message) return n.name;
    return "other";
}

inline Lines Heard::of(UINT message) {
    std::string name = " " + message_name(message);
    Lines out;
    for (const std::string& line : take())
        if (line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0)
            out.push_back(line);
    return out;
}

// The recording procedure: WM_USER answers wparam + lparam and notes the thread it ran on;
// WM_APP sets the event in lparam.
inline DWORD g_user_thread = 0;
inline LRESULT CALLBACK recording_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Heard::all().add(text_of(window) + " " + message_name(message));
    if (message == WM_USER) {
        g_user_thread = GetCurrentThreadId();
        return LRESULT(wparam + WPARAM(lparam));
    }
    if (message == WM_DESTROY && GetWindowLongW(window, GWL_USERDATA) == 1) PostQuitMessage(7);
    if (message == WM_APP) SetEvent(reinterpret_cast<HANDLE>(lparam)); // the queue got this far
    return DefWindowProcW(window, message, wparam, lparam);
}

constexpr const char16_t kRecording[] = u"Recording";

class WindowDevice : public FakeScreen {
  protected:
    // More registry text for the device.
    virtual std::string registry() const { return ""; }
    void SetUp() override {
        start(registry());
        WNDCLASSW wc{};
        wc.lpfnWndProc = recording_proc;
        wc.lpszClassName = kRecording;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        ASSERT_NE(RegisterClassW(&wc), 0);
        Heard::all().take();
    }
    HWND make(const char16_t* name, DWORD style, RECT r, HWND parent = nullptr) {
        HWND w = CreateWindowExW(0, kRecording, name, style, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, parent, nullptr, nullptr, nullptr);
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Runs every message waiting for the calling thread.
    static void pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
};

// A device thread that runs BODY (making its windows), signals, then runs its message loop until
// WM_QUIT; its exit code is the quit code.
class WindowThread {
  public:
    explicit WindowThread(std::function<void()> body) : body_(std::move(body)) {
        ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, run, this, 0, &id_);
        WaitForSingleObject(ready_, INFINITE);
    }
    ~WindowThread() {
        if (thread_) {
            PostThreadMessageW(id_, WM_QUIT, 0, 0);
            join();
        }
        CloseHandle(ready_);
    }
    DWORD id() const { return id_; }
    // Waits for the thread to end; its exit code.
    DWORD join() {
        DWORD code = 0;
        if (!thread_) return code;
        WaitForSingleObject(thread_, INFINITE);
        GetExitCodeThread(thread_, &code);
        CloseHandle(thread_);
        thread_ = nullptr;
        return code;
    }

  private:
    static DWORD run(LPVOID self) {
        auto* me = static_cast<WindowThread*>(self);
        me->body_();
        SetEvent(me->ready_);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0)
            DispatchMessageW(&msg);
        return msg.message == WM_QUIT ? DWORD(msg.wParam) : 0xFFFFu;
    }
    std::function<void()> body_;
    HANDLE ready_ = nullptr;
    HANDLE thread_ = nullptr;
    DWORD id_ = 0;
};

} // namespace gwestest
