#include "package.h"

#include <ce/files.h>
#include <ce/kernel.h>

#include <algorithm>
#include <cctype>

namespace installer {
namespace {

// Packages are small; anything larger is no package of a handheld's.
constexpr DWORD kLargestPackage = 64u << 20;

bool read_file(const std::u16string& path, std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD size = GetFileSize(file, nullptr);
    bool ok = size != INVALID_FILE_SIZE && size <= kLargestPackage;
    if (ok) {
        bytes.resize(size);
        DWORD got = 0;
        ok = size == 0 || (ReadFile(file, bytes.data(), size, &got, nullptr) && got == size);
    }
    CloseHandle(file);
    return ok;
}

const CabinetFile* find(const std::vector<CabinetFile>& files, const std::string& name) {
    auto it = std::find_if(files.begin(), files.end(),
                           [&](const CabinetFile& f) { return same_file_name(f.name, name); });
    return it == files.end() ? nullptr : &*it;
}

// The package's files: a cabinet's, or those of a folder that the manifest names.
bool package_files(const std::u16string& path, std::vector<CabinetFile>& files, std::string& error) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = "there is no file " + narrow(path);
        return false;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        std::vector<uint8_t> manifest;
        if (!read_file(path + u"\\" + wide(kManifestName), manifest)) {
            error = "the folder has no " + std::string(kManifestName);
            return false;
        }
        files.push_back({kManifestName, manifest});
        return true;
    }
    std::vector<uint8_t> bytes;
    if (!read_file(path, bytes)) {
        error = "cannot read " + narrow(path);
        return false;
    }
    auto cabinet = read_cabinet(bytes, error);
    if (!cabinet) {
        error = "the cabinet is damaged (" + error + ")";
        return false;
    }
    files = std::move(*cabinet);
    return true;
}

} // namespace

std::u16string wide(const std::string& text) {
    int chars = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::u16string out(chars > 0 ? chars : 0, u'\0');
    if (chars > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), chars);
    return out;
}

std::string narrow(const std::u16string& text) {
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, nullptr);
    std::string out(bytes > 0 ? bytes : 0, '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), bytes,
                            nullptr, nullptr);
    return out;
}

std::optional<Package> read_package(const std::u16string& path, std::string& error) {
    std::vector<CabinetFile> found;
    if (!package_files(path, found, error)) return std::nullopt;
    const CabinetFile* manifest_file = find(found, kManifestName);
    if (!manifest_file) {
        error = "the package has no " + std::string(kManifestName);
        return std::nullopt;
    }
    auto manifest = read_manifest(std::string(manifest_file->data.begin(), manifest_file->data.end()), error);
    if (!manifest) return std::nullopt;
    bool folder = GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY;
    Package package{*manifest, {}};
    std::vector<std::string> names{manifest->setup_library};
    for (const ManifestFile& file : manifest->files)
        names.push_back(file.name);
    for (const std::string& name : names) {
        CabinetFile file{name, {}};
        if (folder) {
            if (!read_file(path + u"\\" + wide(name), file.data)) {
                error = "the package lacks " + name + ", which its manifest names";
                return std::nullopt;
            }
        } else if (const CabinetFile* in_cabinet = find(found, name)) {
            file = *in_cabinet;
        } else {
            error = "the package lacks " + name + ", which its manifest names";
            return std::nullopt;
        }
        package.files.push_back(std::move(file));
    }
    return package;
}

} // namespace installer
