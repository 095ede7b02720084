// registry.reg in the image: loaded at boot from it or from the profile, written on RegFlushKey,
// refused untouched when it is damaged, and whole after the device process is killed.
#include <ce/errors.h>
#include <ce/registry.h>
#include <cehost/profile.h>
#include <cehost/registry.h>

#include "support/file_size_limit.h"
#include "support/test_device.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Tests the registry's load and save calls directly, without booting a device. Each test has its
// own image folder, while the registry in memory belongs to the process and is cleared before and
// after.
class RegistryPersist : public ::testing::Test {
  protected:
    cetest::TestImage image;
    // Initialised from image, so it must stay declared below it: members are built in the order of
    // declaration.
    std::string file = image.host(cehost::kRegistryFile);

    void SetUp() override { cehost::clear_registry(); }
    void TearDown() override { cehost::clear_registry(); }

    // An empty result may also mean that the file could not be opened.
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The temporary files of writes in the image's folder.
    std::vector<std::string> temporaries() const {
        std::vector<std::string> names;
        // Matches any name that starts with registry.reg's own name and ".tmp", so it finds both a
        // plain ".tmp" and the writers' ".tmp-" names with a suffix.
        for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path()))
            if (entry.path().filename().string().rfind(fs::path(file).filename().string() + ".tmp", 0) == 0)
                names.push_back(entry.path().filename().string());
        return names;
    }
    // The stream is a temporary object, so it is closed and the text written out by the time this
    // returns. An existing file is replaced.
    static void put(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Sets HKLM\Persist NAME to the dword N, flushing when asked.
    static LONG set_dword(const char16_t* name, DWORD n, bool flush) {
        HKEY key = nullptr;
        LONG e = RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Persist", 0, nullptr, 0, 0, nullptr, &key, nullptr);
        // Each step runs only if those before it succeeded, so the caller gets the first error, be
        // it from the create, the set or the flush.
        if (e == ERROR_SUCCESS) e = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&n), 4);
        if (e == ERROR_SUCCESS && flush) e = RegFlushKey(key);
        RegCloseKey(key);
        return e;
    }
    // Gives nullopt for a missing key as well as for a missing value, so a test can compare the
    // result with a number or with nullopt directly.
    static std::optional<DWORD> get_dword(const char16_t* name) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Persist", 0, 0, &key) != ERROR_SUCCESS) return std::nullopt;
        DWORD n = 0, size = 4;
        LONG e = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&n), &size);
        RegCloseKey(key);
        return e == ERROR_SUCCESS ? std::optional(n) : std::nullopt;
    }
    // A reset: the registry goes, then the device boots from the same image.
    static void reset() {
        // Drops memory without saving, so a value found afterwards can only have come from the
        // file or the profile. This differs from Device::reset, which saves first.
        cehost::clear_registry();
        std::string error;
        ASSERT_TRUE(cehost::load_registry(error)) << error;
    }
};

TEST_F(RegistryPersist, NewImageStartsFromTheProfileFactoryRegistry) {
    // The premise of the test: with no registry.reg in the image, the load has to fall back on the
    // profile.
    ASSERT_FALSE(fs::exists(file));
    std::string error, display;
    ASSERT_TRUE(cehost::load_registry(error)) << error;
    ASSERT_TRUE(cehost::registry_get("HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers", "Display", display, error))
        << error;
    // Values are printed in their REGEDIT4 form, so the quotes belong to the result.
    EXPECT_EQ(display, "\"DDI.DLL\"");
    EXPECT_FALSE(fs::exists(file)) << "loading writes nothing";
}

TEST_F(RegistryPersist, FlushedValueSurvivesAResetAndAFreshLoadAndUnflushedOnesDoNot) {
    std::string error;
    ASSERT_TRUE(cehost::load_registry(error)) << error;
    ASSERT_EQ(set_dword(u"Flushed", 42, true), ERROR_SUCCESS);
    std::string text = contents(file);
    EXPECT_EQ(text.rfind("REGEDIT4\n\n", 0), 0u);
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Persist]\n\"Flushed\"=dword:0000002a\n"), std::string::npos)
        << text;
    // A flush writes the whole registry, factory keys included, and not just the key whose handle
    // it was given.
    EXPECT_EQ(text, cehost::export_regedit());
    // Set after the flush, so the file on disk does not have it and the reset below must lose it.
    ASSERT_EQ(set_dword(u"Unflushed", 7, false), ERROR_SUCCESS);
    EXPECT_TRUE(temporaries().empty());

    reset();
    EXPECT_EQ(get_dword(u"Flushed"), 42u);
    EXPECT_EQ(get_dword(u"Unflushed"), std::nullopt);
    std::string display;
    EXPECT_TRUE(cehost::registry_get("HKLM\\System\\GDI\\Drivers", "Display", display, error))
        << "factory kept";

    // Another image loaded without booting, changed and saved, is read back the same way.
    cehost::clear_registry();
    ASSERT_TRUE(cehost::load_registry_from(image.root(), error)) << error;
    EXPECT_EQ(get_dword(u"Flushed"), 42u);
    // 0x2b is 43, one more than the 42 flushed before, so the last check tells the edited file
    // from the old one.
    ASSERT_TRUE(cehost::registry_set("HKLM\\Persist", "Flushed", "REG_DWORD", "0x2b", error)) << error;
    ASSERT_TRUE(cehost::save_registry_to(image.root(), error)) << error;
    reset();
    EXPECT_EQ(get_dword(u"Flushed"), 43u);
}

