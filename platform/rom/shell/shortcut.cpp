/*
 * Turns shortcut text into a started process. run_shortcut reads a file's bytes, parse_shortcut
 * splits them into program and arguments, and start_shortcut launches the result; a failure at one
 * step ends that shortcut with false. run_startup_folder feeds the same path with the files that
 * special_folder and shortcuts_in find. Text stays in ANSI bytes until the length has been
 * checked, because N counts bytes, and becomes UTF-16 only afterwards.
 */
#include "shortcut.h"

#include <ce/files.h>
#include <ce/kernel.h>
#include <ce/process.h>
#include <ce/shell.h>
#include <ce/wstring.h>

#include <vector>

namespace shell {
namespace {

// Bounds both the length a shortcut may declare and the buffer read_file uses for it.
constexpr size_t kMostCommandBytes = 260;

// Allots one UTF-16 unit per byte, then shrinks to the number really converted; a failed
// conversion gives an empty string.
std::u16string from_ansi(std::string_view text) {
    if (text.empty()) return {};
    std::u16string out(text.size(), u'\0');
    int n = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), out.data(), int(out.size()));
    out.resize(n > 0 ? size_t(n) : 0);
    return out;
}

std::string_view trim_left(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return s;
}

std::optional<std::string> read_file(const std::u16string& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    // The extra 16 bytes hold the digits and the "#": the longest command needs 260 + 4 for
    // "260#", which fits in the 276.
    std::string bytes(kMostCommandBytes + 16, '\0');
    DWORD read = 0;
    BOOL ok = ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
    CloseHandle(file);
    if (!ok) return std::nullopt;
    bytes.resize(read);
    return bytes;
}

// The paths of FOLDER's entries matching PATTERN that are folders (FOLDERS) or files.
std::vector<std::u16string> entries_in(const std::u16string& folder, const char16_t* pattern, bool folders) {
    std::vector<std::u16string> paths;
    // special_folder returns "" on failure; without this test the pattern would be looked up in
    // the root, as "\*.lnk".
    if (folder.empty()) return paths;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((folder + u"\\" + pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return paths;
    do {
        std::u16string name = found.cFileName;
        bool is_folder = found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        // "." and ".." must not pass as sub-folders, or a caller that descends would come back to
        // the same folder.
        if (is_folder == folders && name != u"." && name != u"..") paths.push_back(folder + u"\\" + name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return paths;
}

} // namespace

std::optional<Shortcut> parse_shortcut(std::string_view text) {
    size_t hash = text.find('#');
    if (hash == 0 || hash == std::string_view::npos) return std::nullopt;
    size_t length = 0;
    for (char c : text.substr(0, hash)) {
        if (c < '0' || c > '9') return std::nullopt;
        length = length * 10 + size_t(c - '0');
        // Checked after each digit, so a long run of digits is refused before LENGTH can overflow.
        if (length > kMostCommandBytes) return std::nullopt;
    }
    std::string_view command = text.substr(hash + 1);
    // The match is exact, so a line end after the command makes the text invalid. "18#ctlpnl.exe
    // a,b,0,0" passes: 10 + 1 + 7 bytes.
    if (command.size() != length) return std::nullopt;
    command = trim_left(command);
    Shortcut s;
    std::string_view program, rest;
    if (!command.empty() && command.front() == '"') {
        size_t close = command.find('"', 1);
        if (close == std::string_view::npos) return std::nullopt;
        program = command.substr(1, close - 1);
        rest = command.substr(close + 1);
    } else {
        // Without a space the whole command is the program and the arguments stay empty.
        size_t space = command.find(' ');
        program = command.substr(0, space);
        rest = space == std::string_view::npos ? std::string_view() : command.substr(space);
    }
    if (program.empty()) return std::nullopt;
    s.program = from_ansi(program);
    s.arguments = from_ansi(trim_left(rest));
    return s;
}

std::u16string special_folder(int csidl) {
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list))) return {};
    WCHAR path[MAX_PATH] = {};
    BOOL found = SHGetPathFromIDList(list, path);
    LPMALLOC allocator = nullptr;
    if (SUCCEEDED(SHGetMalloc(&allocator))) {
        // The shell allocated the ID list, so it goes back through the shell's allocator, once the
        // path has been taken from it.
        allocator->Free(list);
        allocator->Release();
    }
    return found ? std::u16string(path) : std::u16string();
}

std::vector<std::u16string> shortcuts_in(const std::u16string& folder) {
    return entries_in(folder, u"*.lnk", false);
}

std::vector<std::u16string> folders_in(const std::u16string& folder) {
    return entries_in(folder, u"*", true);
}

bool start_shortcut(const Shortcut& s) {
    // CreateProcessW takes a writable command line, hence the copy of the const shortcut's text.
    std::u16string arguments = s.arguments;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(s.program.c_str(), arguments.empty() ? nullptr : arguments.data(), nullptr, nullptr,
                        FALSE, 0, nullptr, nullptr, nullptr, &info))
        return false;
    // Closing the handles leaves the program running; keeping them would leak two per start.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
}

bool run_shortcut(const std::u16string& path) {
    auto text = read_file(path);
    if (!text) return false;
    auto shortcut = parse_shortcut(*text);
    return shortcut && start_shortcut(*shortcut);
}

int run_startup_folder() {
    // Names first: a program started now may add or remove shortcuts.
    int started = 0;
    for (const std::u16string& file : shortcuts_in(special_folder(CSIDL_STARTUP)))
        if (run_shortcut(file)) ++started;
    return started;
}

} // namespace shell
