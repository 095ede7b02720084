// The host's files in a device image, reached from the image's own folders without following
// links.
#include "image_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

namespace ce::kernel {
namespace {

// The suffix of the file that replaces another; one writer per image (the image lock) and one
// file at a time, so a fixed name made with O_EXCL is enough.
constexpr std::string_view kNewSuffix = ".cesim-new";

constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

bool fail(std::string& error, const std::string& shown, int err) {
    error = image_error(shown, err);
    return false;
}

bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads up to SIZE bytes, fewer only at the end; -1 with errno.
ssize_t read_full(int fd, char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// The regular file NAME of AT opened for reading; empty with errno ENOENT when there is none.
// A link (ELOOP) or anything else (EINVAL) at NAME is an error.
Fd open_regular(int at, const std::string& name) {
    Fd fd(::openat(at, name.c_str(), kReadFlags));
    struct stat st;
    if (fd && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))) {
        errno = EINVAL;
        return Fd();
    }
    return fd;
}

bool same_bytes(int a, int b) {
    struct stat sa, sb;
    if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0 || sa.st_size != sb.st_size) return false;
    static thread_local char ba[65536], bb[65536];
    for (;;) {
        ssize_t na = read_full(a, ba, sizeof ba), nb = read_full(b, bb, sizeof bb);
        if (na < 0 || na != nb) return false;
        if (na == 0) return true;
        if (std::string_view(ba, size_t(na)) != std::string_view(bb, size_t(nb))) return false;
    }
}

// Writes AT/NAME anew through a temporary file that FILL fills; false with errno.
template <class Fill> bool replace(int at, const std::string& name, Fill fill) {
    std::string temporary = name + std::string(kNewSuffix);
    ::unlinkat(at, temporary.c_str(), 0); // a killed writer's, or a link planted under the name
    Fd out(::openat(at, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    bool ok = out && fill(out.get());
    int err = errno;
    if (ok && ::close(out.release()) != 0) {
        ok = false;
        err = errno;
    }
    if (ok && ::renameat(at, temporary.c_str(), at, name.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) ::unlinkat(at, temporary.c_str(), 0);
    errno = err;
    return ok;
}

} // namespace

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

int Fd::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

std::string image_error(const std::string& shown, int err) {
    if (err == ELOOP) return shown + ": is a symbolic link; the image's files must lie inside it";
    return shown + ": " + std::error_code(err, std::generic_category()).message();
}

Fd open_image_folder(int at, const std::string& name, const std::string& shown, bool make,
                     std::string& error) {
    if (make && ::mkdirat(at, name.c_str(), 0755) != 0 && errno != EEXIST) {
        fail(error, shown, errno);
        return Fd();
    }
    Fd fd(::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) {
        int err = errno;
        if (err == ENOTDIR) {
            // O_NOFOLLOW with O_DIRECTORY says ENOTDIR for a link too.
            struct stat st;
            if (::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                err = ELOOP;
        }
        error = err == ENOTDIR ? shown + ": not a folder" : image_error(shown, err);
    }
    return fd;
}

bool lay_image_file(const std::string& from, int at, const std::string& name, const std::string& shown,
                    bool& copied, std::string& error) {
    copied = false;
    Fd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source) return fail(error, from, errno);
    Fd target = open_regular(at, name);
    if (!target && errno != ENOENT)
        return errno == EINVAL ? (error = shown + ": not a file", false) : fail(error, shown, errno);
    if (target && same_bytes(source.get(), target.get())) return true;
    if (::lseek(source.get(), 0, SEEK_SET) != 0) return fail(error, from, errno);
    bool ok = replace(at, name, [&](int out) {
        char buffer[65536];
        for (;;) {
            ssize_t n = read_full(source.get(), buffer, sizeof buffer);
            if (n <= 0) return n == 0;
            if (!write_all(out, buffer, size_t(n))) return false;
        }
    });
    if (!ok) return fail(error, shown, errno);
    copied = true;
    return true;
}

bool write_image_file(int at, const std::string& name, const std::string& text, const std::string& shown,
                      std::string& error) {
    return replace(at, name, [&](int out) { return write_all(out, text.data(), text.size()); }) ||
           fail(error, shown, errno);
}

bool read_image_file(int at, const std::string& name, std::string& text, bool& missing,
                     const std::string& shown, std::string& error) {
    text.clear();
    Fd in = open_regular(at, name);
    missing = !in && errno == ENOENT;
    if (!in)
        return missing ||
               (errno == EINVAL ? (error = shown + ": not a file", false) : fail(error, shown, errno));
    char buffer[4096];
    for (;;) {
        ssize_t n = read_full(in.get(), buffer, sizeof buffer);
        if (n < 0) return fail(error, shown, errno);
        if (n == 0) return true;
        text.append(buffer, size_t(n));
    }
}

void remove_image_leftovers(int at) {
    Fd copy(::openat(at, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* dir = copy ? ::fdopendir(copy.get()) : nullptr;
    if (!dir) return;
    copy.release(); // closedir closes it
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name.size() > kNewSuffix.size() && name.substr(name.size() - kNewSuffix.size()) == kNewSuffix)
            ::unlinkat(at, entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace ce::kernel
