// Files, folders, module paths, special folders and shortcuts on a throw-away device image.
#include "util/file_process_helpers.h"

#include <ce/kernel.h>
#include <ce/shell.h>
#include <cehost/profile.h>
#include <cehost/heap.h>

#include "support/test_device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Cuts each UTF-16 unit to one char, which is enough for the ASCII paths it labels in failure
// traces.
std::string narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// Each test gets an image of its own, so what it writes, locks or deletes cannot reach the next
// one. Files are mostly laid out and checked through the host's file system, while the helpers
// under test see device paths such as "\a\x.txt" for "a/x.txt".
class FileHelpers : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directories(image_.host("Temp")); }
    // A host file of the image at RELATIVE ("a/x.txt"), its folders made as needed.
    void put(const std::string& relative, const std::string& bytes) {
        fs::path path = image_.host(relative);
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string, so a match with non-empty text also proves that the
    // file exists.
    std::string bytes_of(const std::string& relative) {
        std::ifstream in(image_.host(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& relative) { return fs::exists(image_.host(relative)); }
    // The device's spelling of the one file matching PATTERN, or "" if none or several match.
    static std::u16string only_match(LPCWSTR pattern) {
        WIN32_FIND_DATAW data{};
        HANDLE find = FindFirstFileW(pattern, &data);
        if (find == INVALID_HANDLE_VALUE) return u"";
        std::u16string name = data.cFileName;
        // A second hit of any kind clears the name, so a stray file next to the expected one fails
        // the test.
        if (FindNextFileW(find, &data)) name.clear();
        FindClose(find);
        return name;
    }

    cetest::TestImage image_;
};

// The path is a search pattern: the one file x.txt answers to "*.txt" and to "?.t*", in either
// case of letters, and a folder counts as well. Empty and null paths are plain misses.
TEST_F(FileHelpers, FileExistsWhenFindFirstFileFindsAnything) {
    put("a/x.txt", "x");
    struct Case {
        const char16_t* path;
        BOOL exists;
    } cases[] = {
        {u"\\a\\x.txt", TRUE}, {u"\\A\\X.TXT", TRUE},  {u"\\a\\*.txt", TRUE},  {u"\\a\\?.t*", TRUE},
        {u"\\a", TRUE},        {u"\\a\\y.txt", FALSE}, {u"\\a\\*.bmp", FALSE}, {u"\\nowhere\\*", FALSE},
        {u"", FALSE},          {nullptr, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? narrow(c.path) : "null");
        EXPECT_EQ(FileExists(c.path), c.exists);
    }
}

// Name and pattern are matched part by part between the dots: a star takes the file's part at that
// place and other text replaces it. So "x.txt" under "*.bak" keeps x and swaps txt for bak, and
// the result ends as soon as either side has no parts left.
TEST_F(FileHelpers, CopyMatchingFilesRenamesByTheDottedPattern) {
    struct Case {
        const char16_t* source;
        const char16_t* destination;
        const char* file;     // in folder a
        const char* expected; // the copy, relative to the image
    } cases[] = {
        {u"\\a\\*.txt", u"\\b\\*.bak", "x.txt", "b/x.bak"},
        {u"\\a\\*.*", u"\\b\\*.old.*", "x.txt", "b/x.old"}, // the file's name runs out first
        {u"\\a\\*.gz", u"\\b\\*", "r.tar.gz", "b/r"},       // the pattern runs out first
        {u"\\a\\*.txt", u"\\b\\new.*", "x.txt", "b/new.txt"},
        {u"\\a\\*.txt", u"copy.*", "x.txt", "a/copy.txt"}, // no folder: the source's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Both folders start afresh, so a copy left by an earlier case cannot satisfy this one.
        fs::remove_all(image_.host("a"));
        fs::remove_all(image_.host("b"));
        // The file holds its own name, which lets the content check tell that the right file was
        // copied.
        put(std::string("a/") + c.file, c.file);
        fs::create_directories(image_.host("b"));
        EXPECT_TRUE(CopyMatchingFiles(c.source, c.destination, FALSE));
        EXPECT_EQ(bytes_of(c.expected), c.file);
        EXPECT_TRUE(exists(std::string("a/") + c.file)) << "a copy, not a move";
    }
}

TEST_F(FileHelpers, CopyMatchingFilesCopiesOnlyMatchingFilesAndIgnoresSingleFailures) {
    put("a/x.txt", "new x");
    put("a/y.txt", "new y");
    put("a/notes.doc", "doc");
    // A folder whose name fits "*.txt", to show that the name alone is not enough.
    fs::create_directories(image_.host("a/folder.txt"));
    // Already in the way of the copy of x.txt, so the first call below fails on that file and has
    // to go on to y.txt.
    put("b/x.bak", "old x");

    EXPECT_TRUE(CopyMatchingFiles(u"\\a\\*.txt", u"\\b\\*.bak", TRUE));
    EXPECT_EQ(bytes_of("b/x.bak"), "old x") << "kept: fail-if-exists";
    EXPECT_EQ(bytes_of("b/y.bak"), "new y") << "the failure of x did not stop y";
    EXPECT_FALSE(exists("b/notes.bak"));
    EXPECT_FALSE(exists("b/folder.bak")) << "folders are not copied";

    // The same call with the last argument FALSE now overwrites the old file.
    EXPECT_TRUE(CopyMatchingFiles(u"\\a\\*.txt", u"\\b\\*.bak", FALSE));
    EXPECT_EQ(bytes_of("b/x.bak"), "new x");

    EXPECT_TRUE(CopyMatchingFiles(u"\\a\\*.none", u"\\b\\*.bak", FALSE)) << "nothing matches";
    EXPECT_TRUE(CopyMatchingFiles(u"\\a\\*.txt", u"\\missing\\*.bak", FALSE)) << "nowhere to copy to";
}

// Files lie at the top, in sub and in sub\deep, and one folder is empty, so the deletion has to
// descend more than once and also take folders without files. The keep folder beside the tree must
// stay untouched.
TEST_F(FileHelpers, DeleteFolderRemovesATwoLevelTree) {
    put("t/one.txt", "1");
    put("t/sub/two.txt", "2");
    put("t/sub/deep/three.txt", "3");
    fs::create_directories(image_.host("t/empty"));
    put("keep/other.txt", "kept");

    EXPECT_TRUE(DeleteFolder(u"\\t"));
    EXPECT_FALSE(exists("t"));
    EXPECT_EQ(bytes_of("keep/other.txt"), "kept");
    EXPECT_TRUE(DeleteFolder(u"\\t")) << "a missing folder still gives 1";
}

// The read-only file cannot be deleted, and its folder stays with it. The result is TRUE all the
// same, so callers cannot tell from it whether everything went; the test looks at the files
// instead.
TEST_F(FileHelpers, DeleteFolderSkipsWhatCannotBeDeleted) {
    put("t/locked.txt", "locked");
    put("t/sub/two.txt", "2");
    ASSERT_TRUE(SetFileAttributesW(u"\\t\\locked.txt", FILE_ATTRIBUTE_READONLY));

    EXPECT_TRUE(DeleteFolder(u"\\t"));
    EXPECT_EQ(bytes_of("t/locked.txt"), "locked");
    EXPECT_FALSE(exists("t/sub")) << "the rest went all the same";

    // Both calls report success without deleting anything.
    EXPECT_TRUE(DeleteFolder(u""));
    EXPECT_TRUE(DeleteFolder(nullptr));
    EXPECT_TRUE(exists("Windows/coredll.dll")) << "an empty path is not the root";
}

TEST_F(FileHelpers, GetModulePathIsTheModulesFolder) {
    HMODULE library = LoadLibraryW(u"ceshell.dll");
    ASSERT_NE(library, nullptr);
    WCHAR path[MAX_PATH];
    // The result is the length without the terminator: a backslash and the seven letters of
    // "Windows" make 8, with no backslash at the end.
    EXPECT_EQ(GetModulePath(library, path, MAX_PATH), 8u);
    EXPECT_EQ(std::u16string(path), u"\\Windows");

    // Ten characters would hold "\Windows" and its terminator, yet the call fails, because the
    // module's full path of 20 characters has to fit first. The second case is a handle that
    // belongs to no module.
    struct Case {
        HMODULE module;
        DWORD length;
    } failures[] = {
        {library, 10}, // "\Windows\ceshell.dll" cut to fit
        {reinterpret_cast<HMODULE>(static_cast<UINT_PTR>(0x1234)), MAX_PATH},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.length);
        // Old text in the buffer shows that a failure empties it and does not just leave it alone.
        lstrcpyW(path, u"stale");
        EXPECT_EQ(GetModulePath(c.module, path, c.length), 0u);
        EXPECT_EQ(path[0], 0);
    }
    EXPECT_EQ(GetModulePath(library, nullptr, MAX_PATH), 0u);
    FreeLibrary(library);
}

TEST_F(FileHelpers, SpecialFoldersComeFromTheShell) {
    struct Case {
        int csidl;
        const char16_t* path;
    } cases[] = {
        {CSIDL_PROGRAMS, u"\\Windows\\Start Menu\\Programs"},
        {CSIDL_STARTUP, u"\\Windows\\StartUp"},
        {CSIDL_STARTMENU, u"\\Windows\\Start Menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csidl);
        // Taken before the call, so that an item list the helper failed to free would show as
        // extra memory in use.
        ULONGLONG in_use = cehost::device_memory_in_use();
        WCHAR path[MAX_PATH] = u"stale";
        ASSERT_TRUE(PWGetSpecialFolder(c.csidl, path));
        EXPECT_EQ(std::u16string(path), c.path);
        EXPECT_EQ(cehost::device_memory_in_use(), in_use) << "the item list went back to the shell";
        EXPECT_EQ(GetFileAttributesW(path) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    }

    // Every reference PWGetSpecialFolder took on the allocator was given back.
    HMODULE shell = LoadLibraryW(u"ceshell.dll");
    auto get_malloc = reinterpret_cast<PFN_SHGetMalloc>(GetProcAddress(shell, "SHGetMalloc"));
    ASSERT_NE(get_malloc, nullptr);
    LPMALLOC allocator = nullptr;
    ASSERT_EQ(get_malloc(&allocator), S_OK);
    // SHGetMalloc added one reference for this test, so the count drops to 0 only if no other is
    // left.
    EXPECT_EQ(allocator->Release(), 0u);
    FreeLibrary(shell);
}

TEST_F(FileHelpers, AnUnknownOrUnobtainableFolderGivesAnEmptyPath) {
    WCHAR path[MAX_PATH] = u"stale";
    // An id for which the helper has no folder.
    EXPECT_FALSE(PWGetSpecialFolder(5, path));
    EXPECT_EQ(path[0], 0);

    lstrcpyW(path, u"stale");
    cehost::fail_allocation(1); // the item list
    EXPECT_FALSE(PWGetSpecialFolder(CSIDL_PROGRAMS, path));
    // Lifted right after the call it was meant for, so that the later steps fail only for their
    // own reasons.
    cehost::fail_allocation(0);
    EXPECT_EQ(path[0], 0);
    EXPECT_FALSE(PWGetSpecialFolder(CSIDL_PROGRAMS, nullptr));

    // The helper has to cope without the shell module: the result is FALSE and the path is
    // emptied, as in the other failures.
    ASSERT_TRUE(DeleteFileW(u"\\Windows\\ceshell.dll"));
    lstrcpyW(path, u"stale");
    EXPECT_FALSE(PWGetSpecialFolder(CSIDL_PROGRAMS, path)) << "a system without the shell module";
    EXPECT_EQ(path[0], 0);
}

TEST_F(FileHelpers, AFolderTheSystemLacksIsNotFound) {
    cehost::Profile profile = cehost::current_profile();
    profile.system.absent_folders = {"startup"};
    cehost::set_current_profile(profile);
    WCHAR path[MAX_PATH] = u"stale";
    EXPECT_FALSE(PWGetSpecialFolder(CSIDL_STARTUP, path));
    EXPECT_EQ(path[0], 0);
    EXPECT_EQ(GetFileAttributesW(u"\\Windows\\StartUp"), INVALID_FILE_ATTRIBUTES) << "nor made";
    EXPECT_TRUE(PWGetSpecialFolder(CSIDL_PROGRAMS, path)) << "the others are there";
}

// An extension of lnk in any case is rewritten in lower case, and anything else gets ".lnk" added.
// "Go.txt" therefore becomes "Go.txt.lnk", and "Golnk", which has no dot, becomes "Golnk.lnk".
TEST_F(FileHelpers, ShortcutsGetALowerCaseLnkExtension) {
    struct Case {
        const char16_t* path;
        const char16_t* written;
    } cases[] = {
        {u"\\Temp\\Go.LNK", u"Go.lnk"}, {u"\\Temp\\Go.Lnk", u"Go.lnk"},     {u"\\Temp\\Go.lnk", u"Go.lnk"},
        {u"\\Temp\\Go", u"Go.lnk"},     {u"\\Temp\\Go.txt", u"Go.txt.lnk"}, {u"\\Temp\\Golnk", u"Golnk.lnk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.path));
        // Emptied for each case, as only_match accepts a single file, and an existing "Go.lnk"
        // could keep its old spelling.
        fs::remove_all(image_.host("Temp"));
        fs::create_directories(image_.host("Temp"));
        EXPECT_TRUE(PWCreateShortcut(c.path, u"\\Windows\\a.exe"));
        // Read from a directory listing, because opening the file by name ignores case and would
        // not show the spelling.
        EXPECT_EQ(only_match(u"\\Temp\\*"), c.written);
    }
}

// The number counts the bytes of the command after the hash: "\Windows\a.exe" has 14. Quotes and
// arguments count too, which gives 25 in the second case, and the accented letter counts once,
// which gives 17 in the third.
TEST_F(FileHelpers, AShortcutHoldsTheAnsiLengthHashAndCommandWithoutALineEnd) {
    struct Case {
        const char16_t* command;
        std::string bytes;
    } cases[] = {
        {u"\\Windows\\a.exe", "14#\\Windows\\a.exe"},
        {u"\"\\Program Files\\b.exe\" -x", "25#\"\\Program Files\\b.exe\" -x"},
        {u"\\Windows\\caf\u00e9.exe", "17#\\Windows\\caf\xe9.exe"}, // one ANSI byte for the accent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // All cases write the same shortcut. The third file, at 20 bytes, is shorter than the
        // second at 28, so leftover bytes would show.
        ASSERT_TRUE(PWCreateShortcut(u"\\Temp\\Cmd", c.command));
        EXPECT_EQ(bytes_of("Temp/Cmd.lnk"), c.bytes) << "replaced whole, nothing of the last one left";
    }
    EXPECT_EQ(GetFileAttributesW(u"\\Temp\\Cmd.lnk") & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(FileHelpers, AShortcutThatCannotBeWrittenWholeFails) {
    put("Temp/Locked.lnk", "5#a.exe");
    ASSERT_TRUE(SetFileAttributesW(u"\\Temp\\Locked.lnk", FILE_ATTRIBUTE_READONLY));
    // MAX_PATH is 260, which makes this command one byte longer than the longest allowed.
    std::u16string too_long(MAX_PATH, u'x');

    struct Case {
        const char* what;
        const char16_t* path;
        const char16_t* command;
    } cases[] = {
        {"null path", nullptr, u"a.exe"},
        {"empty path", u"", u"a.exe"},
        {"null command", u"\\Temp\\New", nullptr},
        {"empty command", u"\\Temp\\New", u""},
        {"missing folder", u"\\NoSuchFolder\\New", u"a.exe"},
        {"read-only shortcut", u"\\Temp\\Locked", u"a.exe"},
        {"command over 259 ANSI bytes", u"\\Temp\\New", too_long.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(PWCreateShortcut(c.path, c.command));
    }
    // None of the failed calls may leave a new file behind, and the locked shortcut must keep its
    // old content.
    EXPECT_FALSE(exists("Temp/New.lnk"));
    EXPECT_EQ(bytes_of("Temp/Locked.lnk"), "5#a.exe");
}

} // namespace
