// Files, find handles and folders of the object store, kept in the image folder on the host.
#include "module_table.h"
#include "scheduler.h"
#include "storage_errors.h"
#include "storage_file.h"
#include "storage_paths.h"
#include "storage_text.h"
#include "stream_devices.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/sync.h>
#include <ce/wstring.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

namespace ce::kernel {
namespace {

struct ErrnoError {
    int err;
    DWORD error;
};

// error_from_errno searches these rows from the top. Several errno values may share one device
// error, and a value without a row becomes ERROR_ACCESS_DENIED.
constexpr ErrnoError kErrnoErrors[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EROFS, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EEXIST, ERROR_FILE_EXISTS},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
    {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},
    {EFBIG, ERROR_DISK_FULL},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENAMETOOLONG, ERROR_INVALID_NAME},
    {EBUSY, ERROR_BUSY},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {EBADF, ERROR_INVALID_HANDLE},
};

// Seconds from 1601 (FILETIME's epoch) to 1970.
constexpr ULONGLONG kEpochDifference = 11644473600ull;

// Holds the whole listing taken by FindFirstFileW, so later changes in the folder do not show in a
// running search. NEXT is the index of the record to hand out next, and LOCK guards it.
class FindObject : public Object {
  public:
    ObjectKind kind() const override { return ObjectKind::Find; }
    std::mutex lock;
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next = 0;
};

// A device path and where it lies on the host.
struct Target {
    std::vector<std::u16string> names;
    HostPath path;
    // FOUND counts the leading names that exist on the host. For \A\B\C, 3 means the entry exists.
    // With 2, and B a folder, only C is missing, so it could be created and the error is "file not
    // found". With 1 the error is "path not found".
    bool exists() const { return path.found == names.size(); }
    bool parent_exists() const { return exists() || (path.found + 1 == names.size() && path.is_dir); }
    DWORD missing_error() const { return parent_exists() ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND; }
};

bool resolve(LPCWSTR path, Target& t, bool wildcards = false) {
    if (!path) return fail(ERROR_INVALID_PARAMETER);
    if (!split_device_path(path, t.names, wildcards)) return false;
    // With WILDCARDS the last name is a pattern and is not looked up: for \Temp\*.txt only Temp is
    // resolved, so a usable folder gives FOUND one less than the number of names.
    size_t count = wildcards && !t.names.empty() ? t.names.size() - 1 : t.names.size();
    return resolve_names(t.names, count, t.path);
}

bool read_only(const struct stat64& st) {
    // The owner's write bit alone stands for the read-only attribute. SetFileAttributesW must
    // therefore keep that bit in step.
    return (st.st_mode & S_IWUSR) == 0;
}

DWORD attributes_of(const struct stat64& st) {
    DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (read_only(st)) a |= FILE_ATTRIBUTE_READONLY;
    return a;
}

FILETIME filetime_of(const struct timespec& t) {
    // FILETIME counts units of 100 ns. The host time 0 s and 100 ns gives 11644473600 * 10000000 +
    // 1 = 116444736000000001, which is then split into two 32-bit halves.
    ULONGLONG ticks = (ULONGLONG(t.tv_sec) + kEpochDifference) * 10000000ull + ULONGLONG(t.tv_nsec) / 100;
    return FILETIME{DWORD(ticks), DWORD(ticks >> 32)};
}

// The find record of a host entry; false for a name too long for it.
bool find_record(const struct stat64& st, const std::u16string& name, WIN32_FIND_DATAW& data) {
    // The name must leave room for a terminating zero in cFileName. The record is cleared first,
    // so the copy below needs to add none.
    if (name.size() >= MAX_PATH) return false;
    data = WIN32_FIND_DATAW{};
    data.dwFileAttributes = attributes_of(st);
    data.ftCreationTime = filetime_of(st.st_ctim);
    data.ftLastAccessTime = filetime_of(st.st_atim);
    data.ftLastWriteTime = filetime_of(st.st_mtim);
    ULONGLONG size = S_ISDIR(st.st_mode) ? 0 : ULONGLONG(st.st_size);
    data.nFileSizeHigh = DWORD(size >> 32);
    data.nFileSizeLow = DWORD(size);
    // Only the low 32 bits of the inode number fit the object id.
    data.dwOID = DWORD(st.st_ino);
    name.copy(data.cFileName, name.size());
    return true;
}

