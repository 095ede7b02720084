#include "launch_log.h"

#include <ce/kernel.h>

#include <string>

namespace rom {
namespace {

constexpr const WCHAR* kLogPath = u"\\Windows\\launched.log";
// Programs started together take turns at the log through this auto-reset event, set while free.
constexpr const WCHAR* kLogTurn = u"LaunchedLogTurn";

std::u16string own_name(HINSTANCE instance) {
    WCHAR path[MAX_PATH] = {};
    if (!GetModuleFileNameW(instance, path, MAX_PATH)) return u"?";
    const WCHAR* slash = ce_wcsrchr(path, u'\\');
    return slash ? slash + 1 : path;
}

std::string utf8(const std::u16string& text) {
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, nullptr);
    std::string out(bytes > 0 ? bytes : 0, '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), bytes,
                            nullptr, nullptr);
    return out;
}

bool write_at_end(const std::string& line) {
    HANDLE file = CreateFileW(kLogPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = SetFilePointer(file, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
              WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
              written == line.size();
    CloseHandle(file);
    return ok;
}

bool append(const std::string& line) {
    HANDLE turn = CreateEventW(nullptr, FALSE, TRUE, kLogTurn);
    if (!turn) return false;
    bool ok = WaitForSingleObject(turn, INFINITE) == WAIT_OBJECT_0 && write_at_end(line);
    SetEvent(turn);
    CloseHandle(turn);
    return ok;
}

} // namespace

bool record_launch(HINSTANCE instance, const WCHAR* command_line) {
    std::u16string line = own_name(instance) + u"|" + (command_line ? command_line : u"");
    return append(utf8(line) + "\r\n");
}

} // namespace rom
