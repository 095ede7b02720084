// Memory-mapped files: named shared memory, views, lifetime, the budget and file mappings.
#include "support/test_device.h"

#include <ce/kernel.h>
#include <cehost/heap.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

constexpr DWORD kReadWrite = SEC_COMMIT | PAGE_READWRITE;

// Handles given to keep() are closed in TearDown, even after a failed ASSERT. A test that closes a
// handle itself must either not register it or go through release().
class Mapping : public ::testing::Test {
  protected:
    void SetUp() override {
        cehost::fail_allocation(0);
        cehost::set_device_memory(0);
    }
    void TearDown() override {
        for (HANDLE h : handles_)
            CloseHandle(h);
        cehost::fail_allocation(0);
        cehost::set_device_memory(0);
    }
    // Null and INVALID_HANDLE_VALUE are the two failure results of the create and open calls, and
    // neither is stored. The handle is passed through so that calls can be wrapped, and tests read
    // GetLastError() right afterwards, so nothing here may change the last error.
    HANDLE keep(HANDLE h) {
        if (h && h != INVALID_HANDLE_VALUE) handles_.push_back(h);
        return h;
    }
    void release(HANDLE h) {
        // Forgotten before it is closed, or TearDown would close the same handle a second time.
        std::erase(handles_, h);
        EXPECT_TRUE(CloseHandle(h));
    }
    HANDLE shared(DWORD size, LPCWSTR name) {
        // INVALID_HANDLE_VALUE in place of a file asks for plain shared memory. The size goes in
        // the low half only, and a null name makes the mapping unnamed.
        return keep(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, kReadWrite, 0, size, name));
    }

    // Supplies the host path of a file that the device then sees in its root directory.
    cetest::TestImage image_;

  private:
    std::vector<HANDLE> handles_;
};

TEST_F(Mapping, TwoOpensOfOneNameSeeEachOthersWrites) {
    HANDLE creator = shared(4096, u"LXTestFrameBuffer");
    ASSERT_NE(creator, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    HANDLE opener = keep(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, u"LXTestFrameBuffer"));
    ASSERT_NE(opener, nullptr);
    // Creating an existing name still returns a usable handle. Only the last error tells it from a
    // new mapping, so it is read before any other call.
    HANDLE again = shared(4096, u"LXTestFrameBuffer");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));

    // Length 0 maps everything from the offset to the end, here all 4096 bytes, which makes
    // a[4095] valid.
    auto* a = static_cast<BYTE*>(MapViewOfFile(creator, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    auto* b = static_cast<BYTE*>(MapViewOfFile(opener, FILE_MAP_WRITE, 0, 0, 4096));
    auto* c = static_cast<BYTE*>(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 16));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(a, b) << "views of one named mapping share the device's one address";
    EXPECT_EQ(a, c);

    a[0] = 0x11;
    a[4095] = 0x22;
    EXPECT_EQ(b[0], 0x11);
    EXPECT_EQ(b[4095], 0x22);
    b[100] = 0x33;
    EXPECT_EQ(a[100], 0x33);
    EXPECT_EQ(c[0], 0x11);

    // The bytes are shared memory, not the creator's private pages: a forked host process that
    // writes through the view is seen here.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        a[200] = 0x5A;
        // _exit ends the child at once, without running the exit handlers or the rest of the tests
        // in a second process.
        _exit(0);
    }
    int status = 0;
    // Waiting for the child makes sure its write has happened before the byte is read.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(b[200], 0x5A);

    // The three addresses are equal, but each successful map needs an unmap of its own.
    for (void* view : {static_cast<void*>(a), static_cast<void*>(b), static_cast<void*>(c)})
        EXPECT_TRUE(UnmapViewOfFile(view));
}

TEST_F(Mapping, TheLastHandleOrViewToGoFreesTheNameAndTheMemory) {
    ULONGLONG before = cehost::device_memory_in_use();
    // Not made through shared(), because the test closes this handle itself and TearDown must not
    // close it again.
    HANDLE h = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, kReadWrite, 0, 8192, u"LXTestLifetime");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(cehost::device_memory_in_use(), before + 8192);
    auto* first = static_cast<BYTE*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    auto* second = static_cast<BYTE*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_EQ(first, second);
    first[0] = 7;
    ASSERT_TRUE(CloseHandle(h));

    HANDLE probe = OpenFileMappingW(FILE_MAP_READ, FALSE, u"LXTestLifetime");
    ASSERT_NE(probe, nullptr) << "a view keeps the mapping and its name";
    // The probe is itself a handle to the mapping, so it has to go before the views alone decide
    // the lifetime.
    CloseHandle(probe);
    // Both pointers hold the same address, so each call takes one off the count. The third call
    // finds no view there and fails.
    ASSERT_TRUE(UnmapViewOfFile(first));
    EXPECT_EQ(second[0], 7) << "views are counted: the second one still holds the memory";
    ASSERT_TRUE(UnmapViewOfFile(second));
    SetLastError(0);
    EXPECT_FALSE(UnmapViewOfFile(second));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_ADDRESS));

    SetLastError(0);
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, u"LXTestLifetime"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(cehost::device_memory_in_use(), before);

    HANDLE fresh = shared(4096, u"LXTestLifetime");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS)) << "the name is free for a new mapping";
}