bool same_char(char16_t a, char16_t b) {
    return ce_towlower(a) == ce_towlower(b);
}

// "*" matches any run, "?" one character, everything else itself regardless of case.
bool glob(std::u16string_view pattern, std::u16string_view name) {
    // STAR is the last "*" seen and RESUME the place in the name where the text after it was last
    // tried. Going back to the latest star is enough. For "a*c" and "abcc", the first "c" matches
    // but leaves a character over, so the star takes one more and the second "c" ends the match.
    size_t p = 0, n = 0, star = std::u16string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            // The star first stands for an empty run.
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || same_char(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (star != std::u16string_view::npos) {
            // A mismatch after a star lets that star take one more character, then tries the rest
            // of the pattern again.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over match the empty run, so "ab*" matches "ab".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// A trailing ".*" also matches a name without any dot ("*.*" matches "README").
bool pattern_matches(std::u16string_view pattern, std::u16string_view name) {
    if (glob(pattern, name)) return true;
    bool dot_star = pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*";
    // The second try is only for names without a dot: "*.*" is cut to "*" and then matches
    // "README".
    return dot_star && name.find(u'.') == name.npos && glob(pattern.substr(0, pattern.size() - 2), name);
}

bool has_wildcards(std::u16string_view s) {
    return s.find_first_of(u"*?") != s.npos;
}

// Reduces the request to read and write, with GENERIC_ALL meaning both. A request with neither
// still opens the file, but ReadFile and WriteFile then refuse the handle.
DWORD normalized_access(DWORD access) {
    if (access & GENERIC_ALL) access |= GENERIC_READ | GENERIC_WRITE;
    return access & (GENERIC_READ | GENERIC_WRITE);
}

// Copies from the current position of FROM to its end. A failure part way leaves in TO what was
// already written.
bool copy_bytes(int from, int to) {
    static constexpr size_t kChunk = 64 * 1024;
    std::vector<char> buffer(kChunk);
    for (;;) {
        ssize_t got = ::read(from, buffer.data(), buffer.size());
        // A signal can interrupt the call before anything is transferred; that is no error, so it
        // is tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail_errno();
        if (got == 0) return true;
        // A write may take fewer bytes than offered, so the loop goes on from PUT until the whole
        // chunk is out.
        for (ssize_t put = 0; put < got;) {
            ssize_t n = ::write(to, buffer.data() + put, size_t(got - put));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return fail_errno();
            put += n;
        }
    }
}

// A loaded module's file stays until the module is unloaded.
bool in_use(const struct stat64& st) {
    // Device and inode number identify the file itself, however its path was spelled.
    return module_file_in_use(st.st_dev, st.st_ino);
}

} // namespace

FileObject::~FileObject() {
    ::close(fd);
}

// Sets the last error for a bad handle, so callers only have to return their own failure value.
std::shared_ptr<FileObject> file_from(HANDLE handle) {
    auto file = handle_as<FileObject>(handle, ObjectKind::File);
    if (!file) SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

DWORD error_from_errno(int err) {
    for (const auto& e : kErrnoErrors)
        if (e.err == err) return e.error;
    return ERROR_ACCESS_DENIED;
}

} // namespace ce::kernel

using namespace ce::kernel;

CEAPI HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES, DWORD creation,
                         DWORD flags_and_attributes, HANDLE) {
    checkpoint();
    // The creation values run without gaps from CREATE_NEW to TRUNCATE_EXISTING, so two
    // comparisons cover them.
    if (creation < CREATE_NEW || creation > TRUNCATE_EXISTING)
        return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    // Stream devices are not entries of the image folder, so their names must be picked out before
    // the path is resolved.
    if (is_stream_device_name(path)) return open_stream_device(path, access, share_mode);
    Target t;
    if (!resolve(path, t)) return INVALID_HANDLE_VALUE;
    access = normalized_access(access);
    bool writes = access & GENERIC_WRITE;
    bool existed = t.exists();
    if (existed) {
        struct stat64 st;
        if (!stat_entry(t.path, st)) return fail_errno(INVALID_HANDLE_VALUE);
        if (S_ISDIR(st.st_mode)) return fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
        if (creation == CREATE_NEW) return fail(ERROR_FILE_EXISTS, INVALID_HANDLE_VALUE);
        if (creation == TRUNCATE_EXISTING && !writes)
            return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
        bool truncates = creation == CREATE_ALWAYS || creation == TRUNCATE_EXISTING;
        // Truncating counts as writing: CREATE_ALWAYS on a read-only file is refused even when
        // only read access is asked for.
        if (read_only(st) && (writes || truncates)) return fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
    } else {
        if (!t.parent_exists()) return fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
        if (creation == OPEN_EXISTING || creation == TRUNCATE_EXISTING)
            return fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    }

    // Write access alone also opens for reading, so the access kept in the FileObject is what
    // makes ReadFile refuse. O_EXCL makes the open fail if an entry appeared since the check
    // above, instead of taking that file for a new one.
    int flags = O_LARGEFILE | (writes ? O_RDWR : O_RDONLY);
    if (!existed)
        flags |= O_CREAT | O_EXCL;
    else if (creation == CREATE_ALWAYS || creation == TRUNCATE_EXISTING)
        flags |= O_TRUNC;
    // The mode of a file being created does not limit the open that creates it, so a new read-only
    // file can still be filled through this handle.
    mode_t mode = (flags_and_attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    int fd = open_entry(t.path, flags, mode);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    // A file made anew over an old one takes the new attributes.
    if (existed && creation == CREATE_ALWAYS && (flags_and_attributes & FILE_ATTRIBUTE_READONLY))
        fchmod(fd, 0444);
    HANDLE handle = handle_insert(std::make_shared<FileObject>(fd, access));
    bool reports_existing = existed && (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS);
    // The call has succeeded either way; the last error only tells whether the file was there
    // before. OPEN_EXISTING does not report it, as the caller already asked for an existing file.
    SetLastError(reports_existing ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

CEAPI BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytes, LPDWORD bytes_read, LPOVERLAPPED) {
    checkpoint();
    // Cleared before the checks, so every failure below leaves a count of 0.
    if (bytes_read) *bytes_read = 0;
    auto file = file_from(handle);
    if (!file) return FALSE;
    if (!(file->access & GENERIC_READ)) return fail(ERROR_ACCESS_DENIED);
    if (!buffer && bytes) return fail(ERROR_INVALID_PARAMETER);
    DWORD done = 0;
    // Repeats short reads until the buffer is full or the file ends. A read at the end of the file
    // succeeds with a count of 0.
    while (done < bytes) {
        ssize_t n = ::read(file->fd, static_cast<BYTE*>(buffer) + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(ERROR_READ_FAULT);
        if (n == 0) break;
        done += DWORD(n);
    }
    if (bytes_read) *bytes_read = done;
    return TRUE;
}

CEAPI BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytes, LPDWORD bytes_written, LPOVERLAPPED) {
    checkpoint();
    if (bytes_written) *bytes_written = 0;
    auto file = file_from(handle);
    if (!file) return FALSE;
    if (!(file->access & GENERIC_WRITE)) return fail(ERROR_ACCESS_DENIED);
    if (!buffer && bytes) return fail(ERROR_INVALID_PARAMETER);
    DWORD done = 0;
    while (done < bytes) {
        ssize_t n = ::write(file->fd, static_cast<const BYTE*>(buffer) + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // A failed write still reports what went out: if 60 of 100 bytes fit before the disk
            // is full, the count is 60 and the result FALSE.
            if (bytes_written) *bytes_written = done;
            return fail(errno == ENOSPC || errno == EDQUOT || errno == EFBIG ? ERROR_DISK_FULL
                                                                             : ERROR_WRITE_FAULT);
        }
        done += DWORD(n);
    }
    if (bytes_written) *bytes_written = done;
    return TRUE;
}

CEAPI DWORD SetFilePointer(HANDLE handle, LONG distance, PLONG distance_high, DWORD method) {
    auto file = file_from(handle);
    if (!file) return INVALID_SET_FILE_POINTER;
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END}; // FILE_BEGIN, FILE_CURRENT, FILE_END
    // Must come before kWhence is indexed. DWORD is unsigned, so the upper bound is enough.
    if (method > FILE_END) return fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    // With a high part, both halves form one signed 64-bit distance: high -1 and low -10
    // (0xFFFFFFF6) give -10. Without one, the low part is sign-extended and gives -10 by itself.
    LONGLONG move = distance_high ? LONGLONG((ULONGLONG(DWORD(*distance_high)) << 32) | DWORD(distance))
                                  : LONGLONG(distance);
    off64_t base = 0;
    if (kWhence[method] != SEEK_SET) base = lseek64(file->fd, 0, kWhence[method]);
    if (base < 0) return fail_errno(INVALID_SET_FILE_POINTER);
    LONGLONG target = base + move;
    if (target < 0) return fail(ERROR_NEGATIVE_SEEK, INVALID_SET_FILE_POINTER);
    // Without a high part the position must fit the low one, and not look like the failure value.
    if (!distance_high && target >= LONGLONG(INVALID_SET_FILE_POINTER))
        return fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    if (lseek64(file->fd, target, SEEK_SET) < 0) return fail_errno(INVALID_SET_FILE_POINTER);
    if (distance_high) *distance_high = LONG(target >> 32);
    // With a high part, a valid low half may equal INVALID_SET_FILE_POINTER. A last error of
    // NO_ERROR is then the only sign of success.
    SetLastError(NO_ERROR);
    return DWORD(target);
}

CEAPI DWORD GetFileSize(HANDLE handle, LPDWORD size_high) {
    auto file = file_from(handle);
    if (!file) return INVALID_FILE_SIZE;
    struct stat64 st;
    if (fstat64(file->fd, &st) != 0) return fail_errno(INVALID_FILE_SIZE);
    ULONGLONG size = ULONGLONG(st.st_size);
    if (size_high) *size_high = DWORD(size >> 32);
    // A low half of 0xFFFFFFFF is also INVALID_FILE_SIZE, so the cleared last error tells a real
    // size from a failure.
    SetLastError(NO_ERROR);
    return DWORD(size);
}

CEAPI BOOL SetEndOfFile(HANDLE handle) {
    auto file = file_from(handle);
    if (!file) return FALSE;
    if (!(file->access & GENERIC_WRITE)) return fail(ERROR_ACCESS_DENIED);
    // The current position becomes the new size. A position beyond the end extends the file with
    // zeros.
    off64_t position = lseek64(file->fd, 0, SEEK_CUR);
    if (position < 0 || ftruncate64(file->fd, position) != 0) return fail_errno();
    return TRUE;
}

CEAPI BOOL FlushFileBuffers(HANDLE handle) {
    auto file = file_from(handle);
    if (!file) return FALSE;
    if (!(file->access & GENERIC_WRITE)) return fail(ERROR_ACCESS_DENIED);
    if (fdatasync(file->fd) != 0) return fail(ERROR_WRITE_FAULT);
    return TRUE;
}

CEAPI HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
    checkpoint();
    if (!data) return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    Target t;
    if (!resolve(pattern, t, true)) return INVALID_HANDLE_VALUE;
    // The root alone has no last name to use as a pattern, and names.back() below needs one.
    if (t.names.empty()) return fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    // All names but the last must have been found, and they must lead to a folder.
    if (t.path.found + 1 != t.names.size() || !t.path.is_dir)
        return fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);

    const std::u16string& wanted = t.names.back();
    // A name without wildcards that is a link is refused, as every other call refuses it.
    Target whole;
    if (!has_wildcards(wanted) && !resolve(pattern, whole)) return INVALID_HANDLE_VALUE;
    Descriptor folder(open_entry(t.path, O_RDONLY | O_DIRECTORY));
    if (!folder.valid()) return INVALID_HANDLE_VALUE;
    auto find = std::make_shared<FindObject>();
    for (const auto& entry : visible_entries(folder.get(), t.path.host)) {
        std::u16string name = from_utf8(entry.name);
        WIN32_FIND_DATAW record;
        if (pattern_matches(wanted, name) && find_record(entry.st, name, record))
            find->entries.push_back(record);
    }
    // No handle is made for an empty result, so every search that reaches FindNextFileW began with
    // at least one record.
    if (find->entries.empty())
        return fail(has_wildcards(wanted) ? ERROR_NO_MORE_FILES : ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    *data = find->entries[0];
    // Record 0 has gone to the caller already.
    find->next = 1;
    return handle_insert(find);
}

CEAPI BOOL FindNextFileW(HANDLE handle, LPWIN32_FIND_DATAW data) {
    auto find = handle_as<FindObject>(handle, ObjectKind::Find);
    if (!find) return fail(ERROR_INVALID_HANDLE);
    if (!data) return fail(ERROR_INVALID_PARAMETER);
    // Keeps two threads on one handle from getting the same record or skipping one.
    std::lock_guard g(find->lock);
    if (find->next >= find->entries.size()) return fail(ERROR_NO_MORE_FILES);
    *data = find->entries[find->next++];
    return TRUE;
}

CEAPI BOOL FindClose(HANDLE handle) {
    // Checks the kind first, so that a file or event handle passed by mistake is not closed here.
    if (!handle_as<FindObject>(handle, ObjectKind::Find)) return fail(ERROR_INVALID_HANDLE);
    return handle_close(handle) ? TRUE : fail(ERROR_INVALID_HANDLE);
}

CEAPI BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL fail_if_exists) {
    checkpoint();
    Target source, dest;
    if (!resolve(from, source) || !resolve(to, dest)) return FALSE;
    struct stat64 src_st, dst_st;
    if (!source.exists()) return fail(source.missing_error());
    if (!stat_entry(source.path, src_st)) return fail_errno();
    if (S_ISDIR(src_st.st_mode)) return fail(ERROR_ACCESS_DENIED);
    if (dest.exists()) {
        if (fail_if_exists) return fail(ERROR_FILE_EXISTS);
        if (!stat_entry(dest.path, dst_st)) return fail_errno();
        if (S_ISDIR(dst_st.st_mode) || read_only(dst_st)) return fail(ERROR_ACCESS_DENIED);
        // Must be found out before the destination is opened, because O_TRUNC would empty a file
        // copied onto itself before it was read.
        if ((dst_st.st_dev == src_st.st_dev && dst_st.st_ino == src_st.st_ino) || in_use(dst_st))
            return fail(ERROR_SHARING_VIOLATION);
    } else if (!dest.parent_exists()) {
        return fail(ERROR_PATH_NOT_FOUND);
    }

    Descriptor in(open_entry(source.path, O_RDONLY | O_LARGEFILE));
    if (!in.valid()) return FALSE;
    // The destination is opened with ordinary write permission; the source's mode is set only
    // after the data is in.
    Descriptor out(open_entry(dest.path, O_WRONLY | O_CREAT | O_TRUNC | O_LARGEFILE, 0666));
    if (!out.valid()) return FALSE;
    bool copied = copy_bytes(in.get(), out.get());
    if (copied) {
        // The copy keeps the read-only bit and the times of its source, as on the device.
        struct timespec times[2] = {src_st.st_atim, src_st.st_mtim};
        // The times go last, since writing the data would move the modification time again. A
        // source with mode 0444 gives a read-only copy.
        fchmod(out.get(), src_st.st_mode & 07777);
        futimens(out.get(), times);
    }
    return copied;
}

