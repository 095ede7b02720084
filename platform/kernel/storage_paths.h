// Device paths and where they lie in the image folder on the host.
#pragma once

#include "descriptor.h"

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

namespace ce::kernel {

// The names of a device path. False with the last error set for a path the device refuses:
// ERROR_PATH_NOT_FOUND when empty, ERROR_INVALID_NAME for "." or ".." or a character no name
// may hold ("*" and "?" only in the last name, and only with WILDCARDS), ERROR_ACCESS_DENIED for
// the image's host metadata.
bool split_device_path(std::u16string_view path, std::vector<std::u16string>& names, bool wildcards = false);

// Where the first COUNT names of a device path lie. The image is walked one name at a time from
// its folder's descriptor and never through a symbolic link, so that nothing the device reads or
// writes lies outside it; calls on the result go through FOLDER and ENTRY (openat, fstatat with
// AT_SYMLINK_NOFOLLOW, ...), never through HOST.
struct HostPath {
    std::string host;   // the host path of the first COUNT names, for messages and the loader
    size_t found = 0;   // how many leading names exist on the host
    bool is_dir = true; // whether the last found name (or the root) is a folder
    // When every name but perhaps the last exists: the folder holding the last name (the root
    // for none) and that name as the host spells it ("." for the root itself).
    Descriptor folder;
    std::string entry;
};

// Resolves the first COUNT of NAMES inside the image, each existing one matched without regard to
// case. False with ERROR_PATH_NOT_FOUND when no image root is set, and with ERROR_ACCESS_DENIED
// when a name is a symbolic link (a real device has none: it is neither followed nor shown).
bool resolve_names(const std::vector<std::u16string>& names, size_t count, HostPath& out);

// Refuses a symbolic link met at HOST: the device log says so once for each, and the call fails
// with ERROR_ACCESS_DENIED (not "not found": the name is taken on the host, so a create there
// must fail too). Returns false.
bool refuse_link(const std::string& host);

// The entry of a resolved path, without following a link; false with errno.
bool stat_entry(const HostPath& path, struct stat64& st);
// Opens the entry of a resolved path with FLAGS (O_NOFOLLOW added); -1 with the last error set,
// a link refused as refuse_link does.
int open_entry(const HostPath& path, int flags, mode_t mode = 0);

// The entries of an open host folder that the device may see, in sorted order, with their
// (unfollowed) status; symbolic links are left out and refused once in the log.
struct VisibleEntry {
    std::string name;
    struct stat64 st;
};
std::vector<VisibleEntry> visible_entries(int folder, const std::string& host_folder);

} // namespace ce::kernel
