// The registry's file in the image, and the host's calls that load, save, read and change it.
#include "regedit.h"
#include "registry_state.h"
#include "storage_text.h"

#include <ce/registry.h>
#include <cehost/image.h>
#include <cehost/profile.h>
#include <cehost/registry.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace ce::kernel::reg {
namespace {

// The generic category gives the system's text for an errno value.
std::string reason(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// The result is false in every case, so a caller can report and leave in one statement. The error
// number is passed in because cleanup calls made before this one may change errno.
bool fail(std::string& error, const std::string& path, int err) {
    error = path + ": " + reason(err);
    return false;
}

// Goes on after short writes until all the text is out; 150000 bytes take at least three calls, of
// 65536, 65536 and 18928 bytes. On failure errno holds the reason for the caller.
bool write_all(int fd, const std::string& text) {
    // In pieces, so that a large registry never needs one huge transfer.
    constexpr size_t kPiece = 64 * 1024;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, std::min(kPiece, text.size() - done));
        if (n < 0 && errno == EINTR) continue;
        // A write that returns zero sets no errno, so one is supplied; otherwise the caller would
        // report a stale reason.
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// TEXT replaces FOLDER/NAME whole or not at all: a reader (or a boot after a crash) sees either
// the old file or the new one, never a part.
bool write_atomically(const std::string& folder, const std::string& name, const std::string& text,
                      std::string& error) {
    std::string path = folder + "/" + name;
    // A name of its own: two writers on one image never share a temporary file, and a link
    // planted under a fixed name is never followed.
    std::string temporary = path + ".tmp-XXXXXX";
    // mkostemp fills in the X characters in place, so the string then holds the real name. The
    // file lies in the target's own folder because rename cannot move a file between file systems.
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return fail(error, path + ".tmp-*", errno);
    // mkostemp creates the file with mode 0600, so wider read access must be set explicitly. The
    // chain stops at the first failure, and the data is synced before the rename so that the final
    // name never points at contents not yet on disk.
    bool ok = ::fchmod(fd, 0644) == 0 && write_all(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    // A failed close counts as a failed write, but it must not replace the reason for an earlier
    // failure.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return fail(error, temporary, err);
    }
    // rename replaces an existing file in one step, so there is no moment at which the name is
    // absent.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(temporary.c_str());
        return fail(error, path, err);
    }
    // The rename itself lasts only once the folder is on disk.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here on the new file is already in place; a failure means only that the rename may not
    // survive a crash.
    if (dir < 0) return fail(error, folder, errno);
    ok = ::fsync(dir) == 0;
    err = errno;
    ::close(dir);
    return ok || fail(error, folder, err);
}

// False with ERROR when PATH cannot be read; MISSING when it does not exist.
bool read_file(const std::string& path, std::string& text, bool& missing, std::string& error) {
    missing = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a link, which
        // gets a message of its own.
        if (errno == ELOOP) {
            error = path + ": is a symbolic link; the image's files must lie inside it";
            return false;
        }
        // A file that does not exist is no error: the result is true with MISSING set, and TEXT is
        // left as it was. Callers must look at MISSING before they use the text.
        missing = errno == ENOENT;
        return missing || fail(error, path, errno);
    }
    text.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Kept before close, which may overwrite errno.
            int err = errno;
            ::close(fd);
            return fail(error, path, err);
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

// Temporary files that writers killed mid-write left in FOLDER; nothing else writes there while
// the device runs from it.
void remove_leftovers(const std::string& folder, const std::string& name) {
    // Matches the names write_atomically makes, which go on with a dash and six characters, but
    // not the registry file itself.
    std::string prefix = name + ".tmp";
    DIR* dir = ::opendir(folder.c_str());
    // Clearing up is a courtesy: a folder that cannot be opened is passed over without an error.
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir))
        if (std::string_view(entry->d_name).substr(0, prefix.size()) == prefix)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    ::closedir(dir);
}

// Puts FRESH in place of the registry's tree. The old tree's keys are marked deleted and its
// handles dropped, both destroyed outside the lock.
void replace_tree(std::unique_ptr<Tree> fresh) {
    auto& r = registry();
    // Declared before the guard, so it is destroyed after the guard has unlocked. After the swap
    // the old tree sits in the parameter, which outlives the locals.
    std::unordered_map<uintptr_t, std::shared_ptr<Key>> old_handles;
    std::lock_guard g(r.lock);
    r.tree->mark_deleted();
    std::swap(r.tree, fresh);
    // The handle counter is not reset, so a handle from before the swap gets ERROR_INVALID_HANDLE
    // rather than naming some key of the new tree.
    old_handles.swap(r.handles);
}

