// Device images: the lock a run holds on one, and making, finishing or refreshing it from the
// build. Everything inside is reached from the image's folder without following links.
#include "image_files.h"

#include <cehost/device.h>
#include <cehost/device_image.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using ce::kernel::Fd;

namespace cehost {
namespace {

// The user folders of a new image besides \Windows.
constexpr const char* kImageFolders[] = {"Windows", "My Documents", "Program Files", "Temp"};
// Opens the identity line of an image's record. make_image writes it and recorded_profile looks
// for it, so changing the word would leave the identities in existing images unread.
constexpr const char* kIdentityWord = "identity";

// A folder the lock may be made in: an empty one, or an image made before images had locks.
bool lockable(int folder) {
    // Opening "." again gives the scan its own directory position and a descriptor that closedir
    // may close, while the caller's FOLDER stays open and unmoved.
    Fd copy(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* dir = copy ? ::fdopendir(copy.get()) : nullptr;
    if (!dir) return false;
    // The stream owns the descriptor from here and closedir closes it. Without the release it
    // would be closed twice.
    copy.release();
    bool empty = true, image = false;
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        empty = false;
        image = image || name == kImageProfileFile;
    }
    ::closedir(dir);
    return empty || image;
}

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char can hold for bytes above 0x7F.
std::string lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The product's files, by the names (in lower case) of the build's package manifest's [Files];
// none when the package was not built.
std::set<std::string> product_files(const std::string& build) {
    std::set<std::string> names;
    // A manifest that cannot be opened fails the first getline, so the set stays empty.
    std::ifstream manifest(fs::path(build) / "package" / "_setup.inf");
    bool files = false;
    for (std::string line; std::getline(manifest, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Each section header switches the collecting on or off: "[Files]" starts it and the next
        // header of another name ends it.
        if (!line.empty() && line[0] == '[') files = line == "[Files]";
        size_t equals = line.find('=');
        // A line "App.exe=1" under [Files] adds "app.exe". Lines without an equals sign add
        // nothing.
        if (files && equals != std::string::npos) names.insert(lower(line.substr(0, equals)));
    }
    return names;
}

// Copies the build's folder ROM into AT (SHOWN), folders and files alike, but for the files
// named in LEFT_OUT.
bool lay_folder(const fs::path& rom, int at, const std::string& shown, int& refreshed, std::string& error,
                const std::set<std::string>& left_out = {}) {
    ce::kernel::remove_image_leftovers(at);
    std::error_code ec;
    // A failed open or step turns the iterator into the end and leaves the reason in ec, so the
    // check after the loop reports it instead of passing a partial copy as complete.
    for (fs::directory_iterator it(rom, ec), end; it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::string where = shown + "/" + name;
        if (it->is_directory(ec)) {
            Fd sub = ce::kernel::open_image_folder(at, name, where, true, error);
            // LEFT_OUT is not handed down, so it applies to the files directly in the first
            // folder. REFRESHED is shared, so the count covers the whole tree.
            if (!sub || !lay_folder(it->path(), sub.get(), where, refreshed, error)) return false;
        } else if (it->is_regular_file(ec)) {
            if (left_out.count(lower(name))) continue;
            bool copied = false;
            if (!ce::kernel::lay_image_file(it->path().string(), at, name, where, copied, error))
                return false;
            refreshed += copied;
        }
    }
    if (ec) error = rom.string() + ": " + ec.message();
    return !ec;
}

} // namespace

ImageLock::~ImageLock() {
    release();
}

// Can be called repeatedly: the descriptors become -1, so a second call closes nothing. Both take
// and the destructor rely on that.
void ImageLock::release() {
    if (lock_ >= 0) ::close(lock_); // drops the flock
    if (folder_ >= 0) ::close(folder_);
    lock_ = folder_ = -1;
    path_.clear();
}

// Drops a lock already held before trying the new one. The members are set only on success. Until
// then local Fds own the descriptors, so a failed call leaves the object released.
bool ImageLock::take(const std::string& image_dir, std::string& error) {
    release();
    Fd folder(::open(image_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Only a missing folder is created. Any other reason, such as a plain file at that path, goes
    // to the error report below with errno untouched.
    if (!folder && errno == ENOENT) {
        std::error_code ec;
        fs::create_directories(image_dir, ec);
        if (ec) {
            error = image_dir + ": cannot make the image folder (" + ec.message() + ")";
            return false;
        }
        folder = Fd(::open(image_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    if (!folder) {
        error = errno == ENOTDIR ? image_dir + ": not a folder" : ce::kernel::image_error(image_dir, errno);
        return false;
    }
    std::string shown = image_dir + "/" + kImageLockFile;
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW; // flock needs no write access
    // The first try does not create the file, so that lockable can judge the folder before
    // anything is written into it.
    Fd lock(::openat(folder.get(), kImageLockFile, kFlags));
    if (!lock && errno == ENOENT) {
        if (!lockable(folder.get())) {
            error = image_dir + ": not a device image (no " + kImageProfileFile + ") and not empty";
            return false;
        }
        // There is no O_EXCL here: two runs that get this far together open the same file, and the
        // flock below decides between them.
        lock = Fd(::openat(folder.get(), kImageLockFile, kFlags | O_CREAT, 0644));
    }
    if (!lock) {
        error = ce::kernel::image_error(shown, errno);
        return false;
    }
    // LOCK_NB makes a second run fail at once instead of waiting for the first to end.
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK
                    ? image_dir + ": in use by another cesim run (one run at a time on an image)"
                    : ce::kernel::image_error(shown, errno);
        return false;
    }
    path_ = image_dir;
    folder_ = folder.release();
    lock_ = lock.release();
    return true;
}

// The record's first line is the profile's name, and later lines are a word and its value. Unknown
// words are skipped. An empty name tells make_image that the image is not finished.
bool recorded_profile(const ImageLock& image, RecordedProfile& recorded, std::string& error) {
    recorded = {};
    std::string text;
    bool missing = false;
    if (!ce::kernel::read_image_file(image.folder(), kImageProfileFile, text, missing,
                                     image.path() + "/" + kImageProfileFile, error))
        return false;
    std::istringstream lines(text);
    std::getline(lines, recorded.name);
    for (std::string line, word; std::getline(lines, line);) {
        std::istringstream words(line);
        if (words >> word && word == kIdentityWord) words >> recorded.identity;
    }
    return true;
}

// IMAGE must hold its lock, since everything is reached through its folder descriptor. The build
// and the record are checked before the first write here, so a refusal for a wrong profile changes
// nothing in the image.
bool make_image(const ImageLock& image, const Profile& profile, std::string& error, ImageReport* report,
                ImageOptions options) {
    ImageReport result;
    std::string build = build_dir();
    if (build.empty()) {
        error = "cannot find the build folder to make an image from (set CE_BUILD_DIR)";
        return false;
    }
    fs::path rom = fs::path(build) / "device" / "Windows";
    std::error_code ec;
    if (!fs::is_directory(rom, ec)) {
        error = rom.string() + ": missing (build the device first)";
        return false;
    }
    const std::string& dir = image.path();
    RecordedProfile recorded;
    if (!recorded_profile(image, recorded, error)) return false;
    if (!recorded.name.empty() && recorded.name != profile.name) {
        error = dir + ": an image of profile " + recorded.name + ", not " + profile.name +
                " (use that profile or another image)";
        return false;
    }
    // An image recorded by name alone passes this check and gets its identity at the end.
    if (!recorded.identity.empty() && recorded.identity != profile.identity) {
        error = dir + ": made for another profile named " + recorded.name + " (identity " +
                recorded.identity + ") than " + profile.path + " (identity " + profile.identity +
                "); use the image's own profile or another image";
        return false;
    }
    // No record: a new image, or one whose making was cut short, finished now.
    result.created = recorded.name.empty();
    // Written before the test below, so the option already counts in this call. The file stays in
    // the image, so later calls without the option also leave the product out.
    if (options.bare && !ce::kernel::write_image_file(image.folder(), kImageNoProductFile, "bare\n",
                                                      dir + "/" + kImageNoProductFile, error))
        return false;
    bool preinstalled = ::faccessat(image.folder(), kImageNoProductFile, F_OK, AT_SYMLINK_NOFOLLOW) != 0;
    // An empty set leaves nothing out, so a preinstalled image receives the product's files with
    // the rest of the ROM.
    std::set<std::string> left_out = preinstalled ? std::set<std::string>{} : product_files(build);
    for (const char* name : kImageFolders) {
        std::string shown = dir + "/" + name;
        Fd folder = ce::kernel::open_image_folder(image.folder(), name, shown, true, error);
        if (!folder) return false;
        // Compares pointers, which works because NAME is copied from the array itself. Only the
        // first folder, Windows, is filled from the ROM; the others are just made.
        if (name == kImageFolders[0] &&
            !lay_folder(rom, folder.get(), shown, result.refreshed, error, left_out))
            return false;
    }
    // Last, so that an image without it is one still being made. An image recorded by name alone
    // gains its identity from the profile it opens with.
    if (recorded.identity.empty()) {
        // Name "X" with identity "7" gives "X\nidentity 7\n", the form recorded_profile reads
        // back.
        std::string record = profile.name + "\n";
        if (!profile.identity.empty()) record += std::string(kIdentityWord) + " " + profile.identity + "\n";
        if (!ce::kernel::write_image_file(image.folder(), kImageProfileFile, record,
                                          dir + "/" + kImageProfileFile, error))
            return false;
    }
    // The caller's report is written on success only.
    if (report) *report = result;
    return true;
}

} // namespace cehost
