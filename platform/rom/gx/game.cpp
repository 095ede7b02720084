// gxgame.exe: a sample game for scenarios. It loads its game library by name (gx.dll unless told
// otherwise), finds the game API by its decorated names, draws its picture through whatever
// pitches the library reports and writes what each call gave under HKCU "Software\Probe\Game",
// where scenarios read it. Exit code 0; ERROR_MOD_NOT_FOUND, with nothing written, when the
// library cannot be loaded; ERROR_INVALID_PARAMETER for a bad command line; ERROR_NOT_READY when
// the display did not open.
#include "game_args.h"
#include "game_picture.h"

#include <ce/errors.h>
#include <ce/gx.h>
#include <ce/kernel.h>
#include <ce/keybd.h>
#include <ce/metrics.h>
#include <ce/modules.h>
#include <ce/registry.h>
#include <ce/window.h>

#include <string>
#include <utility>

namespace {

constexpr const WCHAR* kKey = u"Software\\Probe\\Game";
constexpr const WCHAR* kClass = u"GxGame";

// The interposer's own exports, when the library is it.
using PFN_GXUseLumaxis = int (*)(int flag);
using PFN_GXIsLumaxisPresent = int (*)();
using PFN_GXBeginRead = void* (*)();

// The table is indexed by GxFunction and filled once by WinMain; an entry is null where the
// library has no such export, so callers test the pointer before calling. The casts check nothing:
// F has to be the true signature of the export that is asked for.
struct Library {
    HMODULE module = nullptr;
    FARPROC functions[kGxFunctionCount] = {};
    template <class F> F get(GxFunction f) const { return reinterpret_cast<F>(functions[int(f)]); }
    template <class F> F named(const char* name) const {
        return reinterpret_cast<F>(GetProcAddress(module, name));
    }
};

class Notes {
  public:
    // The old key goes first, so that no value of an earlier run is left and a value that is
    // absent means this run never made that call.
    Notes() {
        RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
        RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, 0, nullptr, &key_, nullptr);
    }
    ~Notes() {
        if (key_) RegCloseKey(key_);
    }
    Notes(const Notes&) = delete;
    Notes& operator=(const Notes&) = delete;
    void put(const WCHAR* name, DWORD value) {
        RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    void put(const WCHAR* name, const std::u16string& text) {
        // The size is in bytes and counts the terminator: "37 38" is five characters, so (5 + 1) *
        // 2 = 12 bytes are written.
        RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       DWORD((text.size() + 1) * sizeof(WCHAR)));
    }
    // Flushed at once: a game may be ended at any time after.
    void flush() { RegFlushKey(key_); }

  private:
    HKEY key_ = nullptr;
};