// Builds the new tree to one side and swaps it in only once everything has been read, so a bad
// file leaves the running registry as it was.
bool load_in(const std::string& folder, std::string& error) {
    if (folder.empty()) {
        error = "no device image to read the registry from";
        return false;
    }
    std::string path = folder + "/" + cehost::kRegistryFile;
    std::string text;
    bool missing = false;
    if (!read_file(path, text, missing, error)) return false;
    auto tree = std::make_unique<Tree>();
    if (missing) {
        // A new image starts from its profile's factory registry.
        const auto& profile = cehost::current_profile();
        std::string source = (profile.path.empty() ? profile.name : profile.path) + " (registry)";
        // A profile without registry text leaves the tree empty, which is a valid start. Nothing
        // is written to the image here; the file first appears with a save.
        if (!profile.registry.empty() && !read_regedit(profile.registry, source, *tree, error)) return false;
    } else if (!read_regedit(text, path, *tree, error)) {
        return false;
    }
    replace_tree(std::move(tree));
    // Done only after a successful load, so a failed one leaves the folder untouched.
    remove_leftovers(folder, cehost::kRegistryFile);
    return true;
}

// A host key path "ROOT\A\B" (ROOT long or short).
struct HostPath {
    HKEY root = nullptr;
    std::u16string path;                    // below the root
    // These are views into the string above, so a HostPath must not be copied or moved once
    // filled, nor its path changed.
    std::vector<std::u16string_view> names; // of path
};

bool parse_host_path(const std::string& text, HostPath& out, std::string& error) {
    std::u16string full = from_utf8(text);
    size_t slash = full.find(u'\\');
    // For "HKEY_LOCAL_MACHINE\Software" the backslash is at index 18 and the first 18 characters
    // are looked up. With no backslash the position is npos, and substr takes the whole text.
    const RootName* root = find_root(std::u16string_view(full).substr(0, slash));
    if (!root) {
        error = text + ": the path must begin with a predefined key such as HKEY_LOCAL_MACHINE";
        return false;
    }
    out.root = reinterpret_cast<HKEY>(root->handle);
    out.path = slash == full.npos ? std::u16string() : full.substr(slash + 1);
    // A root followed by a backslash and nothing else is refused, while the root on its own passes
    // this first test. The path must be stored before it is split, because the names point into
    // it.
    if ((slash != full.npos && out.path.empty()) || !split_path(out.path, out.names)) {
        error = text + ": bad key name";
        return false;
    }
    // The limit counts the names below the root; the root itself is not included.
    if (out.names.size() > kMaxKeyDepth) {
        error = "the key lies deeper than " + std::to_string(kMaxKeyDepth) + " levels";
        return false;
    }
    return true;
}

// How registry_set reads its data for each type.
enum class DataForm { Text, Number, BigEndianNumber, Strings, Bytes };

struct TypeName {
    const char* name;
    DWORD type;
    DataForm form;
};

// Searched by name and by number in parse_type; a type that is not listed can still be given as a
// number and then takes its data as hex bytes.
constexpr TypeName kTypes[] = {
    {"REG_NONE", REG_NONE, DataForm::Bytes},
    {"REG_SZ", REG_SZ, DataForm::Text},
    {"REG_EXPAND_SZ", REG_EXPAND_SZ, DataForm::Text},
    {"REG_BINARY", REG_BINARY, DataForm::Bytes},
    {"REG_DWORD", REG_DWORD, DataForm::Number},
    {"REG_DWORD_BIG_ENDIAN", REG_DWORD_BIG_ENDIAN, DataForm::BigEndianNumber},
    {"REG_LINK", REG_LINK, DataForm::Text},
    {"REG_MULTI_SZ", REG_MULTI_SZ, DataForm::Strings},
};

