// Symbolic links inside a device image: no file call and no module load goes through one, to a
// place outside the image or inside it (a real device has no links), and the device log names
// each link once.
#include "support/narrow.h"
#include "support/test_device.h"

#include <ce/errors.h>
#include <ce/kernel.h>
#include <cehost/device.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using cetest::narrow;

void put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every entry below ROOT, links not followed: its kind and, for files, the bytes.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> seen;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::string name = it->path().lexically_relative(root).string();
        if (it->is_symlink()) {
            seen[name] = "link to " + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            seen[name] = "folder";
        } else if (it->file_size() > 4096) {
            seen[name] = std::to_string(it->file_size()) + " bytes"; // a module: its size stands for it
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            seen[name] = bytes.str();
        }
    }
    return seen;
}

class ImageLinks : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/ce-outside-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        outside_ = pattern;
        fs::path image = image_.root();
        put(outside_ / "secret.txt", "outside");
        fs::create_directory(outside_ / "dir");
        put(outside_ / "dir" / "inner.txt", "inner");
        fs::copy_file(image / "Windows" / "TestCounter.dll", outside_ / "Module.dll");
        put(image / "Windows" / "real.txt", "real");
        put(image / "Windows" / "spare.txt", "spare");
        fs::create_symlink(outside_ / "secret.txt", image / "Windows" / "FileOut.txt");
        fs::create_symlink(outside_ / "dir", image / "Out.dir"); // a dot: LoadLibrary adds no ".dll"
        fs::create_symlink(image / "Windows" / "real.txt", image / "Windows" / "Inside.txt");
        fs::create_symlink("Windows", image / "InDir");
        fs::create_symlink(outside_ / "Module.dll", image / "Windows" / "Linked.dll");
        cehost::device().set_log([this](const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override {
        cehost::device().set_log({});
        fs::remove_all(outside_);
    }
    // How many log lines name HOST as a link.
    long told(const std::string& host) const {
        return std::count(log_.begin(), log_.end(),
                          "symbolic link in the image: " + host + " (the device does not follow it)");
    }

    cetest::TestImage image_;
    fs::path outside_;
    std::vector<std::string> log_;
};

// A call on a device path; true when it succeeded.
struct Call {
    const char* name;
    std::function<bool(const std::u16string&)> run;
};

bool opened(HANDLE h) {
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

const Call kCalls[] = {
    {"CreateFile read",
     [](const std::u16string& p) {
         return opened(CreateFileW(p.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
     }},
    {"CreateFile write",
     [](const std::u16string& p) {
         return opened(CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
     }},
    {"GetFileAttributes",
     [](const std::u16string& p) { return GetFileAttributesW(p.c_str()) != INVALID_FILE_ATTRIBUTES; }},
    {"SetFileAttributes",
     [](const std::u16string& p) { return SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_READONLY) != FALSE; }},
    {"FindFirstFile",
     [](const std::u16string& p) {
         WIN32_FIND_DATAW data;
         HANDLE h = FindFirstFileW(p.c_str(), &data);
         if (h == INVALID_HANDLE_VALUE) return false;
         FindClose(h);
         return true;
     }},
    {"CopyFile from",
     [](const std::u16string& p) { return CopyFileW(p.c_str(), u"\\copy.txt", FALSE) != FALSE; }},
    {"CopyFile onto",
     [](const std::u16string& p) { return CopyFileW(u"\\Windows\\spare.txt", p.c_str(), FALSE) != FALSE; }},
    {"MoveFile from", [](const std::u16string& p) { return MoveFileW(p.c_str(), u"\\moved.txt") != FALSE; }},
    {"MoveFile onto",
     [](const std::u16string& p) { return MoveFileW(u"\\Windows\\spare.txt", p.c_str()) != FALSE; }},
    {"DeleteFile", [](const std::u16string& p) { return DeleteFileW(p.c_str()) != FALSE; }},
    {"CreateDirectory",
     [](const std::u16string& p) { return CreateDirectoryW(p.c_str(), nullptr) != FALSE; }},
    {"RemoveDirectory", [](const std::u16string& p) { return RemoveDirectoryW(p.c_str()) != FALSE; }},
    {"LoadLibrary",
     [](const std::u16string& p) {
         HMODULE m = LoadLibraryW(p.c_str());
         if (m) FreeLibrary(m);
         return m != nullptr;
     }},
};

struct BadPath {
    const char16_t* path;
    const char* link; // the link it goes through, below the image; null for a name the device refuses
};

const BadPath kBadPaths[] = {
    {u"\\Windows\\FileOut.txt", "Windows/FileOut.txt"}, // a link to a file outside
    {u"\\Out.dir", "Out.dir"},                          // a link to a folder outside
    {u"\\out.DIR\\inner.txt", "Out.dir"},               // a file in it
    {u"\\Out.dir\\fresh.txt", "Out.dir"},               // a new name in it
    {u"\\Windows\\inside.TXT", "Windows/Inside.txt"},   // a link inside, to a file inside
    {u"\\InDir\\real.txt", "InDir"},                    // a link inside, to a folder inside
    {u"\\Windows\\Linked.dll", "Windows/Linked.dll"},   // a module outside
    {u"\\Windows\\..\\..\\secret.txt", nullptr},
    {u"\\Out.dir\\..\\secret.txt", nullptr},
};

TEST_F(ImageLinks, NoCallGoesThroughALinkOrAboveTheImage) {
    const auto image_before = snapshot(image_.root());
    const auto outside_before = snapshot(outside_);
    for (const BadPath& bad : kBadPaths) {
        for (const Call& call : kCalls) {
            SCOPED_TRACE(std::string(call.name) + " " + narrow(bad.path));
            SetLastError(0);
            EXPECT_FALSE(call.run(bad.path));
            DWORD error = GetLastError();
            if (bad.link)
                EXPECT_EQ(error, DWORD(ERROR_ACCESS_DENIED));
            else
                EXPECT_NE(error, DWORD(0));
            EXPECT_EQ(snapshot(outside_), outside_before);
            EXPECT_EQ(snapshot(image_.root()), image_before);
        }
    }
    for (const char* link :
         {"Windows/FileOut.txt", "Out.dir", "Windows/Inside.txt", "InDir", "Windows/Linked.dll"})
        EXPECT_EQ(told(image_.host(link)), 1) << link;
}

// A module by its bare name, and one whose own link to another device module goes through a
// link, are refused before the host's loader opens either; a listing through a link is refused, and listings
// leave links out.
TEST_F(ImageLinks, ModulesLinkingThroughALinkAndListingsAreRefused) {
    fs::path image = image_.root();
    fs::remove(image / "Windows" / "TestCounter.dll");
    fs::create_symlink(outside_ / "Module.dll", image / "Windows" / "TestCounter.dll");
    for (const char16_t* name : {u"TestCounted.dll", u"Linked.dll"}) {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(name), nullptr) << narrow(name);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED)) << narrow(name);
    }
    EXPECT_EQ(GetModuleHandleW(u"TestCounter.dll"), nullptr);

    WIN32_FIND_DATAW data;
    EXPECT_EQ(FindFirstFileW(u"\\Out.dir\\*", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    std::vector<std::u16string> listed;
    HANDLE find = FindFirstFileW(u"\\Windows\\*.txt", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do
        listed.push_back(data.cFileName);
    while (FindNextFileW(find, &data));
    FindClose(find);
    EXPECT_EQ(listed, (std::vector<std::u16string>{u"real.txt", u"spare.txt"}));
    EXPECT_EQ(told(image_.host("Windows/Inside.txt")), 1);
    EXPECT_EQ(told(image_.host("Windows/TestCounter.dll")), 1);
    EXPECT_EQ(told(image_.host("Out.dir")), 1);
}

} // namespace