TEST_F(RegistryPersist, DamagedFileIsRefusedWithItsLineAndLeftByteForByte) {
    const std::string damaged = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Persist]\n\"Flushed\"=dword:zz\n";
    put(file, damaged);
    // Exists in memory only. A load that cleared the registry before it had parsed the file would
    // lose it.
    ASSERT_EQ(set_dword(u"Live", 1, false), ERROR_SUCCESS);
    // The time stamp catches a rewrite with identical bytes, which comparing the contents would
    // miss.
    auto stamp = fs::last_write_time(file);

    std::string error;
    EXPECT_FALSE(cehost::load_registry(error));
    EXPECT_EQ(error, file + ":4: bad dword \"zz\"");
    EXPECT_EQ(get_dword(u"Live"), 1u) << "the registry in memory is kept";
    EXPECT_EQ(contents(file), damaged);
    EXPECT_EQ(fs::last_write_time(file), stamp);
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(RegistryPersist, ProfileWhoseFactoryTextIsDamagedIsRefused) {
    cehost::Profile profile = cehost::current_profile();
    // The image has no registry.reg, so this text is what gets parsed. The bad root stands on its
    // third line, and the message names the profile's path instead of a file in the image.
    profile.registry = "REGEDIT4\n\n[HKEY_NOWHERE\\X]\n";
    cehost::set_current_profile(profile);
    std::string error;
    EXPECT_FALSE(cehost::load_registry(error));
    EXPECT_EQ(error, profile.path + " (registry):3: unknown root key \"HKEY_NOWHERE\"");
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(RegistryPersist, LeftoverTemporaryFileIsNeverTakenForTheRegistry) {
    put(file, "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Persist]\n\"Flushed\"=dword:00000005\n");
    put(file + ".tmp", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Persist]\n\"Flushed\"=dword:000"); // cut short
    std::string error;
    put(file + ".tmp-Ab12Cd", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Persist]\n"); // another killed writer's
    ASSERT_TRUE(cehost::load_registry(error)) << error;
    // 5 is the value in registry.reg itself; neither temporary file holds a complete "Flushed".
    EXPECT_EQ(get_dword(u"Flushed"), 5u);
    EXPECT_TRUE(temporaries().empty()) << "a boot clears what killed writers left";
    ASSERT_EQ(set_dword(u"Flushed", 6, true), ERROR_SUCCESS);
    EXPECT_TRUE(temporaries().empty());
    reset();
    EXPECT_EQ(get_dword(u"Flushed"), 6u);
}

// A file that cannot grow (a full disk, as far as a write can tell) fails the flush whole.
TEST_F(RegistryPersist, FailedWriteReportsTheFileAndKeepsTheOldOne) {
    ASSERT_EQ(set_dword(u"Flushed", 1, true), ERROR_SUCCESS);
    const std::string saved = contents(file);
    // Now memory says 2 and the file says 1, so the flush below has something to write and the old
    // file can be told from a new one.
    ASSERT_EQ(set_dword(u"Flushed", 2, false), ERROR_SUCCESS);
    std::string error;
    {
        cetest::FileSizeLimit limit;
        ASSERT_TRUE(limit.armed());
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Persist", 0, 0, &key), ERROR_SUCCESS);
        EXPECT_EQ(RegFlushKey(key), ERROR_CANTWRITE);
        RegCloseKey(key);
        // RegFlushKey can return only an error code. Saving again under the same limit gives the
        // message checked below.
        EXPECT_FALSE(cehost::save_registry(error));
    }
    // The message names a temporary file because the new text goes there first. registry.reg is
    // not touched until that is complete, which is why it still equals SAVED.
    EXPECT_EQ(error.rfind(file + ".tmp-", 0), 0u) << error;
    EXPECT_NE(error.find(": File too large"), std::string::npos) << error;
    EXPECT_EQ(contents(file), saved);
    EXPECT_TRUE(temporaries().empty());
}