CEAPI BOOL MoveFileW(LPCWSTR from, LPCWSTR to) {
    checkpoint();
    Target source, dest;
    if (!resolve(from, source) || !resolve(to, dest)) return FALSE;
    // The root has no names and can be neither moved nor replaced.
    if (source.names.empty() || dest.names.empty()) return fail(ERROR_ACCESS_DENIED);
    if (!source.exists()) return fail(source.missing_error());
    struct stat64 st;
    if (stat_entry(source.path, st) && in_use(st)) return fail(ERROR_SHARING_VIOLATION);
    // These defaults serve a destination that does not exist yet. The branch below replaces them
    // when only the case of a name changes.
    int to_folder = dest.path.folder.get();
    std::string target = dest.path.entry;
    if (dest.exists()) {
        // Only the same entry may be named again, to change the case of its name.
        if (dest.path.host != source.path.host) return fail(ERROR_ALREADY_EXISTS);
        // For \Temp\a.txt moved to \Temp\A.TXT both paths lead to the same entry. The new spelling
        // has to come from the caller's path, and if it equals the present one nothing is left to
        // do.
        to_folder = source.path.folder.get();
        target = to_utf8(dest.names.back());
        if (target == source.path.entry) return TRUE;
    } else if (!dest.parent_exists()) {
        return fail(ERROR_PATH_NOT_FOUND);
    }
    // The host reports EINVAL when a folder is moved into itself, which is given as access denied
    // here instead of the table's invalid parameter.
    if (::renameat(source.path.folder.get(), source.path.entry.c_str(), to_folder, target.c_str()) != 0)
        return fail(errno == EINVAL ? ERROR_ACCESS_DENIED : error_from_errno(errno));
    return TRUE;
}

