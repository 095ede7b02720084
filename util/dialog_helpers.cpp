#include "util/dialog_helpers.h"

#include "util/platform_helpers.h"

#include <ce/aygshell.h>
#include <ce/controls.h>
#include <ce/metrics.h>
#include <ce/modules.h>
#include <ce/resources.h>
#include <ce/system.h>
#include <ce/wstring.h>

#include <algorithm>

namespace {

// Resource strings are read into 1023 characters and a terminator; value names into 256.
constexpr int kStringChars = 1024;
constexpr DWORD kNameChars = 256;
constexpr int kComboTextChars = 256;
constexpr UINT kQuestionStyle = 0x40034; // MB_YESNO | MB_ICONEXCLAMATION | MB_TOPMOST
constexpr UINT kErrorStyle = 0x40010;    // MB_OK | MB_ICONHAND | MB_TOPMOST
constexpr DWORD kFullScreenFlags = SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;

LRESULT combo_message(HWND dialog, int combo, UINT message, WPARAM wparam, LPARAM lparam) {
    return SendDlgItemMessageW(dialog, combo, message, wparam, lparam);
}

// The prompt's data while its dialog is open: one prompt at a time in a process.
struct PromptState {
    WCHAR caption[257];
    WCHAR prompt[2049];
    WCHAR ok[65];
    WCHAR cancel[65];
    WCHAR value[257];
    int edit_id;
    int prompt_id;
};
PromptState g_prompt;

bool blank(WCHAR c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

void trim(WCHAR* text) {
    int n = lstrlenW(text);
    int start = 0;
    while (start < n && blank(text[start]))
        ++start;
    int end = n;
    while (end > start && blank(text[end - 1]))
        --end;
    std::copy(text + start, text + end, text);
    text[end - start] = 0;
}

BOOL prompt_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    PromptState& p = g_prompt;
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextW(dialog, IDOK, p.ok[0] ? p.ok : u"OK");
        SetDlgItemTextW(dialog, IDCANCEL, p.cancel[0] ? p.cancel : u"Cancel");
        SetWindowTextW(dialog, p.caption);
        SetDlgItemTextW(dialog, p.prompt_id, p.prompt);
        SetDlgItemTextW(dialog, p.edit_id, p.value);
        SendDlgItemMessageW(dialog, p.edit_id, EM_SETSEL, 0, -1);
        PWShowInputPanel(TRUE);
        SetFocus(GetDlgItem(dialog, p.edit_id));
        return FALSE;
    case WM_ACTIVATE:
        if (LOWORD(wparam)) SetFocus(GetDlgItem(dialog, p.edit_id));
        return FALSE;
    case WM_SETFOCUS:
        SetFocus(GetDlgItem(dialog, p.edit_id));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            GetDlgItemTextW(dialog, p.edit_id, p.value, 257);
            PWShowInputPanel(FALSE);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            PWShowInputPanel(FALSE);
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

void load(HMODULE module, UINT id, WCHAR* buffer, int size) {
    buffer[0] = 0;
    if (id) LoadStringW(module, id, buffer, size);
}

} // namespace

CEAPI BOOL SetWindowTextFromResource(HWND window, HMODULE module, UINT string_id) {
    WCHAR text[kStringChars] = {};
    if (!LoadStringW(module, string_id, text, kStringChars)) return FALSE;
    return SetWindowTextW(window, text);
}

CEAPI BOOL SetDlgItemTextFromResource(HWND dialog, int item, HMODULE module, UINT string_id) {
    WCHAR text[kStringChars] = {};
    if (!LoadStringW(module, string_id, text, kStringChars)) return FALSE;
    return SetDlgItemTextW(dialog, item, text);
}

CEAPI BOOL AddStringFromResource(HWND dialog, int combo, HMODULE module, UINT string_id, LPARAM data) {
    WCHAR text[kStringChars] = {};
    if (string_id)
        LoadStringW(module, string_id, text, kStringChars);
    else
        wsprintfW(text, u"%d", int(data));
    LRESULT index = combo_message(dialog, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    combo_message(dialog, combo, CB_SETITEMDATA, WPARAM(index), data);
    return TRUE;
}

CEAPI int LoadComboFromRegValues(HWND dialog, int combo, HKEY root, LPCWSTR key_name, BOOL sorted,
                                 int first) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, key_name, 0, 0, &key) != ERROR_SUCCESS) return 0;
    int added = 0;
    for (DWORD i = 0;; ++i) {
        WCHAR name[kNameChars + 1] = {};
        DWORD chars = kNameChars;
        if (RegEnumValueW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (!sorted) {
            combo_message(dialog, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        } else {
            // The fixed entries before FIRST are never compared or displaced.
            int count = int(combo_message(dialog, combo, CB_GETCOUNT, 0, 0));
            int at = std::max(first, 0);
            for (; at < count; ++at) {
                WCHAR item[kStringChars] = {};
                if (combo_message(dialog, combo, CB_GETLBTEXTLEN, WPARAM(at), 0) >= kStringChars) continue;
                combo_message(dialog, combo, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(item));
                if (lstrcmpiW(name, item) < 0) break;
            }
            combo_message(dialog, combo, CB_INSERTSTRING, WPARAM(at >= count ? -1 : at),
                          reinterpret_cast<LPARAM>(name));
        }
        ++added;
    }
    RegCloseKey(key);
    return added;
}

CEAPI BOOL SelectComboItem(HWND dialog, int combo, LPCWSTR text, LPARAM data) {
    int count = int(combo_message(dialog, combo, CB_GETCOUNT, 0, 0));
    int found = -1;
    if (count > 0 && text) {
        found =
            int(combo_message(dialog, combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text)));
    } else if (count > 0) {
        for (int i = 0; i < count && found < 0; ++i)
            if (combo_message(dialog, combo, CB_GETITEMDATA, WPARAM(i), 0) == data) found = i;
    }
    if (found < 0) {
        combo_message(dialog, combo, CB_SETCURSEL, WPARAM(-1), 0);
        return FALSE;
    }
    combo_message(dialog, combo, CB_SETCURSEL, WPARAM(found), 0);
    return TRUE;
}

