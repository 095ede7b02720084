// Device paths in the image folder, files, find handles and folders.
#include "support/narrow.h"
#include "support/test_device.h"

#include <ce/kernel.h>
#include <cehost/image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using cetest::narrow;

// The host helpers go round the device API: a test prepares files on the host and looks at them
// through the device calls, or the other way round, so neither side vouches for itself. The test
// framework builds a new fixture, and with it a new image object, for each test.
class Files : public ::testing::Test {
  protected:
    // Runs before the members are destroyed, so kept handles are closed while the image object
    // still exists. A test must not close a handle it got from open() or keep(), or it would be
    // closed twice.
    void TearDown() override {
        for (HANDLE h : handles_)
            CloseHandle(h);
    }
    // A failed open is passed through without being recorded, so the caller can still check for
    // it.
    HANDLE keep(HANDLE h) {
        if (h != INVALID_HANDLE_VALUE) handles_.push_back(h);
        return h;
    }
    // Replaces an existing file and creates missing folders. The temporary stream closes at the
    // end of its statement, so the bytes are written out before a device call looks for them.
    void write_host(const std::string& relative, const std::string& bytes) {
        fs::path p = fs::path(image_.root()) / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // A missing file reads the same as an empty one; tests that must tell them apart also ask
    // host_exists.
    std::string read_host(const std::string& relative) {
        std::ifstream in(fs::path(image_.root()) / relative, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Takes the name in the host's own spelling; the case checks in these tests rely on a host
    // file system that distinguishes case.
    bool host_exists(const std::string& relative) { return fs::exists(fs::path(image_.root()) / relative); }
    HANDLE open(LPCWSTR path, DWORD access, DWORD creation) {
        return keep(
            CreateFileW(path, access, FILE_SHARE_READ, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    // A single read, so it suits files of up to 256 bytes. The count sets the length because the
    // buffer gets no terminator.
    std::string read_all(HANDLE h) {
        char buffer[256];
        DWORD got = 0;
        EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &got, nullptr));
        return std::string(buffer, got);
    }

    cetest::TestImage image_;

  private:
    std::vector<HANDLE> handles_;
};

TEST_F(Files, DevicePathsMatchExistingNamesWithoutRegardToCase) {
    write_host("My Documents/Report.TXT", "r");
    // The two escaped bytes are the UTF-8 form of the capital letter. A case below asks with the
    // small one, U+00E4, so matching has to fold case beyond ASCII.
    write_host("\xC3\x84rger/Note.txt", "n"); // "Ärger" on the host
    const std::string root = image_.root();
    struct Case {
        const char16_t* device;
        std::string host;
    };
    // Parts that exist take the host's spelling and the rest stays as typed: in "\MY DOCUMENTS\New
    // File.txt" the folder becomes "My Documents" while the new file name is kept. Both slash
    // directions separate, and doubled ones count as one.
    const Case cases[] = {
        {u"\\my documents\\REPORT.txt", root + "/My Documents/Report.TXT"},
        {u"/MY DOCUMENTS/report.txt", root + "/My Documents/Report.TXT"},
        {u"my documents\\report.txt", root + "/My Documents/Report.TXT"}, // no current folder: from "\"
        {u"\\\\My Documents\\\\Report.TXT", root + "/My Documents/Report.TXT"},
        {u"\\MY DOCUMENTS\\New File.txt", root + "/My Documents/New File.txt"},
        {u"\\Nowhere\\Deeper\\x.txt", root + "/Nowhere/Deeper/x.txt"},
        {u"\\\u00e4RGER\\note.TXT", root + "/\xC3\x84rger/Note.txt"},
        {u"\\", root},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cehost::host_path(c.device), c.host) << narrow(c.device);

    HANDLE h = open(u"\\MY DOCUMENTS\\report.txt", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(read_all(h), "r");
}

TEST_F(Files, PathsThatCouldLeaveTheImageAreRefused) {
    write_host("Windows/x.txt", "x");
    // A "." or ".." part is enough for refusal, even where the path would stay inside the image,
    // as "/Windows/../x.txt" would.
    const char16_t* refused[] = {
        u"\\..\\etc\\passwd", u"\\Windows\\..\\..\\x.txt", u"..", u"\\.\\Windows\\x.txt",
        u"\\Windows\\.",      u"/Windows/../x.txt"};
    for (const char16_t* path : refused) {
        // Cleared so that an error left by the previous path cannot satisfy the check.
        SetLastError(0);
        EXPECT_EQ(cehost::host_path(path), "") << narrow(path);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME)) << narrow(path);
        EXPECT_EQ(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES) << narrow(path);
        EXPECT_EQ(CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
                  INVALID_HANDLE_VALUE);
    }
}

TEST_F(Files, HostMetadataIsInvisibleToTheDevice) {
    write_host(".cesim-profile", "ppc");
    write_host("visible.txt", "v");
    // Asked in another case than the file was written, since hiding has to follow the same case
    // rule as lookup.
    EXPECT_EQ(cehost::host_path(u"\\.CESIM-profile"), "");
    EXPECT_EQ(GetFileAttributesW(u"\\.cesim-profile"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(CreateFileW(u"\\.cesim-profile", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    // CREATE_ALWAYS would have emptied the file, so the old text shows that the open was refused
    // before touching it.
    EXPECT_EQ(read_host(".cesim-profile"), "ppc");

    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(u"\\*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // FindFirstFileW has already delivered an entry, so the check runs before the first step
    // forward.
    do
        EXPECT_NE(std::u16string(data.cFileName).substr(0, 6), u".cesim");
    while (FindNextFileW(find, &data));
    FindClose(find);
}

TEST_F(Files, CreateWriteSeekReadAndTruncate) {
    HANDLE h = open(u"\\data.bin", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(h, "hello world", 11, &written, nullptr));
    EXPECT_EQ(written, 11u);

    // The file holds 11 bytes. The position goes to 6, the read of 5 moves it to 11, then 11 - 5 =
    // 6 from the end, 6 - 2 = 4 and 4 + 1 = 5.
    EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
    char buffer[8] = {};
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(h, buffer, 5, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "world");
    EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
    EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_CURRENT), 4u);
    // With a pointer for the high half the distance is a 64-bit value, and the high half of the
    // new position comes back here.
    LONG high = 0;
    EXPECT_EQ(SetFilePointer(h, 1, &high, FILE_CURRENT), 5u);
    EXPECT_EQ(high, 0);

    SetLastError(0);
    // 5 - 6 would be -1. The failed seek must leave the position at 5, which the truncation below
    // relies on.
    EXPECT_EQ(SetFilePointer(h, -6, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));

    // Cuts the file at the current position, 5, leaving "hello".
    ASSERT_TRUE(SetEndOfFile(h));
    // Starts at a nonzero value so that the 0 below has to come from the call.
    DWORD size_high = 7;
    EXPECT_EQ(GetFileSize(h, &size_high), 5u);
    EXPECT_EQ(size_high, 0u);
    ASSERT_TRUE(ReadFile(h, buffer, 8, &got, nullptr));
    EXPECT_EQ(got, 0u) << "reading at the end succeeds with nothing";
    EXPECT_TRUE(FlushFileBuffers(h));
    // Read while the device handle is still open, hence the flush before it.
    EXPECT_EQ(read_host("data.bin"), "hello");
}

TEST_F(Files, CreationDispositionsAndTheirErrors) {
    struct Case {
        DWORD creation;
        bool exists;
        bool opens;
        DWORD error;
        // Compared only when the file is there afterwards, so the text is unused in the rows where
        // an open fails for want of a file.
        std::string contents_after;
    };
    const Case cases[] = {
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, ""},
    };
    for (const auto& c : cases) {
        std::error_code ec;
        // The error code overload keeps a missing file from throwing.
        fs::remove(fs::path(image_.root()) / "Case.txt", ec);
        if (c.exists) write_host("Case.txt", "old");
        // An arbitrary value that must be gone afterwards: a plain successful open has to set
        // ERROR_SUCCESS, not just leave the last error alone.
        SetLastError(12345);
        HANDLE h =
            CreateFileW(u"\\case.TXT", GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.creation, 0, nullptr);
        // Saved at once, before the checks or CloseHandle can change it.
        DWORD error = GetLastError();
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.creation << " exists=" << c.exists;
        EXPECT_EQ(error, c.error) << c.creation << " exists=" << c.exists;
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        // An existing file keeps its spelling, while a created one takes the spelling of the
        // request.
        std::string host = c.exists ? "Case.txt" : "case.TXT";
        EXPECT_EQ(host_exists(host), c.exists || c.opens) << c.creation;
        if (host_exists(host)) {
            EXPECT_EQ(read_host(host), c.contents_after) << c.creation;
        }
        // The removal at the top of the loop knows only "Case.txt". A leftover "case.TXT" would
        // match without regard to case and spoil the next row that needs a missing file.
        fs::remove(fs::path(image_.root()) / host, ec);
    }

    SetLastError(0);
    // OPEN_ALWAYS may create the file but not its folder, and a missing folder gives a different
    // error from a missing file.
    EXPECT_EQ(CreateFileW(u"\\No Folder\\x.txt", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    fs::create_directories(fs::path(image_.root()) / "Folder");
    EXPECT_EQ(CreateFileW(u"\\folder", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED)) << "a folder is no file";
}

TEST_F(Files, AccessRightsAndTheReadOnlyAttribute) {
    write_host("locked.txt", "abc");
    HANDLE reader = open(u"\\LOCKED.TXT", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    SetLastError(0);
    // The file itself is still writable here; the refusal comes from the access the handle was
    // opened with.
    EXPECT_FALSE(WriteFile(reader, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(SetEndOfFile(reader));

    ASSERT_TRUE(SetFileAttributesW(u"\\locked.txt", FILE_ATTRIBUTE_READONLY));
    // The archive attribute is reported although the call set only the read-only one.
    EXPECT_EQ(GetFileAttributesW(u"\\locked.txt"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(CreateFileW(u"\\locked.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(DeleteFileW(u"\\locked.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(read_host("locked.txt"), "abc");

    ASSERT_TRUE(SetFileAttributesW(u"\\locked.txt", FILE_ATTRIBUTE_NORMAL));
    // The reader opened at the top is still open, and the delete succeeds all the same.
    EXPECT_TRUE(DeleteFileW(u"\\locked.txt"));
    EXPECT_FALSE(host_exists("locked.txt"));

    SetLastError(0);
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, &n, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(Files, FindMatchesStarAndQuestionMarkWithoutRegardToCase) {
    write_host("Find/alpha.txt", "12345");
    write_host("Find/Beta.TXT", "");
    write_host("Find/gamma.doc", "");
    // A name without a dot, to show that "*.*" does not require one.
    write_host("Find/README", "");
    fs::create_directories(fs::path(image_.root()) / "Find/Sub");

    struct Case {
        const char16_t* pattern;
        // Sorted by code unit, as std::sort leaves the names found, so capitals come before small
        // letters.
        std::vector<std::u16string> names; // sorted; empty: the find fails with ERROR
        DWORD error;
    };
    const Case cases[] = {
        {u"\\Find\\*", {u"Beta.TXT", u"README", u"Sub", u"alpha.txt", u"gamma.doc"}, 0},
        {u"\\find\\*.*", {u"Beta.TXT", u"README", u"Sub", u"alpha.txt", u"gamma.doc"}, 0},
        {u"\\FIND\\*.txt", {u"Beta.TXT", u"alpha.txt"}, 0},
        {u"\\Find\\?ETA.*", {u"Beta.TXT"}, 0},
        {u"\\Find\\A*", {u"alpha.txt"}, 0},
        {u"\\Find\\g?mma.DOC", {u"gamma.doc"}, 0},
        {u"\\Find\\???", {u"Sub"}, 0},
        {u"/Find/*a*.*", {u"Beta.TXT", u"README", u"alpha.txt", u"gamma.doc"}, 0},
        {u"\\Find\\readme", {u"README"}, 0},
        {u"\\Find\\*.xyz", {}, ERROR_NO_MORE_FILES},
        {u"\\Find\\missing.txt", {}, ERROR_FILE_NOT_FOUND},
        {u"\\No Folder\\*", {}, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        WIN32_FIND_DATAW data;
        SetLastError(0);
        HANDLE find = FindFirstFileW(c.pattern, &data);
        std::vector<std::u16string> found;
        if (find != INVALID_HANDLE_VALUE) {
            do
                found.push_back(data.cFileName);
            while (FindNextFileW(find, &data));
            // A search that found something ends with this error too; the row's own error is
            // checked only when the first call fails.
            EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES)) << narrow(c.pattern);
            EXPECT_TRUE(FindClose(find));
        } else {
            EXPECT_EQ(GetLastError(), c.error) << narrow(c.pattern);
        }
        // The order in which the device lists names is not part of the check.
        std::sort(found.begin(), found.end());
        // Narrowed so that a failed comparison prints readable names.
        std::vector<std::string> got, want;
        for (auto& n : found)
            got.push_back(narrow(n));
        for (auto& n : c.names)
            want.push_back(narrow(n));
        EXPECT_EQ(got, want) << narrow(c.pattern);
    }
}

TEST_F(Files, FindReportsAttributesAndSizes) {
    write_host("Find/alpha.txt", "12345");
    fs::create_directories(fs::path(image_.root()) / "Find/Sub");
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(u"\\Find\\alpha.txt", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    // File times count 100 ns units from 1601, so the high half is nonzero for a present-day file.
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    EXPECT_FALSE(FindNextFileW(find, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));
    // The first close ended the handle's validity, so a second one is an error rather than a
    // silent success.
    EXPECT_FALSE(FindClose(find));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));

    // A folder can be found by its plain name, and the entry carries the host's spelling, not the
    // one asked for.
    find = FindFirstFileW(u"\\Find\\sub", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::u16string(data.cFileName), u"Sub");
    EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    FindClose(find);
    // Compares the whole value, so the folder may carry no further attribute.
    EXPECT_EQ(GetFileAttributesW(u"\\FIND\\SUB"), FILE_ATTRIBUTE_DIRECTORY);
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesW(u"\\Find\\nothing"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(Files, CopyHonoursFailIfExists) {
    write_host("src.txt", "first");
    ASSERT_TRUE(CopyFileW(u"\\SRC.txt", u"\\dst.txt", TRUE));
    EXPECT_EQ(read_host("dst.txt"), "first");

    // The new source text shows below whether the destination was really left alone or really
    // replaced.
    write_host("src.txt", "second");
    SetLastError(0);
    EXPECT_FALSE(CopyFileW(u"\\src.txt", u"\\DST.TXT", TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    EXPECT_EQ(read_host("dst.txt"), "first");
    ASSERT_TRUE(CopyFileW(u"\\src.txt", u"\\DST.TXT", FALSE));
    EXPECT_EQ(read_host("dst.txt"), "second");
    EXPECT_FALSE(host_exists("DST.TXT")) << "the existing name was reused";

    // The two names differ only in case and so mean the same file; opening the destination for
    // writing first would destroy the source.
    EXPECT_FALSE(CopyFileW(u"\\src.txt", u"\\Src.TXT", FALSE));
    EXPECT_EQ(read_host("src.txt"), "second") << "a copy onto itself must not empty the file";
    EXPECT_FALSE(CopyFileW(u"\\missing.txt", u"\\x.txt", FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // The source exists here, so the error is about the destination's folder.
    EXPECT_FALSE(CopyFileW(u"\\src.txt", u"\\No Folder\\x.txt", FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

TEST_F(Files, MoveRenamesAndRefusesToReplace) {
    write_host("a.txt", "a");
    write_host("b.txt", "b");
    SetLastError(0);
    // The target matches "b.txt" without regard to case, so it counts as taken.
    EXPECT_FALSE(MoveFileW(u"\\a.txt", u"\\B.TXT"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    ASSERT_TRUE(MoveFileW(u"\\A.txt", u"\\c.txt"));
    EXPECT_FALSE(host_exists("a.txt"));
    EXPECT_EQ(read_host("c.txt"), "a");
    // The new name also matches an existing file, but that file is the source itself, so the move
    // is a rename and not a refused replacement.
    ASSERT_TRUE(MoveFileW(u"\\c.txt", u"\\C.TXT")) << "a new case of the same name";
    EXPECT_EQ(read_host("C.TXT"), "a");
    EXPECT_FALSE(host_exists("c.txt"));
    EXPECT_FALSE(MoveFileW(u"\\gone.txt", u"\\d.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

// A loaded module's file can be neither deleted, moved nor copied over until it is unloaded.
TEST_F(Files, ALoadedModulesFileIsInUse) {
    const char16_t* const module = u"\\Windows\\TestCounter.dll";
    write_host("other.dll", "x");
    // Loaded by bare name in small letters, while the attempts below use a full path in capitals:
    // the in-use check has to recognise the same file.
    HMODULE loaded = LoadLibraryW(u"testcounter.dll");
    ASSERT_NE(loaded, nullptr);
    struct Case {
        const char* what;
        BOOL (*attempt)(LPCWSTR module);
    } cases[] = {
        {"delete", [](LPCWSTR m) { return DeleteFileW(m); }},
        {"move", [](LPCWSTR m) { return MoveFileW(m, u"\\moved.dll"); }},
        {"copy onto", [](LPCWSTR m) { return CopyFileW(u"\\other.dll", m, FALSE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_FALSE(c.attempt(u"\\WINDOWS\\TESTCOUNTER.DLL"));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
        // Checked after each attempt, because the next one needs the file still in place.
        EXPECT_NE(GetFileAttributesW(module), INVALID_FILE_ATTRIBUTES);
    }
    EXPECT_TRUE(CopyFileW(module, u"\\copy.dll", FALSE)) << "reading it is fine";
    EXPECT_TRUE(FreeLibrary(loaded));
    // The copy comes before the delete, as it shows that an existing file can be replaced again
    // after the unload.
    EXPECT_TRUE(CopyFileW(u"\\other.dll", module, FALSE));
    EXPECT_TRUE(DeleteFileW(module));
}

TEST_F(Files, FoldersAreMadeAndRemovedOnlyWhenEmpty) {
    ASSERT_TRUE(CreateDirectoryW(u"\\Temp", nullptr));
    SetLastError(0);
    EXPECT_FALSE(CreateDirectoryW(u"\\TEMP", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // Missing parent folders are not created along the way.
    EXPECT_FALSE(CreateDirectoryW(u"\\No Folder\\Temp", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));

    HANDLE h = CreateFileW(u"\\temp\\f.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Closed here because this handle was not passed to keep(), so TearDown does not know it.
    CloseHandle(h);
    EXPECT_TRUE(host_exists("Temp/f.txt"));

    EXPECT_FALSE(RemoveDirectoryW(u"\\temp"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIR_NOT_EMPTY));
    // The file call on a folder and the folder call on a file both fail, with different errors.
    EXPECT_FALSE(DeleteFileW(u"\\temp"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(RemoveDirectoryW(u"\\temp\\f.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));

    // The folder has to be emptied before it can be removed.
    ASSERT_TRUE(DeleteFileW(u"\\TEMP\\F.TXT"));
    ASSERT_TRUE(RemoveDirectoryW(u"\\temp"));
    EXPECT_FALSE(host_exists("Temp"));
    EXPECT_EQ(GetFileAttributesW(u"\\Temp"), INVALID_FILE_ATTRIBUTES);
    // Here the last part of the path is missing, not a parent, so the error is
    // ERROR_FILE_NOT_FOUND and not ERROR_PATH_NOT_FOUND.
    EXPECT_FALSE(RemoveDirectoryW(u"\\Temp"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

} // namespace
