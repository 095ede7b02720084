#include "util/file_process_helpers.h"
#include "util/library.h"

#include <ce/kernel.h>
#include <ce/shell.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// wsprintfW writes at most this many characters, terminator included.
constexpr int kFormatChars = 1024;
// Longest ANSI command a shortcut holds, terminator included.
constexpr int kShortcutCommandBytes = MAX_PATH;
constexpr DWORD kKillExitCode = static_cast<DWORD>(-1);
// Starts Internet Explorer in a window of its own.
constexpr DWORD kCreateNewConsole = 0x00000010;
constexpr WCHAR kShortcutExtension[] = u".lnk";
// Length of kShortcutExtension without its terminator; the two must change together.
constexpr int kShortcutExtensionChars = 4;

// Sets the error and yields FALSE in one expression, so a caller can return it directly;
// GetModulePath returns the same value as a length of 0.
BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

bool empty(LPCWSTR text) {
    return !text || !text[0];
}

// A find handle closed when it leaves scope; valid() when the pattern matched something.
class Find {
  public:
    explicit Find(LPCWSTR pattern) : handle_(FindFirstFileW(pattern, &data_)) {}
    ~Find() {
        if (valid()) FindClose(handle_);
    }
    // A copy would close the same find handle a second time.
    Find(const Find&) = delete;
    Find& operator=(const Find&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    const WIN32_FIND_DATAW& data() const { return data_; }
    bool next() { return FindNextFileW(handle_, &data_); }

  private:
    // Must stay declared before handle_: members are initialised in this order, and clearing data_
    // after FindFirstFileW had filled it would lose the first match.
    WIN32_FIND_DATAW data_{};
    HANDLE handle_;
};

bool is_folder(const WIN32_FIND_DATAW& data) {
    return data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
}

// A file name or name pattern split at every ".".
std::vector<std::u16string> components(const std::u16string& name) {
    // Starting with one empty part gives one part more than there are dots: "a.b" gives "a" and
    // "b", "a." gives "a" and "", and an empty name gives one empty part.
    std::vector<std::u16string> parts(1);
    for (WCHAR c : name) {
        if (c == u'.')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// Stops at the shorter list, so surplus parts of either side are dropped: "*.bak" turns
// "notes.txt" into "notes.bak", "a.b.txt" into "a.bak" and "README" into "README". Only a part
// that is exactly "*" is a wildcard; "x*" is taken literally.
std::u16string renamed(const std::vector<std::u16string>& pattern, const std::u16string& name) {
    std::vector<std::u16string> parts = components(name);
    std::u16string built;
    for (size_t i = 0; i < pattern.size() && i < parts.size(); ++i) {
        if (i > 0) built += u'.';
        built += pattern[i] == u"*" ? parts[i] : pattern[i];
    }
    return built;
}

// A pattern's folder (before its last "\") and name (after it); a pattern without "\" has no folder.
struct SplitPath {
    // Kept apart from an empty folder: "\x.txt" has the folder "" and join must put its "\" back,
    // while "x.txt" has no folder at all.
    bool has_folder = false;
    std::u16string folder;
    std::u16string name;
    std::u16string join(const std::u16string& file) const {
        return has_folder ? folder + u'\\' + file : file;
    }
};

SplitPath split(const std::u16string& path) {
    size_t slash = path.rfind(u'\\');
    if (slash == path.npos) return {false, u"", path};
    return {true, path.substr(0, slash), path.substr(slash + 1)};
}

bool start_program(LPCWSTR image, LPCWSTR command_line, DWORD flags) {
    // CreateProcessW takes a writable command line, so it gets a copy of its own; null becomes an
    // empty line.
    std::u16string line = command_line ? command_line : u"";
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(image, line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, nullptr, &info))
        return false;
    // Closing the handles does not end the program; it only gives up this side's hold on it.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
}

// Fills a command line from FORMAT; arguments are file names or topics, so each must fit a path.
template <class... Texts> bool format_command(WCHAR (&line)[kFormatChars], LPCWSTR format, Texts... texts) {
    // The fold checks every argument before anything is written. Two texts below MAX_PATH plus the
    // few fixed characters stay well under kFormatChars.
    if (((empty(texts) || lstrlenW(texts) >= MAX_PATH) || ...)) return fail(ERROR_INVALID_PARAMETER);
    wsprintfW(line, format, texts...);
    return true;
}

// The shortcut's text: the ANSI command's byte count, "#", the command; no line end.
bool shortcut_text(LPCWSTR command, std::string& text) {
    char ansi[kShortcutCommandBytes] = {};
    // Length -1 converts the terminator too, so a command that needs more than
    // kShortcutCommandBytes with it fails here instead of being cut.
    if (!WideCharToMultiByte(CP_ACP, 0, command, -1, ansi, kShortcutCommandBytes, nullptr, nullptr))
        return false;
    char line[kShortcutCommandBytes + 16];
    // The count is of ANSI bytes, not of wide characters: "\a.exe" becomes "6#\a.exe". The 16
    // spare bytes hold the digits, the "#" and the terminator.
    int length = std::snprintf(line, sizeof line, "%d#%s",
                               static_cast<int>(std::char_traits<char>::length(ansi)), ansi);
    text.assign(line, length);
    return true;
}

} // namespace

CEAPI BOOL FileExists(LPCWSTR path) {
    if (empty(path)) return fail(ERROR_INVALID_PARAMETER);
    // The temporary closes its find handle at the end of this statement. A folder that matches
    // counts as well.
    return Find(path).valid();
}

CEAPI BOOL DeleteFolder(LPCWSTR folder) {
    if (empty(folder)) return TRUE; // "\*" would be the whole device
    WCHAR pattern[kFormatChars];
    wsprintfW(pattern, u"%s\\*", folder);
    Find find(pattern);
    // Contents go first, sub-folders by recursion, because RemoveDirectoryW takes only an empty
    // folder.
    for (bool more = find.valid(); more; more = find.next()) {
        WCHAR path[kFormatChars];
        wsprintfW(path, u"%s\\%s", folder, find.data().cFileName);
        if (is_folder(find.data()))
            DeleteFolder(path);
        else
            DeleteFileW(path);
    }
    RemoveDirectoryW(folder);
    return TRUE;
}

CEAPI BOOL CopyMatchingFiles(LPCWSTR source, LPCWSTR destination, BOOL fail_if_exists) {
    if (empty(source) || empty(destination)) return TRUE;
    SplitPath from = split(source);
    SplitPath to = split(destination);
    // A bare destination name lands beside the source: "\a\*.txt" copied to "*.bak" writes into
    // "\a".
    if (!to.has_folder) {
        to.has_folder = from.has_folder;
        to.folder = from.folder;
    }
    std::vector<std::u16string> pattern = components(to.name);

    Find find(source);
    for (bool more = find.valid(); more; more = find.next()) {
        if (is_folder(find.data())) continue;
        std::u16string name = find.data().cFileName;
        // With fail_if_exists an existing target is kept; either way the loop goes on to the next
        // match.
        CopyFileW(from.join(name).c_str(), to.join(renamed(pattern, name)).c_str(), fail_if_exists);
    }
    return TRUE;
}

CEAPI DWORD GetModulePath(HMODULE module, LPWSTR buffer, DWORD length) {
    if (!buffer || length == 0) return fail(ERROR_INVALID_PARAMETER);
    DWORD chars = GetModuleFileNameW(module, buffer, length);
    if (chars == 0 || chars >= length) { // none, or cut to fit
        buffer[0] = 0;
        return 0;
    }
    // Cutting at the last "\" turns "\Windows\app.exe" into "\Windows", length 8; "\app.exe"
    // leaves an empty string and 0.
    LPWSTR slash = ce_wcsrchr(buffer, u'\\');
    if (slash) *slash = 0;
    return static_cast<DWORD>(lstrlenW(buffer));
}

CEAPI BOOL FindProcessByName(LPCWSTR exe_name, LPPROCESSENTRY32 entry) {
    if (empty(exe_name)) return fail(ERROR_INVALID_PARAMETER);
    // The four functions below live in this library, so it stays in scope until the last of them
    // has been called.
    LXLibrary toolhelp(u"toolhelp.dll");
    auto snapshot_of = toolhelp.function<PFN_CreateToolhelp32Snapshot>(u"CreateToolhelp32Snapshot");
    auto first = toolhelp.function<PFN_Process32First>(u"Process32First");
    auto next = toolhelp.function<PFN_Process32Next>(u"Process32Next");
    auto close = toolhelp.function<PFN_CloseToolhelp32Snapshot>(u"CloseToolhelp32Snapshot");
    if (!snapshot_of || !first || !next || !close) return FALSE;

    HANDLE snapshot = snapshot_of(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return FALSE;
    PROCESSENTRY32 process{};
    // Process32First refuses a record whose size is not filled in.
    process.dwSize = sizeof process;
    bool found = false;
    BOOL more = first(snapshot, &process);
    // The name is compared before moving on, so `process` still holds the match when the loop
    // ends. If several processes share the name, the first one listed wins.
    while (more && !(found = lstrcmpiW(process.szExeFile, exe_name) == 0))
        more = next(snapshot, &process);
    // Closed whether or not a match was found, and before fail sets the last error, which a later
    // call could replace.
    close(snapshot);
    if (!found) return fail(ERROR_FILE_NOT_FOUND);
    if (entry) *entry = process;
    return TRUE;
}

CEAPI BOOL KillProcessByName(LPCWSTR exe_name) {
    PROCESSENTRY32 process{};
    if (!FindProcessByName(exe_name, &process)) return TRUE;
    return KillProcess(process.th32ProcessID);
}

CEAPI BOOL KillProcess(DWORD process_id) {
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, process_id);
    if (!process) return FALSE;
    BOOL ended = TerminateProcess(process, kKillExitCode);
    // TerminateProcess can return before the process is gone. The wait is skipped when it was
    // refused, as it would then last as long as the process runs.
    if (ended) WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
    return ended;
}

CEAPI BOOL StartInternetExplorer(LPCWSTR url) {
    // The URL goes through unformatted, so format_command's length limit does not apply, and null
    // gives an empty command line.
    return start_program(u"IExplore.exe", url, kCreateNewConsole);
}

CEAPI BOOL StartControlPanel(LPCWSTR applet) {
    WCHAR line[kFormatChars];
    // A refused applet stops here, before the unfilled line could be used.
    return format_command(line, u"%s,,0,0", applet) && start_program(u"ctlpnl.exe", line, 0);
}

CEAPI BOOL StartHelp(LPCWSTR file, LPCWSTR topic) {
    WCHAR line[kFormatChars];
    // Only the topic picks the form; an empty file is refused in both.
    bool formatted = empty(topic) ? format_command(line, u"file:%s", file)
                                  : format_command(line, u"file:%s#%s", file, topic);
    return formatted && start_program(u"PEGHELP.exe", line, 0);
}

CEAPI BOOL PWGetSpecialFolder(int csidl, LPWSTR path) {
    if (!path) return fail(ERROR_INVALID_PARAMETER);
    // An empty path is what the final test takes for failure, so it is cleared before any step can
    // fail.
    path[0] = 0;
    LXLibrary shell(u"ceshell.dll");
    auto location_of = shell.function<PFN_SHGetSpecialFolderLocation>(u"SHGetSpecialFolderLocation");
    auto path_from = shell.function<PFN_SHGetPathFromIDList>(u"SHGetPathFromIDList");
    LPITEMIDLIST list = nullptr;
    if (location_of && path_from && SUCCEEDED(location_of(nullptr, csidl, &list)) && list)
        path_from(list, path);

    // The shell allocated the item list, so the shell's allocator has to free it, whether or not
    // the path could be read. Release then gives back the reference SHGetMalloc handed out.
    auto get_malloc = shell.function<PFN_SHGetMalloc>(u"SHGetMalloc");
    LPMALLOC allocator = nullptr;
    if (list && get_malloc && SUCCEEDED(get_malloc(&allocator)) && allocator) {
        allocator->Free(list);
        allocator->Release();
    }
    if (!path[0]) return fail(ERROR_PATH_NOT_FOUND);
    return TRUE;
}

CEAPI BOOL PWCreateShortcut(LPCWSTR path, LPCWSTR command) {
    if (empty(path) || empty(command)) return fail(ERROR_INVALID_PARAMETER);
    int length = lstrlenW(path);
    bool has_extension = length >= kShortcutExtensionChars &&
                         lstrcmpiW(path + length - kShortcutExtensionChars, kShortcutExtension) == 0;
    // From here length counts the finished name: "\a" grows from 2 to 6, "\a.lnk" stays at 6.
    if (!has_extension) length += kShortcutExtensionChars;
    if (length >= MAX_PATH) return fail(ERROR_INVALID_PARAMETER);
    WCHAR name[kFormatChars];
    if (has_extension)
        lstrcpyW(name, path);
    else
        wsprintfW(name, u"%s.lnk", path);
    // Gives the extension one spelling: "\a.LNK" is written as "\a.lnk".
    lstrcpyW(name + length - kShortcutExtensionChars, kShortcutExtension);

    // A command that does not fit the shortcut leaves no file behind.
    std::string text;
    if (!shortcut_text(command, text)) return FALSE;
    HANDLE file =
        CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_ARCHIVE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    DWORD written = 0;
    BOOL wrote = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    // Closed on a line of its own, so that a failed write cannot skip it through the && below.
    BOOL closed = CloseHandle(file);
    return wrote && closed && written == text.size();
}