// A whole decimal or 0x-hex number no larger than LIMIT.
bool parse_number(const std::string& text, unsigned long long limit, unsigned long long& out) {
    // strtoull would skip a leading space and accept a sign, even turning "-1" into a huge number,
    // so these are refused first.
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return false;
    // "0x10" is 16 and "010" is decimal 10, since a leading zero does not mean octal. A bare "0x"
    // is too short to count as hex and then fails at the x.
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    char* end = nullptr;
    // strtoull reports overflow only through errno and never clears it, so it must be zero
    // beforehand.
    errno = 0;
    out = std::strtoull(text.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
    return errno == 0 && *end == 0 && out <= limit;
}

// Tries the exact, case-sensitive names first, then a number. "REG_DWORD" and "4" give the same
// type and form, while "77" is kept as type 77 with hex data.
bool parse_type(const std::string& text, DWORD& type, DataForm& form) {
    for (const auto& t : kTypes)
        if (text == t.name) {
            type = t.type;
            form = t.form;
            return true;
        }
    unsigned long long n = 0;
    if (!parse_number(text, 0xFFFFFFFFull, n)) return false;
    type = static_cast<DWORD>(n);
    form = DataForm::Bytes;
    for (const auto& t : kTypes)
        if (t.type == type) form = t.form;
    return true;
}

bool parse_data(DataForm form, const std::string& text, std::vector<BYTE>& data) {
    switch (form) {
    case DataForm::Text:
        data = string_data(from_utf8(text));
        return true;
    case DataForm::Number:
    case DataForm::BigEndianNumber: {
        unsigned long long n = 0;
        if (!parse_number(text, 0xFFFFFFFFull, n)) return false;
        // Little-endian order: 0x12345678 becomes 78 56 34 12, and the reversal below makes it 12
        // 34 56 78 for the big-endian type.
        data = {BYTE(n), BYTE(n >> 8), BYTE(n >> 16), BYTE(n >> 24)};
        if (form == DataForm::BigEndianNumber) std::reverse(data.begin(), data.end());
        return true;
    }
    case DataForm::Strings: {
        // One string per line; a last line break ends the last string rather than adding one.
        std::u16string all = from_utf8(text);
        // Only one break is dropped: "a\nb\n" gives the two strings "a" and "b", while "a\n\n"
        // gives "a" and an empty string.
        if (!all.empty() && all.back() == u'\n') all.pop_back();
        data.clear();
        // The bound includes the size itself so that an empty last line still counts as a string.
        // Empty input skips the loop and yields only the two closing zero bytes.
        for (size_t start = 0; !all.empty() && start <= all.size();) {
            // The last string has no break after it, so npos is cut back to the end of the text.
            size_t end = std::min(all.find(u'\n', start), all.size());
            auto one = string_data(std::u16string_view(all).substr(start, end - start));
            data.insert(data.end(), one.begin(), one.end());
            start = end + 1;
        }
        data.push_back(0);
        data.push_back(0);
        return true;
    }
    case DataForm::Bytes: {
        std::string digits;
        for (char c : text)
            if (c != ',' && c != ' ') digits += c;
        // Separators are gone by now, so "de,ad", "de ad" and "dead" all read as the same two
        // bytes; an odd digit cannot form a byte.
        if (digits.size() % 2 != 0) return false;
        data.clear();
        for (size_t i = 0; i < digits.size(); i += 2) {
            // Checked before std::stoul, which throws when it finds no digits. The cast is needed
            // because isxdigit is undefined for negative char values.
            if (!std::isxdigit(static_cast<unsigned char>(digits[i])) ||
                !std::isxdigit(static_cast<unsigned char>(digits[i + 1])))
                return false;
            data.push_back(BYTE(std::stoul(digits.substr(i, 2), nullptr, 16)));
        }
        return true;
    }
    }
    return false;
}

} // namespace

Registry& registry() {
    // Initialisation of a local static is thread-safe, so the first calls may come from several
    // threads at once.
    static auto* r = new Registry; // never destroyed: handles may be used until the process ends
    return *r;
}

bool save_registry_in(const std::string& folder, std::string& error) {
    if (folder.empty()) {
        error = "no device image to write the registry in";
        return false;
    }
    auto& r = registry();
    // The save lock is taken before the registry lock and held through both the snapshot and the
    // write. Any code that needs both must keep this order or risk a deadlock.
    std::lock_guard s(r.save_lock);
    std::string text;
    {
        // Held only while the text is made, so registry calls can go on during the slow disk work.
        std::lock_guard g(r.lock);
        text = write_regedit(*r.tree);
    }
    return write_atomically(folder, cehost::kRegistryFile, text, error);
}

} // namespace ce::kernel::reg