CEAPI BOOL DeleteFileW(LPCWSTR path) {
    checkpoint();
    Target t;
    if (!resolve(path, t)) return FALSE;
    if (!t.exists()) return fail(t.missing_error());
    struct stat64 st;
    if (!stat_entry(t.path, st)) return fail_errno();
    // The host lets a file be unlinked whatever its own write bits say, so the read-only attribute
    // has to be enforced here.
    if (S_ISDIR(st.st_mode) || read_only(st)) return fail(ERROR_ACCESS_DENIED);
    if (in_use(st)) return fail(ERROR_SHARING_VIOLATION);
    if (::unlinkat(t.path.folder.get(), t.path.entry.c_str(), 0) != 0) return fail_errno();
    return TRUE;
}

CEAPI BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES) {
    checkpoint();
    Target t;
    if (!resolve(path, t)) return FALSE;
    if (t.exists()) return fail(ERROR_ALREADY_EXISTS);
    if (!t.parent_exists()) return fail(ERROR_PATH_NOT_FOUND);
    // The table turns EEXIST into ERROR_FILE_EXISTS, so a folder that appeared since the check
    // above is mapped here to the same error as that check gives.
    if (::mkdirat(t.path.folder.get(), t.path.entry.c_str(), 0777) != 0)
        return fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : error_from_errno(errno));
    return TRUE;
}

