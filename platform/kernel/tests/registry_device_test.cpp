// The registry of a whole device: what it keeps across a reset, a shutdown and a fresh boot.
#include "support/file_size_limit.h"
#include "support/test_device.h"

#include <ce/kernel.h>
#include <cehost/device.h>
#include <cehost/subsystems.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Runs the registry through a full device. The device is one object shared by the process, while
// each test gets a fresh fixture and with it its own image, so a boot sees only what the same test
// left on disk.
class DeviceRegistry : public testing::Test {
  protected:
    // The subsystems are installed before any test boots. Should the profile not be found, the
    // assertion ends SetUp and the test body does not run.
    void SetUp() override {
        cehost::install_device_subsystems();
        std::string error;
        auto found = cehost::find_profile("ppc-421-qvga", error);
        ASSERT_TRUE(found) << error;
        profile_ = *found;
        device_.set_clock(cehost::ClockMode::Manual);
    }
    // Also runs after tests that leave the device off, such as a refused boot, so shutting down a
    // stopped device has to be harmless.
    void TearDown() override { device_.shutdown(); }

    // Each call uses the same image folder, so a second boot in a test finds the registry.reg of
    // the first.
    bool boot() { return device_.boot(profile_, image_.root(), error_); }
    // Writes a dword under HKCU\Software\Test, making the key when needed. Without FLUSH the
    // change is left for a later reset or shutdown to write. A failed assertion leaves only this
    // helper; the test goes on.
    static void set(LPCWSTR name, DWORD value, bool flush) {
        HKEY key;
        DWORD disposition;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Test", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, &disposition),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), sizeof value),
                  ERROR_SUCCESS);
        if (flush) {
            ASSERT_EQ(RegFlushKey(key), ERROR_SUCCESS);
        }
        RegCloseKey(key);
    }
    // False means that either the key or the value is missing, so callers check the result before
    // they look at VALUE.
    static bool get(LPCWSTR name, DWORD& value) {
        HKEY key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Test", 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        // Room in the buffer on the way in, bytes stored on the way out.
        DWORD size = sizeof value;
        LONG result = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }
    // The registry.reg temporaries left in the image.
    int temporaries() const {
        int count = 0;
        // Looks at the image's top folder only. rfind with position 0 matches just at the start of
        // the name, and each match adds one.
        for (const auto& entry : std::filesystem::directory_iterator(image_.root()))
            count += entry.path().filename().string().rfind("registry.reg.tmp", 0) == 0;
        return count;
    }
    // Read in binary so that comparisons are byte for byte. A file that cannot be opened gives an
    // empty string.
    std::string file() const {
        std::ifstream in(image_.host("registry.reg"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    cetest::TestImage image_;
    cehost::Device& device_ = cehost::device();
    cehost::Profile profile_;
    std::string error_;
};

TEST_F(DeviceRegistry, KeepsValuesAcrossResetShutdownAndAFreshBoot) {
    ASSERT_TRUE(boot()) << error_;
    DWORD display_size = 0;
    HKEY drivers;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\GDI\\Drivers", 0, KEY_READ, &drivers),
              ERROR_SUCCESS)
        << "a new image starts from the profile's factory registry";
    // With no buffer the query only asks for the size; success is enough to show that the value
    // exists.
    EXPECT_EQ(RegQueryValueExW(drivers, u"Display", nullptr, nullptr, nullptr, &display_size), ERROR_SUCCESS);
    RegCloseKey(drivers);

    set(u"Flushed", 7, true);
    set(u"Unflushed", 8, false);
    // "Unflushed" was never flushed by the test, so it can be there afterwards only if the reset
    // saved the registry itself.
    ASSERT_TRUE(device_.reset(error_)) << error_;
    DWORD value = 0;
    EXPECT_TRUE(get(u"Flushed", value) && value == 7);
    EXPECT_TRUE(get(u"Unflushed", value) && value == 8) << "a reset writes the registry first";

    device_.shutdown();
    ASSERT_TRUE(boot()) << error_;
    EXPECT_TRUE(get(u"Flushed", value) && value == 7);
}

TEST_F(DeviceRegistry, RefusesToBootOnACorruptRegistryAndLeavesItAsItWas) {
    ASSERT_TRUE(boot()) << error_;
    device_.shutdown();
    {
        // Appends, so that what the first run left stays in front of the bad line. The braces
        // close the stream, which puts the line on disk before file() and boot() read it.
        std::ofstream out(image_.host("registry.reg"), std::ios::app | std::ios::binary);
        out << "this is not a registry line\n";
    }
    std::string before = file();
    EXPECT_FALSE(boot());
    // The colon after the file name shows that the message goes on to point into the file.
    EXPECT_NE(error_.find("registry.reg:"), std::string::npos) << error_;
    EXPECT_EQ(device_.state(), cehost::DeviceState::Off);
    EXPECT_EQ(file(), before);
}

// A reset or shutdown whose registry cannot be written (a full disk, as far as a write can tell)
// fails saying so and leaves the device off: booting again would run from the old registry as if
// the changes had been kept. registry.reg stays whole as it was.
TEST_F(DeviceRegistry, AStopThatCannotWriteTheRegistryFailsAndKeepsTheOldFile) {
    // RUN is a plain function pointer, which the lambdas fit because they capture nothing. The
    // shutdown used here is the overload that reports an error, unlike the one in TearDown.
    struct Case {
        const char* stop;
        bool (*run)(cehost::Device&, std::string&);
        const char* said; // how the error begins
    };
    const Case cases[] = {
        {"reset", [](cehost::Device& d, std::string& e) { return d.reset(e); },
         "soft reset: registry: not saved ("},
        {"shutdown", [](cehost::Device& d, std::string& e) { return d.shutdown(e); },
         "shutdown: registry: not saved ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop);
        ASSERT_TRUE(boot()) << error_;
        set(u"Flushed", 7, true);
        // Taken between the two sets, so it holds "Flushed" and not "Unflushed". The failed stop
        // must leave exactly these bytes.
        const std::string before = file();
        set(u"Unflushed", 8, false);
        bool stopped;
        {
            // Lives only around the stop itself; the flush above and the next turn's boot need to
            // write and read freely.
            cetest::FileSizeLimit limit;
            ASSERT_TRUE(limit.armed());
            stopped = c.run(device_, error_);
        }
        EXPECT_FALSE(stopped);
        // rfind at position 0 tests that the message begins with the expected words.
        EXPECT_EQ(error_.rfind(c.said, 0), 0u) << error_;
        EXPECT_NE(error_.find("File too large); the image keeps its registry as it was"), std::string::npos)
            << error_;
        EXPECT_EQ(device_.state(), cehost::DeviceState::Off);
        EXPECT_EQ(file(), before);
        EXPECT_EQ(temporaries(), 0);
    }
    // The next boot runs from what the image kept.
    ASSERT_TRUE(boot()) << error_;
    DWORD value = 0;
    EXPECT_TRUE(get(u"Flushed", value) && value == 7);
    // Set in both turns but lost with each failed stop, so the old file really was the source of
    // this boot.
    EXPECT_FALSE(get(u"Unflushed", value));
}

} // namespace