namespace cehost {

using namespace ce::kernel::reg;
using ce::kernel::from_utf8;

bool load_registry(std::string& error) {
    return load_in(image_root(), error);
}
bool load_registry_from(const std::string& image_dir, std::string& error) {
    return load_in(image_dir, error);
}
// The host's saves do not look at fail_writes, so they still go through while RegFlushKey is being
// made to fail.
bool save_registry(std::string& error) {
    return save_registry_in(image_root(), error);
}
bool save_registry_to(const std::string& image_dir, std::string& error) {
    return save_registry_in(image_dir, error);
}

// Empties only the registry in memory; the file keeps its contents until the next save. Open
// handles become invalid, as after a load.
void clear_registry() {
    replace_tree(std::make_unique<Tree>());
}

// Parses into a separate tree, so text that fails to read changes nothing. On success it replaces
// the whole registry rather than merging into it.
bool load_registry_text(const std::string& text, const std::string& source, std::string& error) {
    auto tree = std::make_unique<Tree>();
    if (!read_regedit(text, source, *tree, error)) return false;
    replace_tree(std::move(tree));
    return true;
}

std::string export_regedit() {
    auto& r = registry();
    std::lock_guard g(r.lock);
    return write_regedit(*r.tree);
}

bool registry_get(const std::string& path, const std::string& name, std::string& printable,
                  std::string& error) {
    HostPath where;
    if (!parse_host_path(path, where, error)) return false;
    auto& r = registry();
    std::lock_guard g(r.lock);
    // The root can be dereferenced because parse_host_path accepts only names of predefined keys.
    // The lookup creates nothing.
    Key* key = find_key(*r.tree->root(where.root), where.names);
    if (!key) {
        error = path + ": no such key";
        return false;
    }
    const Value* v = key->value(from_utf8(name));
    if (!v) {
        error = path + ": " + (name.empty() ? "no default value" : "no value \"" + name + "\"");
        return false;
    }
    // Column 0 without wrapping gives the data on a single line, however long it is.
    printable = format_data(*v, 0, false);
    return true;
}

bool registry_has(const std::string& path, const std::optional<std::string>& name, bool& present,
                  std::string& error) {
    HostPath where;
    if (!parse_host_path(path, where, error)) return false;
    auto& r = registry();
    std::lock_guard g(r.lock);
    Key* key = find_key(*r.tree->root(where.root), where.names);
    // A missing key or value is an answer, not an error; false is returned only for a bad path. No
    // name asks about the key itself, while an empty name asks about its default value.
    present = key && (!name || key->value(from_utf8(*name)));
    return true;
}

bool registry_set(const std::string& path, const std::string& name, const std::string& type,
                  const std::string& data, std::string& error) {
    HostPath where;
    if (!parse_host_path(path, where, error)) return false;
    std::u16string value_name = from_utf8(name);
    if (!valid_value_name(value_name)) {
        error = "\"" + name + "\": bad value name";
        return false;
    }
    DWORD type_number = 0;
    DataForm form = DataForm::Bytes;
    if (!parse_type(type, type_number, form)) {
        error = type + ": unknown value type";
        return false;
    }
    std::vector<BYTE> bytes;
    // Path, name, type and data are all checked before the key is created, so bad input leaves no
    // empty key behind.
    if (!parse_data(form, data, bytes)) {
        // Text and string lists accept any input, so only the hex and number forms can reach this
        // message.
        error = "\"" + data + "\": not " + (form == DataForm::Bytes ? "hex bytes" : "a 32-bit number");
        return false;
    }
    auto& r = registry();
    std::lock_guard g(r.lock);
    bool created = false;
    // Creates the missing keys along the path. The refuse_ checks of the Reg functions are not
    // asked here, so the host can set values the device would be refused.
    Key* key = create_key(*r.tree->root(where.root), where.names, created);
    if (!key) {
        error = path + ": cannot be created";
        return false;
    }
    key->set_value(value_name, type_number, std::move(bytes));
    return true;
}

bool registry_delete(const std::string& path, const std::optional<std::string>& name, std::string& error) {
    HostPath where;
    if (!parse_host_path(path, where, error)) return false;
    // An absent name means the key itself is to go, while an empty name means its default value.
    // This test must come before the last name is taken, since a root alone has none.
    if (!name && where.names.empty()) {
        error = path + ": a predefined key cannot be deleted";
        return false;
    }
    auto& r = registry();
    std::lock_guard g(r.lock);
    Key& root = *r.tree->root(where.root);
    if (name) {
        Key* key = find_key(root, where.names);
        if (!key) {
            error = path + ": no such key";
            return false;
        }
        if (!key->remove_value(from_utf8(*name))) {
            error = path + ": " + (name->empty() ? "no default value" : "no value \"" + *name + "\"");
            return false;
        }
        return true;
    }
    // The view is copied before the list is shortened and points into the stored path, so it stays
    // valid after pop_back.
    auto last = where.names.back();
    where.names.pop_back();
    Key* parent = find_key(root, where.names);
    if (!parent || !parent->remove_child(last)) {
        error = path + ": no such key";
        return false;
    }
    return true;
}

// Needs no lock, as the flag is atomic. It stays in force until it is called again with false.
void fail_registry_writes(bool fail) {
    registry().fail_writes = fail;
}

} // namespace cehost
