// The device's installer: "installer.exe PACKAGE" installs a package, "installer.exe /u APPNAME"
// removes an installed application. Around copying or removing the files it calls the package's
// setup library, whose messages its own window owns.
#include "package.h"

#include <ce/files.h>
#include <ce/kernel.h>
#include <ce/message_box.h>
#include <ce/modules.h>
#include <ce/registry.h>
#include <ce/setup.h>
#include <ce/window.h>

#include <sstream>

namespace installer {
namespace {

// The process's exit codes.
constexpr int kDone = 0;
constexpr int kCancelled = 1;    // the setup library stopped it
constexpr int kRefused = 2;      // a damaged package, a setup library without its entries, bad usage
constexpr int kNotInstalled = 3; // removal of an application that is not installed

constexpr LPCWSTR kWindowClass = u"InstallerWindow";
constexpr LPCWSTR kCaption = u"Installer";
constexpr LPCWSTR kUnpackFolder = u"\\Temp\\Install";
constexpr LPCWSTR kAppsKey = u"Software\\Apps\\";
constexpr LPCWSTR kInstalled = u"Instl";
constexpr LPCWSTR kInstallDir = u"InstlDir";

// The removal record's keys, one "KEY=VALUE" line each.
constexpr const char* kRecordDir = "InstallDir";
constexpr const char* kRecordSetup = "Setup";
constexpr const char* kRecordFile = "File";

struct SetupEntries {
    SetupInstallInit* install_init = nullptr;
    SetupInstallExit* install_exit = nullptr;
    SetupUninstallInit* uninstall_init = nullptr;
    SetupUninstallExit* uninstall_exit = nullptr;
};

// The setup library, loaded for the length of one run.
class SetupLibrary {
  public:
    explicit SetupLibrary(const std::u16string& path) : module_(LoadLibraryW(path.c_str())) {
        if (!module_) return;
        entries_.install_init = entry<SetupInstallInit>(SETUP_INSTALL_INIT);
        entries_.install_exit = entry<SetupInstallExit>(SETUP_INSTALL_EXIT);
        entries_.uninstall_init = entry<SetupUninstallInit>(SETUP_UNINSTALL_INIT);
        entries_.uninstall_exit = entry<SetupUninstallExit>(SETUP_UNINSTALL_EXIT);
    }
    ~SetupLibrary() { unload(); }
    SetupLibrary(const SetupLibrary&) = delete;
    SetupLibrary& operator=(const SetupLibrary&) = delete;

    bool complete() const {
        return entries_.install_init && entries_.install_exit && entries_.uninstall_init &&
               entries_.uninstall_exit;
    }
    const SetupEntries& entries() const { return entries_; }
    void unload() {
        if (module_) FreeLibrary(module_);
        module_ = nullptr;
    }

  private:
    template <class Entry> Entry* entry(LPCWSTR name) {
        return reinterpret_cast<Entry*>(GetProcAddressW(module_, name));
    }
    HMODULE module_;
    SetupEntries entries_;
};

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(window, message, wparam, lparam);
}

// The installer's own top-level window, which owns every message of the run.
HWND make_window(HINSTANCE instance) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = window_proc;
    window_class.hInstance = instance;
    window_class.lpszClassName = kWindowClass;
    RegisterClassW(&window_class);
    return CreateWindowExW(0, kWindowClass, kCaption, WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, instance,
                           nullptr);
}

int refuse(HWND window, const std::string& why, int code) {
    MessageBoxW(window, wide(why).c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
    return code;
}

std::u16string apps_key(const std::u16string& application) {
    return kAppsKey + application;
}

bool installed(const std::u16string& application) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, apps_key(application).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD value = 0, bytes = sizeof value, type = 0;
    LONG result = RegQueryValueExW(key, kInstalled, nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes);
    RegCloseKey(key);
    return result == ERROR_SUCCESS && type == REG_DWORD && value == 1;
}

bool write_file(const std::u16string& path, const std::vector<uint8_t>& bytes) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = bytes.empty() ||
              (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size());
    return CloseHandle(file) && ok;
}

// Makes every missing folder of PATH; false when one cannot be made.
bool make_folders(const std::u16string& path) {
    for (size_t at = path.find(u'\\', 1);; at = path.find(u'\\', at + 1)) {
        std::u16string part = path.substr(0, at);
        if (GetFileAttributesW(part.c_str()) == INVALID_FILE_ATTRIBUTES &&
            !CreateDirectoryW(part.c_str(), nullptr))
            return false;
        if (at == std::u16string::npos) return true;
    }
}

// The package's files unpacked into \Temp for the length of the run, removed again at its end.
class Unpacked {
  public:
    bool unpack(const Package& package) {
        if (!make_folders(kUnpackFolder)) return false;
        for (const CabinetFile& file : package.files) {
            std::u16string path = std::u16string(kUnpackFolder) + u"\\" + wide(file.name);
            paths_.push_back(path);
            if (!write_file(path, file.data)) return false;
        }
        return true;
    }
    std::u16string path_of(const std::string& name) const {
        return std::u16string(kUnpackFolder) + u"\\" + wide(name);
    }
    ~Unpacked() {
        for (const std::u16string& path : paths_)
            DeleteFileW(path.c_str());
        RemoveDirectoryW(kUnpackFolder);
    }

  private:
    std::vector<std::u16string> paths_;
};

struct Failures {
    WORD dirs = 0, files = 0, keys = 0, values = 0;
};

