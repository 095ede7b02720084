// The image root and the resolution of device paths into it.
#include "storage_errors.h"
#include "storage_paths.h"
#include "storage_text.h"

#include <ce/errors.h>
#include <ce/sync.h>
#include <cehost/device.h>
#include <cehost/image.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <set>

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

// The names in an open host folder, sorted, without "." and ".." and the host's metadata.
std::vector<std::string> entry_names(int folder) {
    std::vector<std::string> names;
    // A description of its own, so that reading it moves no other reader of FOLDER.
    int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (fd >= 0) ::close(fd);
        return names;
    }
    while (dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (name == "." || name == ".." || is_metadata(name)) continue;
        names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// The entry of FOLDER that NAME names: the exact spelling first, else the first entry in sorted
// order that equals it without regard to case. ST is its status, a link not followed.
bool match_entry(int folder, const std::u16string& name, std::string& entry, struct stat64& st) {
    std::string exact = to_utf8(name);
    if (::fstatat64(folder, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        entry = exact;
        return true;
    }
    for (const auto& candidate : entry_names(folder))
        if (equal_nocase(from_utf8(candidate), name) &&
            ::fstatat64(folder, candidate.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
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

bool resolve_names(const std::vector<std::u16string>& names, size_t count, HostPath& out) {
    {
        auto& r = root();
        std::lock_guard g(r.lock);
        out.host = r.folder;
    }
    if (out.host.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    count = std::min(count, names.size());
    // The image folder itself is where the host put it; from there on no link is followed.
    out.folder = Descriptor(::open(out.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    out.entry = ".";
    out.found = 0;
    out.is_dir = out.folder.valid();
    bool missing = !out.is_dir;
    for (size_t i = 0; i < count; ++i) {
        // The folder of the names so far becomes the one holding the next.
        if (i > 0 && !missing) {
            Descriptor next(::openat(out.folder.get(), out.entry.c_str(),
                                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!next.valid() && errno == ELOOP) return refuse_link(out.host);
            out.folder = std::move(next);
            missing = !out.folder.valid();
        }
        std::string entry;
        struct stat64 st;
        if (!missing && match_entry(out.folder.get(), names[i], entry, st)) {
            out.host += "/" + entry;
            if (S_ISLNK(st.st_mode)) return refuse_link(out.host);
            out.entry = entry;
            ++out.found;
            out.is_dir = S_ISDIR(st.st_mode);
            missing = !out.is_dir && i + 1 < count;
            continue;
        }
        out.host += "/" + to_utf8(names[i]);
        // A missing last name keeps its folder: it is what a create makes there.
        out.entry = to_utf8(names[i]);
        if (missing || i + 1 < count) out.folder = Descriptor();
        missing = true;
    }
    return true;
}

bool refuse_link(const std::string& host) {
    static std::mutex lock;
    static auto* told = new std::set<std::string>;
    bool first;
    {
        std::lock_guard g(lock);
        first = told->insert(host).second;
    }
    if (first)
        cehost::device().log("symbolic link in the image: " + host + " (the device does not follow it)");
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
}

bool stat_entry(const HostPath& path, struct stat64& st) {
    if (!path.folder.valid()) {
        errno = ENOENT;
        return false;
    }
    return ::fstatat64(path.folder.get(), path.entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

int open_entry(const HostPath& path, int flags, mode_t mode) {
    if (!path.folder.valid()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return -1;
    }
    int fd = ::openat(path.folder.get(), path.entry.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno == ELOOP) return refuse_link(path.host), -1;
    SetLastError(error_from_errno(errno));
    return -1;
}

std::vector<VisibleEntry> visible_entries(int folder, const std::string& host_folder) {
    std::vector<VisibleEntry> entries;
    for (auto& name : entry_names(folder)) {
        VisibleEntry e{std::move(name), {}};
        if (::fstatat64(folder, e.name.c_str(), &e.st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISLNK(e.st.st_mode)) {
            refuse_link(host_folder + "/" + e.name);
            continue;
        }
        entries.push_back(std::move(e));
    }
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