// Each write has a temporary file of its own: a file planted under a writer's name, a link to
// somewhere outside the image above all, is never written through.
TEST_F(RegistryPersist, WritesNeverFollowAPlantedTemporaryName) {
    // Sits beside the image folder, not in it; the process id keeps test runs going on at the same
    // time apart.
    std::string outside = image.host("../outside-" + std::to_string(getpid()));
    put(outside, "keep");
    fs::create_symlink(outside, file + ".tmp");
    ASSERT_EQ(set_dword(u"Flushed", 3, true), ERROR_SUCCESS);
    // A writer that opened the fixed name ".tmp" would have followed the link and overwritten this
    // text.
    EXPECT_EQ(contents(outside), "keep");
    fs::remove(outside);
    fs::remove(file + ".tmp");
    fs::remove(file);
    // Now registry.reg is the link, and its target was removed above. It must be refused for being
    // a link, not taken for a missing file that lets the load start from the factory text.
    fs::create_symlink(outside, file);
    std::string error;
    EXPECT_FALSE(cehost::load_registry(error));
    EXPECT_EQ(error, file + ": is a symbolic link; the image's files must lie inside it");
    fs::remove(file);
}

// One call to registry_set with its type and data as text, and the form in which registry_get must
// print the result.
struct HostSet {
    const char* type;
    const char* data;
    const char* printed; // null: refused
};

// A dword may be decimal or 0x hex up to 0xFFFFFFFF; 4294967296 is one too many. The big-endian
// type stores 1 as 00,00,00,01. In REG_MULTI_SZ each newline ends a string, so "a\nb\n" becomes
// two strings and a final terminator, ten bytes in all. Binary data may have commas or none but
// needs whole bytes, so "1" is refused. A type may also be a plain number: 11 prints as hex(b).
const HostSet kHostSets[] = {
    {"REG_SZ", "C:\\x \"y\"", "\"C:\\\\x \\\"y\\\"\""},
    {"REG_EXPAND_SZ", "%x%", "hex(2):25,00,78,00,25,00,00,00"},
    {"REG_DWORD", "42", "dword:0000002a"},
    {"REG_DWORD", "0xFFFFFFFF", "dword:ffffffff"},
    {"REG_DWORD_BIG_ENDIAN", "1", "hex(5):00,00,00,01"},
    {"REG_MULTI_SZ", "a\nb\n", "hex(7):61,00,00,00,62,00,00,00,00,00"},
    {"REG_BINARY", "01,ff", "hex:01,ff"},
    {"REG_BINARY", "01ff", "hex:01,ff"},
    {"REG_BINARY", "", "hex:"},
    {"11", "0102", "hex(b):01,02"},
    {"REG_DWORD", "4294967296", nullptr},
    {"REG_DWORD", "-1", nullptr},
    {"REG_DWORD", "4x", nullptr},
    {"REG_BINARY", "1", nullptr},
    {"REG_BINARY", "zz", nullptr},
    {"REG_WORD", "1", nullptr},
};

TEST_F(RegistryPersist, HostCallsSetGetAndDeleteWithoutBooting) {
    std::string error, printed;
    // Every row writes the same value, so an accepted row also has to replace the type and data of
    // the one before it.
    for (const auto& c : kHostSets) {
        SCOPED_TRACE(std::string(c.type) + " " + c.data);
        bool set = cehost::registry_set("HKCU\\Host\\Deep", "v", c.type, c.data, error);
        ASSERT_EQ(set, c.printed != nullptr) << error;
        if (!set) continue;
        // Reads back through the long root name and with the case of key and value changed:
        // neither may matter.
        ASSERT_TRUE(cehost::registry_get("HKEY_CURRENT_USER\\host\\deep", "V", printed, error)) << error;
        EXPECT_EQ(printed, c.printed);
    }
    ASSERT_TRUE(cehost::registry_set("HKCU\\Host", "", "REG_SZ", "default", error)) << error;
    ASSERT_TRUE(cehost::registry_get("HKCU\\Host", "", printed, error));
    EXPECT_EQ(printed, "\"default\"");

    EXPECT_FALSE(cehost::registry_get("HKCU\\Host", "absent", printed, error));
    EXPECT_EQ(error, "HKCU\\Host: no value \"absent\"");
    EXPECT_FALSE(cehost::registry_get("HKEY_NOWHERE\\Host", "", printed, error));
    EXPECT_FALSE(cehost::registry_set("HKCU\\A\\\\B", "v", "REG_SZ", "x", error));
    EXPECT_EQ(error, "HKCU\\A\\\\B: bad key name");

    // With a name only that value goes, and a second try fails because it is no longer there. With
    // nullopt, as below, the key itself goes along with its subkeys, so Deep is then reported as
    // no such key.
    EXPECT_TRUE(cehost::registry_delete("HKCU\\Host\\Deep", std::string("v"), error)) << error;
    EXPECT_FALSE(cehost::registry_delete("HKCU\\Host\\Deep", std::string("v"), error));
    EXPECT_TRUE(cehost::registry_delete("HKCU\\Host", std::nullopt, error)) << error;
    EXPECT_FALSE(cehost::registry_get("HKCU\\Host\\Deep", "v", printed, error));
    EXPECT_EQ(error, "HKCU\\Host\\Deep: no such key");
    EXPECT_FALSE(cehost::registry_delete("HKCU\\Host", std::nullopt, error));
    EXPECT_FALSE(cehost::registry_delete("HKEY_CURRENT_USER", std::nullopt, error));
    EXPECT_EQ(error, "HKEY_CURRENT_USER: a predefined key cannot be deleted");
}