void register_application(const Manifest& manifest, Failures& failed) {
    HKEY key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, apps_key(wide(manifest.application)).c_str(), 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        ++failed.keys;
        return;
    }
    DWORD one = 1;
    std::u16string dir = wide(manifest.install_dir);
    if (RegSetValueExW(key, kInstalled, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one) !=
        ERROR_SUCCESS)
        ++failed.values;
    if (RegSetValueExW(key, kInstallDir, 0, REG_SZ, reinterpret_cast<const BYTE*>(dir.c_str()),
                       static_cast<DWORD>((dir.size() + 1) * sizeof(WCHAR))) != ERROR_SUCCESS)
        ++failed.values;
    RegCloseKey(key);
}

std::u16string record_path(const std::u16string& application) {
    return u"\\Windows\\" + application + u".unload";
}
// Where the setup library is kept for the removal.
std::u16string kept_setup_path(const std::u16string& application) {
    return u"\\Windows\\" + application + u".setup.dll";
}

int install(HINSTANCE instance, const std::u16string& path) {
    HWND window = make_window(instance);
    std::string why;
    auto package = read_package(path, why);
    if (!package) return refuse(window, "The package cannot be installed: " + why + ".", kRefused);
    const Manifest& manifest = package->manifest;
    std::u16string application = wide(manifest.application), dir = wide(manifest.install_dir);

    Unpacked unpacked;
    if (!unpacked.unpack(*package))
        return refuse(window, "The package cannot be unpacked into \\Temp.", kRefused);
    SetupLibrary setup(unpacked.path_of(manifest.setup_library));
    if (!setup.complete())
        return refuse(window,
                      "The package cannot be installed: its setup library " + manifest.setup_library +
                          " lacks the setup entries.",
                      kRefused);
    const SetupEntries& entries = setup.entries();
    if (entries.install_init(window, TRUE, installed(application), dir.c_str()) == SETUP_INSTALL_CANCEL)
        return kCancelled;

    Failures failed;
    if (!make_folders(dir)) ++failed.dirs;
    std::ostringstream record;
    record << kRecordDir << "=" << manifest.install_dir << "\r\n";
    for (const ManifestFile& file : manifest.files) {
        std::u16string to = wide(file.destination) + u"\\" + wide(file.name);
        if (!make_folders(wide(file.destination))) ++failed.dirs;
        if (!CopyFileW(unpacked.path_of(file.name).c_str(), to.c_str(), FALSE)) ++failed.files;
        record << kRecordFile << "=" << narrow(to) << "\r\n";
    }
    register_application(manifest, failed);
    if (CopyFileW(unpacked.path_of(manifest.setup_library).c_str(), kept_setup_path(application).c_str(),
                  FALSE))
        record << kRecordSetup << "=" << narrow(kept_setup_path(application)) << "\r\n";
    std::string text = record.str();
    if (!write_file(record_path(application), std::vector<uint8_t>(text.begin(), text.end()))) ++failed.files;
    entries.install_exit(window, dir.c_str(), failed.dirs, failed.files, failed.keys, failed.values, 0);
    return kDone;
}

struct RemovalRecord {
    std::u16string install_dir;
    std::u16string setup;
    std::vector<std::u16string> files;
};

bool read_record(const std::u16string& application, RemovalRecord& record) {
    HANDLE file = CreateFileW(record_path(application).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    CloseHandle(file);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        std::u16string value = wide(line.substr(equals + 1));
        if (key == kRecordDir) record.install_dir = value;
        if (key == kRecordSetup) record.setup = value;
        if (key == kRecordFile) record.files.push_back(value);
    }
    return !record.setup.empty();
}

int uninstall(HINSTANCE instance, const std::u16string& application) {
    HWND window = make_window(instance);
    RemovalRecord record;
    if (!installed(application) || !read_record(application, record))
        return refuse(window, narrow(application) + " is not installed.", kNotInstalled);
    {
        SetupLibrary setup(record.setup);
        if (!setup.complete())
            return refuse(window, "The setup library " + narrow(record.setup) + " lacks the setup entries.",
                          kRefused);
        const SetupEntries& entries = setup.entries();
        if (entries.uninstall_init(window, record.install_dir.c_str()) == SETUP_UNINSTALL_CANCEL)
            return kCancelled;
        for (const std::u16string& file : record.files)
            DeleteFileW(file.c_str());
        RemoveDirectoryW(record.install_dir.c_str());
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, apps_key(application).c_str());
        entries.uninstall_exit(window);
    }
    DeleteFileW(record.setup.c_str());
    DeleteFileW(record_path(application).c_str());
    return kDone;
}

// The command line's one argument, without the quotes around it.
std::u16string unquoted(std::u16string text) {
    size_t first = text.find_first_not_of(u" \t"), last = text.find_last_not_of(u" \t");
    text = first == std::u16string::npos ? u"" : text.substr(first, last - first + 1);
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
        text = text.substr(1, text.size() - 2);
    return text;
}

} // namespace
} // namespace installer

CEAPI int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line, int) {
    using namespace installer;
    std::u16string line = unquoted(command_line ? command_line : u"");
    bool removal = line.size() > 3 && (line.compare(0, 3, u"/u ") == 0 || line.compare(0, 3, u"/U ") == 0);
    std::u16string argument = removal ? unquoted(line.substr(3)) : line;
    if (argument.empty())
        return refuse(nullptr, "Usage: installer.exe PACKAGE, or installer.exe /u APPLICATION.", kRefused);
    return removal ? uninstall(instance, argument) : install(instance, argument);
}