CEAPI BOOL DeleteSelectedComboItemWithWarning(HWND dialog, int combo, HMODULE module, UINT format_id,
                                              UINT caption_id, LPWSTR name, int name_length) {
    // The first two entries of such lists cannot be deleted.
    int selected = int(combo_message(dialog, combo, CB_GETCURSEL, 0, 0));
    if (selected < 2) return FALSE;
    WCHAR text[kComboTextChars + 1] = {};
    GetDlgItemTextW(dialog, combo, text, kComboTextChars + 1);
    if (name && name_length > 0) lstrcpynW(name, text, name_length);
    if (!text[0]) return FALSE;
    WCHAR format[kStringChars] = {}, question[kStringChars + kComboTextChars] = {},
          caption[kStringChars] = {};
    LoadStringW(module, format_id, format, kStringChars);
    LoadStringW(module, caption_id, caption, kStringChars);
    wsprintfW(question, format, text);
    if (MessageBoxW(dialog, question, caption, kQuestionStyle) != IDYES) return FALSE;
    combo_message(dialog, combo, CB_DELETESTRING, WPARAM(selected), 0);
    return TRUE;
}

CEAPI BOOL PromptForValueFromResource(HWND owner, HMODULE dialog_module, HMODULE string_module,
                                      UINT template_id, int edit_id, int prompt_id, UINT caption_id,
                                      UINT prompt_text_id, UINT ok_id, UINT cancel_id, UINT error_caption_id,
                                      UINT error_text_id, LPWSTR value, int length) {
    PromptState& p = g_prompt;
    load(string_module, caption_id, p.caption, 257);
    load(string_module, prompt_text_id, p.prompt, 2049);
    load(string_module, ok_id, p.ok, 65);
    load(string_module, cancel_id, p.cancel, 65);
    p.edit_id = edit_id;
    p.prompt_id = prompt_id;
    p.value[0] = 0;
    if (value) lstrcpynW(p.value, value, 257);
    // The owner may be destroyed while the prompt runs (a page rebuilt for the input panel the
    // prompt shows); the error box and the prompt again then belong to its top-level window.
    HWND top = owner;
    while (top && (GetWindowLongW(top, GWL_STYLE) & WS_CHILD))
        top = GetParent(top);
    for (;;) {
        if (!IsWindow(owner)) owner = top;
        INT_PTR chosen = DialogBoxParamW(dialog_module, MAKEINTRESOURCEW(template_id), owner, prompt_proc, 0);
        if (chosen != IDOK) return FALSE;
        trim(p.value);
        if (p.value[0]) break;
        if (!error_caption_id || !error_text_id) return FALSE;
        WCHAR error_caption[kStringChars] = {}, error_text[kStringChars] = {};
        if (LoadStringW(string_module, error_caption_id, error_caption, kStringChars) &&
            LoadStringW(string_module, error_text_id, error_text, kStringChars))
            MessageBoxW(owner, error_text, error_caption, kErrorStyle);
    }
    if (!value || length < 0) return TRUE;
    int n = std::min(lstrlenW(p.value), length);
    std::copy(p.value, p.value + n, value);
    value[n] = 0;
    value[length] = 0;
    return TRUE;
}

CEAPI BOOL PWInitDialog(HWND dialog, BOOL done_button) {
    return PWIsPocketPC() ? PWInitDialogFullScreen(dialog, done_button) : FALSE;
}

CEAPI BOOL PWInitDialogFullScreen(HWND dialog, BOOL done_button) {
    if (PWIsPocketPC()) {
        HMODULE shell = LoadLibraryW(u"aygshell.dll");
        if (!shell) return FALSE;
        auto init = reinterpret_cast<PFN_SHInitDialog>(GetProcAddressW(shell, u"SHInitDialog"));
        if (!init) {
            FreeLibrary(shell);
            return FALSE;
        }
        SHINITDLGINFO info{SHIDIM_FLAGS, dialog, kFullScreenFlags | (done_button ? SHIDIF_DONEBUTTON : 0u)};
        return init(&info);
    }
    // Centred in the parent's client area, never at negative coordinates, its size kept.
    RECT own{}, area{};
    if (!GetWindowRect(dialog, &own)) return FALSE;
    HWND parent = GetParent(dialog);
    if (parent) {
        GetClientRect(parent, &area);
    } else {
        area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    LONG x = std::max<LONG>(0, (area.right - area.left - (own.right - own.left)) / 2);
    LONG y = std::max<LONG>(0, (area.bottom - area.top - (own.bottom - own.top)) / 2);
    if (parent && !(GetWindowLongW(dialog, GWL_STYLE) & WS_CHILD)) {
        POINT corner{x, y}; // a pop-up is placed on the screen
        ClientToScreen(parent, &corner);
        x = corner.x;
        y = corner.y;
    }
    return SetWindowPos(dialog, nullptr, int(x), int(y), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