LRESULT game_window(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // the game draws every pixel itself
    case WM_PAINT:
        // Without this the window's update region would stay and WM_PAINT would come again and
        // again to the message loop.
        ValidateRect(window, nullptr);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HWND make_window(HINSTANCE instance) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = game_window;
    wc.hInstance = instance;
    wc.lpszClassName = kClass;
    RegisterClassW(&wc);
    return CreateWindowExW(0, kClass, u"Game", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                           GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
}

// One run of the game, from window to exit code. It keeps references only, so the request, the
// library table and the notes must outlive it, as WinMain's locals do. What the library returned
// decides opened_ and input_open_, and these in turn decide which later steps are taken.
class Game {
  public:
    Game(const gxgame::Request& r, const Library& l, Notes& n) : request_(r), lib_(l), notes_(n) {}

    // The steps depend on their order: the mode is asked for before the display opens, the window
    // exists before its handle is passed on, and the properties are read before anything is drawn.
    // A display that did not open still gets its properties, keys and viewport noted; only then
    // does the run stop with ERROR_NOT_READY.
    DWORD play(HINSTANCE instance) {
        auto use = lib_.named<PFN_GXUseLumaxis>("GXUseLumaxis");
        if (request_.virtual_mode && use) notes_.put(u"Mode", DWORD(use(1)));
        if (auto present = lib_.named<PFN_GXIsLumaxisPresent>("GXIsLumaxisPresent"))
            notes_.put(u"Present", DWORD(present()));
        window_ = make_window(instance);
        if (window_) {
            SetForegroundWindow(window_);
            SetFocus(window_);
        }
        note(u"OpenDisplay", GxFunction::OpenDisplay,
             [&](PFN_GXOpenDisplay f) { return f(window_, GX_FULLSCREEN); });
        // Asking for the other mode while the display is open changes nothing.
        if (opened_ && use) notes_.put(u"ModeWhileOpen", DWORD(use(request_.virtual_mode ? 0 : 1)));
        // If this export is missing, properties_ stays all zero; draw_picture then writes nothing,
        // since it wants at least 8 bits per pixel, but the frames are still counted.
        if (auto f = lib_.get<PFN_GXGetDisplayProperties>(GxFunction::GetDisplayProperties)) {
            properties_ = f();
            note_properties();
        }
        note(u"DRAMBuffer", GxFunction::IsDisplayDRAMBuffer, [](PFN_GXIsDisplayDRAMBuffer f) { return f(); });
        note_default_keys();
        if (request_.viewport)
            note(u"Viewport", GxFunction::SetViewport, [&](PFN_GXSetViewport f) {
                return f(request_.viewport_top, request_.viewport_height, 0, 0);
            });
        // Only whether an address came back is kept, 1 or 0, as the address itself would mean
        // nothing to a reader in another process.
        if (auto read = lib_.named<PFN_GXBeginRead>("GXBeginRead"))
            notes_.put(u"ReadAddress", DWORD(read() != nullptr));
        if (!opened_) {
            notes_.flush();
            return ERROR_NOT_READY;
        }
        if (request_.keys) note(u"OpenInput", GxFunction::OpenInput, [](PFN_GXOpenInput f) { return f(); });
        draw_frames();
        // Flushed before the wait, because the loop may go on until the process is ended from
        // outside.
        notes_.flush();
        if (request_.hold || request_.keys) pump_messages();
        // Leaves the display, the input and the window as they are; WinMain keeps the library
        // loaded in the same case.
        if (request_.noclose) return ERROR_SUCCESS;
        // pump_messages may have closed the input already on Return, which cleared input_open_, so
        // CloseInput is not called a second time. An OpenInput that returned 0 is not closed
        // either.
        if (request_.keys && input_open_)
            note(u"CloseInput", GxFunction::CloseInput, [](PFN_GXCloseInput f) { return f(); });
        note(u"CloseDisplay", GxFunction::CloseDisplay, [](PFN_GXCloseDisplay f) { return f(); });
        DestroyWindow(window_);
        notes_.flush();
        return ERROR_SUCCESS;
    }

  private:
    // The function type a call takes: the argument of its lambda.
    template <class Lambda> struct Takes : Takes<decltype(&Lambda::operator())> {};
    // Takes the parameter type out of the lambda's call operator, so that note can cast the export
    // to the right type: a lambda taking PFN_GXSuspend yields PFN_GXSuspend. It matches only
    // lambdas that are neither generic nor mutable and have exactly one parameter.
    template <class Lambda, class R, class F> struct Takes<R (Lambda::*)(F) const> { using type = F; };

    // Calls the function if the library has it and writes down what it returned.
    template <class Call> void note(const WCHAR* name, GxFunction which, Call call) {
        using F = typename Takes<Call>::type;
        F f = lib_.get<F>(which);
        if (!f) return;
        DWORD result = DWORD(call(f));
        notes_.put(name, result);
        // The flags change only here, after a call was really made. If OpenDisplay is missing from
        // the library, opened_ stays false and play ends with ERROR_NOT_READY.
        if (which == GxFunction::OpenDisplay) opened_ = result != 0;
        if (which == GxFunction::OpenInput) input_open_ = result != 0;
        if (which == GxFunction::CloseInput) input_open_ = false;
    }

    void note_properties() {
        notes_.put(u"Width", properties_.cxWidth);
        notes_.put(u"Height", properties_.cyHeight);
        // Pitches are signed, and a negative one is stored as its 32-bit pattern: -2 is written as
        // 4294967294.
        notes_.put(u"XPitch", DWORD(properties_.cbxPitch));
        notes_.put(u"YPitch", DWORD(properties_.cbyPitch));
        notes_.put(u"Bpp", DWORD(properties_.cBPP));
        notes_.put(u"Format", properties_.ffFormat);
    }

    // Up, Down, Left, Right, A, B, C and Start of each layout, as virtual keys.
    void note_default_keys() {
        auto f = lib_.get<PFN_GXGetDefaultKeys>(GxFunction::GetDefaultKeys);
        if (!f) return;
        const std::pair<const WCHAR*, int> layouts[] = {{u"DefaultKeys", GX_NORMALKEYS},
                                                        {u"LandscapeKeys", GX_LANDSCAPEKEYS}};
        for (auto [name, option] : layouts) {
            GXKeyList keys = f(option);
            // The order is part of the format, as the text carries no names. The upright layout of
            // gx.dll comes out as "38 40 37 39 193 194 195 13".
            const GXKeyEntry* in_order[] = {&keys.Up, &keys.Down, &keys.Left, &keys.Right,
                                            &keys.A,  &keys.B,    &keys.C,    &keys.Start};
            std::u16string text;
            // Going through USHORT keeps a negative SHORT from being sign-extended: -1 is written
            // as 65535, not as 4294967295.
            for (const GXKeyEntry* k : in_order)
                text += (text.empty() ? u"" : u" ") + to_text(DWORD(USHORT(k->vk)));
            notes_.put(name, text);
        }
    }

    // Puts each digit in front of the ones before: 307 grows as "7", "07", "307". The test comes
    // after the first digit, so that 0 gives "0" and not an empty text.
    static std::u16string to_text(DWORD value) {
        std::u16string digits;
        do {
            digits.insert(digits.begin(), char16_t(u'0' + value % 10));
            value /= 10;
        } while (value);
        return digits;
    }

    // Address and EndDraw are overwritten by each frame, so the last one's result is what remains.
    // Frames counts the pictures drawn, including one whose drawing was never ended.
    void draw_frames() {
        auto begin = lib_.get<PFN_GXBeginDraw>(GxFunction::BeginDraw);
        auto end = lib_.get<PFN_GXEndDraw>(GxFunction::EndDraw);
        DWORD drawn = 0;
        for (int frame = 0; frame < request_.frames && begin; ++frame) {
            BYTE* address = static_cast<BYTE*>(begin());
            notes_.put(u"Address", DWORD(address != nullptr));
            if (!address) break;
            gxgame::draw_picture(address, properties_, frame);
            ++drawn;
            // Suspend and Resume come while the first frame's drawing is still open, before its
            // EndDraw.
            if (frame == 0 && request_.suspend) {
                note(u"Suspend", GxFunction::Suspend, [](PFN_GXSuspend f) { return f(); });
                note(u"Resume", GxFunction::Resume, [](PFN_GXResume f) { return f(); });
            }
            // Leaves before EndDraw on purpose. With hold that is the first frame; with noclose it
            // is the last, so "frames 3 noclose" calls EndDraw twice and leaves the third frame
            // open.
            if (request_.hold || (request_.noclose && frame + 1 == request_.frames)) break;
            if (end) notes_.put(u"EndDraw", DWORD(end()));
        }
        notes_.put(u"Frames", drawn);
    }

    // Notes each key that comes; Return closes the input the first time and, without hold, ends
    // the game the next time.
    void pump_messages() {
        std::u16string keys;
        bool closed = false;
        MSG msg;
        // The comparison with 0 ends the loop on WM_QUIT, which gives 0, and also on an error,
        // which gives -1.
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (msg.message == WM_KEYDOWN) {
                keys += (keys.empty() ? u"" : u" ") + to_text(DWORD(msg.wParam));
                // The whole list is written again for each key, so the value is complete at any
                // moment: "37", then "37 13".
                notes_.put(u"Keys", keys);
                if (msg.wParam == VK_RETURN && request_.keys) {
                    // Tested before closed is set, so one Return cannot both close the input and
                    // end the loop. closed is set even if the library lacks CloseInput, and the
                    // second Return still works then.
                    if (closed && !request_.hold) return;
                    if (!closed)
                        note(u"CloseInput", GxFunction::CloseInput, [](PFN_GXCloseInput f) { return f(); });
                    closed = true;
                }
                notes_.flush();
            }
            DispatchMessageW(&msg);
        }
    }

    const gxgame::Request& request_;
    const Library& lib_;
    Notes& notes_;
    HWND window_ = nullptr;
    GXDisplayProperties properties_{};
    bool opened_ = false;
    bool input_open_ = false;
};

} // namespace

CEAPI int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line, int) {
    std::optional<gxgame::Request> request = gxgame::parse_request(command_line);
    if (!request) return ERROR_INVALID_PARAMETER;
    Library library;
    library.module = LoadLibraryW(request->library.c_str());
    if (!library.module) return ERROR_MOD_NOT_FOUND;
    // A name the library does not export leaves a null entry and is no error; the calls that need
    // it are skipped.
    for (int i = 0; i < kGxFunctionCount; ++i)
        library.functions[i] = GetProcAddress(library.module, kGxFunctionNames[i]);
    DWORD result;
    {
        // Made only once the library is loaded, so a failed load leaves the key of an earlier run
        // untouched. The block closes the key before the library is freed.
        Notes notes;
        result = Game(*request, library, notes).play(instance);
    }
    if (!request->noclose) FreeLibrary(library.module);
    return int(result);
}