// The child only changes the registry, flushes and is killed; the parent reads what it left.
TEST_F(RegistryPersist, ProcessKilledRightAfterFlushLeavesAWholeFileWithTheValue) {
    put(file + ".tmp", "REGEDIT4\n\n[HKEY_LOC"); // as a write cut short by an earlier crash
    // The child starts with a copy of the registry in memory but shares the image folder on disk,
    // so the file is the only thing it can hand back.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves through _exit, never through an assertion, so the fixture's teardown
        // and the test report do not run a second time in it. Code 3 means that a step failed, 4
        // that it outlived the kill.
        if (set_dword(u"Flushed", 0xC0FFEE, true) != ERROR_SUCCESS) _exit(3);
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    // The ".tmp" planted at the start is still there, since a flush leaves other files alone and
    // only a load clears them. A second name here would be one the flush forgot.
    EXPECT_EQ(temporaries(), std::vector<std::string>{fs::path(file).filename().string() + ".tmp"})
        << "the flush left nothing of its own";
    std::string error;
    ASSERT_TRUE(cehost::load_registry(error)) << error;
    EXPECT_EQ(get_dword(u"Flushed"), 0xC0FFEEu);
}

// Killed at any moment while it flushes over and over, the child leaves the last whole file.
TEST_F(RegistryPersist, ProcessKilledDuringFlushesLeavesTheLastWholeFile) {
    // Kills at moments spread over about two flushes, so that some fall inside a write.
    for (int delay_us = 0; delay_us < 22000; delay_us += 1100) {
        SCOPED_TRACE("killed after " + std::to_string(delay_us) + " us");
        // Empties only memory. registry.reg stays from the turn before, so later turns overwrite
        // an existing file.
        cehost::clear_registry();
        // Carries one byte from child to parent once the first flush is done; without it an early
        // kill could come before there was any file to check.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            // Enough data that a write takes a while.
            std::vector<BYTE> bulk(256 * 1024, 0x5A);
            HKEY key = nullptr;
            if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Persist", 0, nullptr, 0, 0, nullptr, &key, nullptr))
                _exit(3);
            if (RegSetValueExW(key, u"Bulk", 0, REG_BINARY, bulk.data(), DWORD(bulk.size()))) _exit(3);
            // The limit makes the child end by itself should the parent fail before killing it.
            // Reaching it gives exit code 4, which the parent's check for SIGKILL turns into a
            // failure.
            for (DWORD round = 1; round <= 2000; ++round) {
                if (set_dword(u"Flushed", round, true) != ERROR_SUCCESS) _exit(3);
                if (round == 1 && write(ready[1], "!", 1) != 1) _exit(3);
            }
            _exit(4);
        }
        // The parent must drop its own write end: if the child died before sending, the read would
        // otherwise wait forever instead of returning 0.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        std::string error;
        ASSERT_TRUE(cehost::load_registry(error)) << error;
        auto round = get_dword(u"Flushed");
        ASSERT_TRUE(round);
        // Which round survived depends on timing, so any is accepted; what counts is that the file
        // loads and is complete.
        EXPECT_GE(*round, 1u);
        std::string bulk;
        ASSERT_TRUE(cehost::registry_get("HKLM\\Persist", "Bulk", bulk, error)) << error;
        // Every byte prints as two digits and a comma, without a comma after the last: 4 + 786432
        // - 1 = 786435 characters. A file cut short in the bulk data could not give this length.
        EXPECT_EQ(bulk.size(), std::string("hex:").size() + 256 * 1024 * 3 - 1);
    }
}

} // namespace