TEST_F(Mapping, MappingsCountAgainstTheDeviceMemory) {
    ULONGLONG before = cehost::device_memory_in_use();
    cehost::set_device_memory(before + 1024 * 1024);
    SetLastError(0);
    EXPECT_EQ(shared(2 * 1024 * 1024, u"LXTestTooLarge"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    // A refused creation must not leave its name behind.
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, u"LXTestTooLarge"), nullptr);

    // 768 KB + 300 KB is 1068 KB, over the 1024 KB allowed. Once the mapping is released the same
    // heap request fits.
    HANDLE fits = shared(768 * 1024, nullptr);
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, 300 * 1024), nullptr) << "heap and mappings share one budget";
    release(fits);
    HLOCAL block = LocalAlloc(LMEM_FIXED, 300 * 1024);
    EXPECT_NE(block, nullptr);
    LocalFree(block);

    // A device of 64 MB cannot hold a frame buffer of 8192 x 4096 at 32 bits.
    cehost::set_device_memory(64ull * 1024 * 1024);
    // 8192 * 4096 * 4 bytes is 128 MB, twice the budget.
    EXPECT_EQ(shared(8192 * 4096 * 4, u"LXTestHuge"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    cehost::set_device_memory(0);
    // The size is split into two halves: high 1 and low 0 mean exactly 4 GB. A version that looked
    // only at the low half would see size 0 and report a different error.
    EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, kReadWrite, 1, 0, nullptr), nullptr)
        << "more than 4 GB never fits the device";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
}

TEST_F(Mapping, CreationIsACountedAllocationAndChecksItsArguments) {
    cehost::fail_allocation(1);
    SetLastError(0);
    EXPECT_EQ(shared(4096, u"LXTestInjected"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    // The injected failure is used up and left no mapping behind, so the same call now succeeds.
    EXPECT_NE(shared(4096, u"LXTestInjected"), nullptr);

    // With no file to take a length from, size 0 is an invalid argument.
    EXPECT_EQ(shared(0, u"LXTestEmpty"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, 0x1234, 0, 4096, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, u"LXTestNeverMade"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(Mapping, ViewsTakeAlignedOffsetsWithinTheMappingAndTheHandlesAccess) {
    HANDLE h = shared(128 * 1024, u"LXTestOffsets");
    ASSERT_NE(h, nullptr);
    auto* whole = static_cast<BYTE*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    auto* upper = static_cast<BYTE*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 64 * 1024, 64 * 1024));
    ASSERT_NE(whole, nullptr);
    // A view at an offset is the base address plus that offset, not a separate placement, so
    // writes through one show in the other.
    ASSERT_EQ(upper, whole + 64 * 1024);
    upper[1] = 9;
    EXPECT_EQ(whole[64 * 1024 + 1], 9);

    SetLastError(0);
    // Offsets must be multiples of 64 KB. 4096 lies inside the mapping, so only its alignment can
    // be refused.
    EXPECT_EQ(MapViewOfFile(h, FILE_MAP_READ, 0, 4096, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MAPPED_ALIGNMENT));
    // 64 KB + 64 KB + 1 ends one byte past the 128 KB mapping. This is reported as denied access,
    // not as a bad parameter.
    EXPECT_EQ(MapViewOfFile(h, FILE_MAP_READ, 0, 64 * 1024, 64 * 1024 + 1), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

    HANDLE reader = keep(OpenFileMappingW(FILE_MAP_READ, FALSE, u"LXTestOffsets"));
    ASSERT_NE(reader, nullptr);
    // The mapping itself is read-write. The limit comes from the access this handle was opened
    // with.
    EXPECT_EQ(MapViewOfFile(reader, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(MapViewOfFile(INVALID_HANDLE_VALUE, FILE_MAP_READ, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));

    EXPECT_TRUE(UnmapViewOfFile(upper));
    EXPECT_TRUE(UnmapViewOfFile(whole));
}

TEST_F(Mapping, AFileMappingSeesTheFilesBytesAndWritesThemBack) {
    { std::ofstream(image_.host("map.bin"), std::ios::binary) << "0123456789"; }
    // The file was written as map.bin, so opening it in capitals also checks that names ignore
    // case.
    HANDLE file =
        keep(CreateFileW(u"\\MAP.BIN", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // For a file, size 0 means the file's current length, 10 bytes here.
    HANDLE mapping = keep(CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, 0, nullptr));
    ASSERT_NE(mapping, nullptr);
    auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    // The length is given because the mapped bytes carry no terminator of their own.
    EXPECT_EQ(std::string(view, 10), "0123456789");

    view[0] = 'X';
    EXPECT_TRUE(FlushViewOfFile(view, 0));
    EXPECT_TRUE(UnmapViewOfFile(view));
    char first = 0;
    DWORD got = 0;
    // Reading back through the file handle, from the start, shows that the write reached the file
    // and not just the view.
    ASSERT_EQ(SetFilePointer(file, 0, nullptr, FILE_BEGIN), 0u);
    ASSERT_TRUE(ReadFile(file, &first, 1, &got, nullptr));
    EXPECT_EQ(first, 'X');

    HANDLE reader = keep(CreateFileW(u"\\map.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    SetLastError(0);
    // A read-write mapping needs write access on the file handle, and GENERIC_READ does not give
    // it.
    EXPECT_EQ(CreateFileMappingW(reader, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

    HANDLE empty = keep(CreateFileW(u"\\empty.bin", GENERIC_READ, 0, nullptr, CREATE_NEW, 0, nullptr));
    ASSERT_NE(empty, INVALID_HANDLE_VALUE);
    // The new file has length 0, so there is nothing to map. The error differs from the one for
    // size 0 without a file.
    EXPECT_EQ(CreateFileMappingW(empty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_INVALID));
}

} // namespace
