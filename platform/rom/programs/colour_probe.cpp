// colourprobe.exe [full] [solid]: lists the font families, then shows the colour dialog over a
// window of its own, as the settings' appearance page does (the initial colour 0x000080, the
// custom colours white, a hook, any colour), and writes what happened into
// HKCU\Software\Probe\Colour, where scenarios read it:
// - "Families" the families' full names, "FontType" the type of the last one (TRUETYPE_FONTTYPE 4,
//   RASTER_FONTTYPE 1), and per family "Fonts.<name>" its fonts: the heights of raster fonts, the
//   styles of TrueType ones;
// - "HookInit" how often the hook saw WM_INITDIALOG, "HookRecord" 1 when it came with the
//   caller's record, "DefineBefore" and "DefineAfter" the "&Define >>" button's state before and
//   after the hook showed and enabled it (1 visible, 2 enabled);
// - "Result" ChooseColor's value, "Colour" the record's colour and "Custom" its 16 custom colours
//   after it.
// "full" opens the dialog in full, "solid" leaves out CC_ANYCOLOR. Exit code 0, or the Win32
// error of what failed.
#include "command_words.h"
#include "probe_owner.h"

#include <ce/commdlg.h>
#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/kernel.h>
#include <ce/registry.h>
#include <ce/window.h>
#include <ce/wstring.h>

#include <string>

namespace {

constexpr const WCHAR* kClass = u"ColourProbeOwner";
constexpr const WCHAR* kKey = u"Software\\Probe\\Colour";
constexpr const WCHAR* kDefine = u"&Define >>";
constexpr COLORREF kInitial = RGB(0x80, 0, 0);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr int kTextChars = 64;

// The probe's registry record, open while the probe runs.
class Record {
  public:
    Record() {
        DWORD disposition = 0;
        opened_ = RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, 0, nullptr, &key_, &disposition);
    }
    ~Record() {
        if (!key_) return;
        RegFlushKey(key_);
        RegCloseKey(key_);
    }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    LONG opened() const { return opened_; }

    void set(const std::u16string& name, DWORD type, const void* data, size_t bytes) {
        RegSetValueExW(key_, name.c_str(), 0, type, static_cast<const BYTE*>(data), DWORD(bytes));
    }
    void number(const std::u16string& name, DWORD value) { set(name, REG_DWORD, &value, sizeof value); }
    void text(const std::u16string& name, const std::u16string& value) {
        set(name, REG_SZ, value.c_str(), (value.size() + 1) * sizeof(WCHAR));
    }

  private:
    HKEY key_ = nullptr;
    LONG opened_ = ERROR_SUCCESS;
};

Record* g_record = nullptr;
CHOOSECOLORW* g_choose = nullptr;

std::u16string number_text(long value) {
    WCHAR buffer[16];
    wsprintfW(buffer, u"%ld", value);
    return buffer;
}

void append(std::u16string& list, const std::u16string& item) {
    list += (list.empty() ? u"" : u",") + item;
}

struct Families {
    std::u16string names;
    DWORD type = 0;
};

int family_seen(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM param) {
    auto* f = reinterpret_cast<Families*>(param);
    append(f->names, reinterpret_cast<const ENUMLOGFONTW*>(font)->elfFullName);
    f->type = type;
    return 1;
}

int font_seen(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM param) {
    auto* list = reinterpret_cast<std::u16string*>(param);
    append(*list, type == RASTER_FONTTYPE
                      ? number_text(metrics->tmHeight)
                      : std::u16string(reinterpret_cast<const ENUMLOGFONTW*>(font)->elfStyle));
    return 1;
}

void record_fonts(Record& record) {
    HDC dc = GetDC(nullptr);
    Families families;
    EnumFontFamiliesW(dc, nullptr, family_seen, reinterpret_cast<LPARAM>(&families));
    record.text(u"Families", families.names);
    record.number(u"FontType", families.type);
    for (size_t start = 0; start < families.names.size();) {
        size_t end = families.names.find(u',', start);
        if (end == std::u16string::npos) end = families.names.size();
        std::u16string name = families.names.substr(start, end - start), fonts;
        EnumFontFamiliesW(dc, name.c_str(), font_seen, reinterpret_cast<LPARAM>(&fonts));
        record.text(u"Fonts." + name, fonts);
        start = end + 1;
    }
    ReleaseDC(nullptr, dc);
}

// The child of DIALOG of class "Button" with TEXT, as the appearance page finds it.
HWND button_with(HWND dialog, const WCHAR* text) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR cls[kTextChars] = {}, caption[kTextChars] = {};
        GetClassNameW(child, cls, kTextChars);
        GetWindowTextW(child, caption, kTextChars);
        if (ce_wcsicmp(cls, u"Button") == 0 && ce_wcsicmp(caption, text) == 0) return child;
    }
    return nullptr;
}

// Its own style, as the dialog itself is not yet on the screen during WM_INITDIALOG.
DWORD state_of(HWND window) {
    if (!window) return 0;
    DWORD style = DWORD(GetWindowLongW(window, GWL_STYLE));
    return (style & WS_VISIBLE ? 1 : 0) | (style & WS_DISABLED ? 0 : 2);
}

UINT hook(HWND dialog, UINT message, WPARAM, LPARAM lparam) {
    if (message != WM_INITDIALOG) return 0;
    static DWORD seen = 0;
    g_record->number(u"HookInit", ++seen);
    g_record->number(u"HookRecord", reinterpret_cast<CHOOSECOLORW*>(lparam) == g_choose ? 1 : 0);
    HWND define = button_with(dialog, kDefine);
    g_record->number(u"DefineBefore", state_of(define));
    if (define) {
        ShowWindow(define, SW_SHOW);
        EnableWindow(define, TRUE);
    }
    g_record->number(u"DefineAfter", state_of(define));
    return TRUE;
}

DWORD run(HINSTANCE instance, const WCHAR* line) {
    Record record;
    if (record.opened() != ERROR_SUCCESS) return DWORD(record.opened());
    g_record = &record;
    record_fonts(record);

    HWND owner = rom::create_probe_owner(instance, kClass, u"Colours");
    if (!owner) return GetLastError();

    COLORREF custom[16];
    for (COLORREF& c : custom)
        c = kWhite;
    CHOOSECOLORW choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner;
    choose.rgbResult = kInitial;
    choose.lpCustColors = custom;
    choose.Flags = CC_RGBINIT | CC_ENABLEHOOK | CC_ANYCOLOR;
    choose.lpfnHook = hook;
    for (const std::u16string& word : rom::command_words(line)) {
        if (word == u"full") choose.Flags |= CC_FULLOPEN;
        if (word == u"solid") choose.Flags &= ~DWORD(CC_ANYCOLOR);
    }
    g_choose = &choose;
    SetLastError(ERROR_SUCCESS); // Cancel is no failure
    BOOL chosen = ChooseColorW(&choose);
    DWORD error = chosen ? ERROR_SUCCESS : GetLastError();
    record.number(u"Result", DWORD(chosen));
    record.number(u"Colour", choose.rgbResult);
    record.set(u"Custom", REG_BINARY, custom, sizeof custom);
    DestroyWindow(owner);
    return error;
}

} // namespace

CEAPI int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR line, int) {
    return int(run(instance, line));
}