CEAPI BOOL RemoveDirectoryW(LPCWSTR path) {
    checkpoint();
    Target t;
    if (!resolve(path, t)) return FALSE;
    if (t.names.empty()) return fail(ERROR_ACCESS_DENIED);
    if (!t.exists()) return fail(t.missing_error());
    struct stat64 st;
    if (!stat_entry(t.path, st)) return fail_errno();
    if (!S_ISDIR(st.st_mode)) return fail(ERROR_DIRECTORY);
    if (read_only(st)) return fail(ERROR_ACCESS_DENIED);
    // AT_REMOVEDIR removes only an empty folder; one with entries in it makes the call fail.
    if (::unlinkat(t.path.folder.get(), t.path.entry.c_str(), AT_REMOVEDIR) != 0) return fail_errno();
    return TRUE;
}

CEAPI DWORD GetFileAttributesW(LPCWSTR path) {
    Target t;
    if (!resolve(path, t)) return INVALID_FILE_ATTRIBUTES;
    if (!t.exists()) return fail(t.missing_error(), INVALID_FILE_ATTRIBUTES);
    struct stat64 st;
    if (!stat_entry(t.path, st)) return fail_errno(INVALID_FILE_ATTRIBUTES);
    return attributes_of(st);
}

CEAPI BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
    checkpoint();
    Target t;
    if (!resolve(path, t)) return FALSE;
    if (t.names.empty()) return fail(ERROR_ACCESS_DENIED);
    if (!t.exists()) return fail(t.missing_error());
    struct stat64 st;
    if (!stat_entry(t.path, st)) return fail_errno();
    mode_t mode = st.st_mode & 07777;
    // Setting the attribute clears all write bits, while clearing it gives back only the owner's,
    // the one read_only looks at: 0666 becomes 0444 and then 0644. Other attributes change
    // nothing.
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
    if (::fchmodat(t.path.folder.get(), t.path.entry.c_str(), mode, AT_SYMLINK_NOFOLLOW) != 0)
        return fail_errno();
    return TRUE;
}
