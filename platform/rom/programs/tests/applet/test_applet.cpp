// TestApplet.cpl: a control-panel library of two applets, "Probe One" (lData 100) and "Probe Two"
// (101), for the control panel's tests. Each CPlApplet call is appended to HKCU
// "Software\Probe\Applet" "Calls" as "MESSAGE FIRST SECOND," (CPL_NEWINQUIRE without its record
// pointer: "8 INDEX,"), and "detach," when the library is freed. "Init" (a DWORD) is CPL_INIT's
// answer (1 when absent), "Size" the record size it gives CPL_NEWINQUIRE (468 when absent).
#include <ce/cpl.h>
#include <ce/modules.h>
#include <ce/registry.h>
#include <ce/wstring.h>

#include <string>

namespace {

constexpr const WCHAR* kKey = u"Software\\Probe\\Applet";
constexpr const WCHAR* kNames[] = {u"Probe One", u"Probe Two"};
constexpr LONG kFirstData = 100;
constexpr WORD kIcon = 102;

HINSTANCE g_instance = nullptr;

struct Key {
    HKEY key = nullptr;
    Key() {
        DWORD disposition = 0;
        RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, 0, nullptr, &key, &disposition);
    }
    ~Key() {
        if (key) RegCloseKey(key);
    }
    DWORD number(const WCHAR* name, DWORD fallback) const {
        DWORD value = 0, type = 0, bytes = sizeof value;
        if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes) !=
                ERROR_SUCCESS ||
            type != REG_DWORD)
            return fallback;
        return value;
    }
};

void record(const std::u16string& call) {
    Key k;
    WCHAR calls[512] = {};
    DWORD type = 0, bytes = sizeof calls - sizeof(WCHAR);
    RegQueryValueExW(k.key, u"Calls", nullptr, &type, reinterpret_cast<BYTE*>(calls), &bytes);
    std::u16string all = std::u16string(calls) + call + u",";
    RegSetValueExW(k.key, u"Calls", 0, REG_SZ, reinterpret_cast<const BYTE*>(all.c_str()),
                   DWORD((all.size() + 1) * sizeof(WCHAR)));
}

std::u16string number_text(long value) {
    WCHAR text[16];
    wsprintfW(text, u"%ld", value);
    return text;
}

LONG inquire(LPARAM index, NEWCPLINFO* info) {
    if (!info || index < 0 || index > 1) return 1;
    info->dwSize = Key().number(u"Size", sizeof(NEWCPLINFO));
    info->lData = kFirstData + LONG(index);
    info->hIcon = LoadIconW(g_instance, MAKEINTRESOURCEW(kIcon));
    lstrcpynW(info->szName, kNames[index], CPL_NAME_CHARS);
    lstrcpynW(info->szInfo, u"A probe of the control panel", CPL_INFO_CHARS);
    return 0;
}

} // namespace

CEAPI BOOL DllMain(HANDLE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_instance = static_cast<HINSTANCE>(instance);
    if (reason == DLL_PROCESS_DETACH) record(u"detach");
    return TRUE;
}

CEAPI LONG CPlApplet(HWND, UINT message, LPARAM first, LPARAM second) {
    if (message == CPL_NEWINQUIRE) {
        record(u"8 " + number_text(long(first)));
        return inquire(first, reinterpret_cast<NEWCPLINFO*>(second));
    }
    record(number_text(long(message)) + u" " + number_text(long(first)) + u" " + number_text(long(second)));
    switch (message) {
    case CPL_INIT:
        return LONG(Key().number(u"Init", 1));
    case CPL_GETCOUNT:
        return 2;
    }
    return 0;
}
