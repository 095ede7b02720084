// The image root and the resolution of device paths into it.
#include "storage_paths.h"
#include "storage_text.h"

#include <ce/errors.h>
#include <ce/sync.h>
#include <cehost/image.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>

namespace ce::kernel {
namespace {

// The folder is empty until set_image_root runs, and resolve_names fails with ERROR_PATH_NOT_FOUND
// while it is.
struct Root {
    std::mutex lock;
    std::string folder;
};

Root& root() {
    static auto* r = new Root;
    return *r;
}

// Host files of the image whose names begin so belong to the host, not to the device.
constexpr std::string_view kMetadataPrefix = ".cesim";

// Case is ignored, so ".CESIM" counts too. The same test hides such entries from listings and
// denies device paths that name them.
bool is_metadata(std::u16string_view name) {
    return name.size() >= kMetadataPrefix.size() &&
           equal_nocase(name.substr(0, kMetadataPrefix.size()), from_utf8(kMetadataPrefix));
}

bool is_metadata(std::string_view host_name) {
    return is_metadata(from_utf8(host_name));
}

// The two separators are not in this list because splitting has already removed them from the
// names.
constexpr std::u16string_view kForbidden = u"<>:\"|";
constexpr std::u16string_view kWildcards = u"*?";

bool is_separator(char16_t c) {
    return c == u'\\' || c == u'/';
}

bool exists(const std::string& host, bool* is_dir = nullptr) {
    struct stat st;
    // Links are followed, so a dangling one counts as missing. The output flag is written only on
    // success.
    if (stat(host.c_str(), &st) != 0) return false;
    if (is_dir) *is_dir = S_ISDIR(st.st_mode);
    return true;
}

// The host entry of FOLDER that NAME names: the exact spelling first, else the first entry in
// sorted order that equals it without regard to case.
bool match_entry(const std::string& folder, const std::u16string& name, std::string& entry) {
    // If the host has both "Foo" and "foo", the name "foo" finds "foo", while "FOO" finds "Foo",
    // which sorts first.
    std::string exact = to_utf8(name);
    if (exists(folder + "/" + exact)) {
        entry = exact;
        return true;
    }
    for (const auto& candidate : visible_entries(folder))
        if (equal_nocase(from_utf8(candidate), name)) {
            entry = candidate;
            return true;
        }
    return false;
}

} // namespace

// Leading, repeated and trailing separators produce no names, so a path of separators alone
// succeeds with an empty list, meaning the root. After a failure the list may still hold names and
// must not be used.
bool split_device_path(std::u16string_view path, std::vector<std::u16string>& names, bool wildcards) {
    names.clear();
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    size_t start = 0;
    while (start < path.size()) {
        size_t end = start;
        while (end < path.size() && !is_separator(path[end]))
            ++end;
        if (end > start) names.emplace_back(path.substr(start, end - start));
        // At the end of the path this steps one past its size, which ends the loop.
        start = end + 1;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const auto& name = names[i];
        // Wildcards may stand only in the last name: "\a\*.txt" can pass, "\*\b" cannot.
        bool wild_ok = wildcards && i + 1 == names.size();
        // Dot names are refused rather than resolved, because ".." in the host path would climb
        // out of the image root.
        bool bad = name == u"." || name == u"..";
        for (char16_t c : name)
            bad = bad || c < 0x20 || kForbidden.find(c) != kForbidden.npos ||
                  (!wild_ok && kWildcards.find(c) != kWildcards.npos);
        if (bad) {
            SetLastError(ERROR_INVALID_NAME);
            return false;
        }
        if (is_metadata(name)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
    }
    return true;
}

// Succeeds even when names do not exist; the caller learns from the found count how many leading
// names matched. With root "/img" holding only "windows", the names Windows, new, a.txt give
// "/img/windows/new/a.txt" and a count of 1.
bool resolve_names(const std::vector<std::u16string>& names, size_t count, HostPath& out) {
    {
        auto& r = root();
        std::lock_guard g(r.lock);
        // Copied under the lock, so the disk lookups below run without it.
        out.host = r.folder;
    }
    if (out.host.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    out.found = 0;
    out.is_dir = true;
    bool missing = false;
    for (size_t i = 0; i < count && i < names.size(); ++i) {
        std::string entry;
        if (!missing && out.is_dir && match_entry(out.host, names[i], entry)) {
            out.host += "/" + entry;
            ++out.found;
            // Refreshes the folder flag, so the next name is not searched for beneath a plain
            // file.
            exists(out.host, &out.is_dir);
            continue;
        }
        // After the first miss the remaining names are appended as spelled, without looking at the
        // disk.
        missing = true;
        out.host += "/" + to_utf8(names[i]);
    }
    return true;
}

std::vector<std::string> visible_entries(const std::string& host_folder) {
    std::vector<std::string> entries;
    DIR* dir = opendir(host_folder.c_str());
    // A folder that cannot be opened looks the same as an empty one to the caller.
    if (!dir) return entries;
    while (dirent* e = readdir(dir)) {
        std::string_view name = e->d_name;
        if (name == "." || name == ".." || is_metadata(name)) continue;
        entries.emplace_back(name);
    }
    closedir(dir);
    // The order of readdir is unspecified; sorting makes the caseless choice in match_entry
    // repeatable.
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace ce::kernel

namespace cehost {

void set_image_root(const std::string& host_folder) {
    auto& r = ce::kernel::root();
    std::lock_guard g(r.lock);
    r.folder = host_folder;
    // Paths are joined with "/", so trailing ones are dropped: "/img//" becomes "/img". A lone "/"
    // is kept.
    while (r.folder.size() > 1 && r.folder.back() == '/')
        r.folder.pop_back();
}

const std::string& image_root() {
    return ce::kernel::root().folder;
}

// Gives an empty string for an invalid path or an unset root; a path that merely does not exist
// still gets its host spelling.
std::string host_path(const std::u16string& device_path) {
    std::vector<std::u16string> names;
    ce::kernel::HostPath resolved;
    if (!ce::kernel::split_device_path(device_path, names) ||
        !ce::kernel::resolve_names(names, names.size(), resolved))
        return {};
    return resolved.host;
}

} // namespace cehost
