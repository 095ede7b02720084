// The device reset: the registry flushed, the system's reset request reached unless the maker's
// devices ignore it, and the safe reset that falls back to the device's own drivers.
#include "config/activation.h"
#include "config/reset.h"
#include "config/store.h"

#include "registry_fixture.h"
#include "whole_device.h"

#include <cehost/answers.h>
#include <cehost/device.h>
#include <cehost/profile.h>
#include <cehost/system.h>
#include <ce/message_box.h>
#include <ce/resources.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using configtest::RegistryTest;

constexpr LPCWSTR kDrivers = u"System\\GDI\\Drivers";

// No device is booted here; there is just a registry naming the device's own display driver.
// LXResetDevice therefore comes back to the test and its result can be checked, while ResetDevice
// below covers a program on a booted device.
class Reset : public RegistryTest {
  protected:
    void SetUp() override {
        RegistryTest::SetUp();
        load("[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"DDI.DLL\"\n");
    }
    static void set_system(const std::string& oem, std::vector<std::string> absent) {
        cehost::Profile profile = cehost::current_profile();
        profile.system.oem_info = oem;
        // Both fields are replaced on each call, so a row does not inherit the absent functions of
        // the row before.
        profile.system.absent_functions = std::move(absent);
        cehost::set_current_profile(profile);
    }
    // One box, without owner, style 0, with the library's texts.
    static void expect_reset_message() {
        auto boxes = cehost::message_boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].owner, nullptr);
        EXPECT_EQ(boxes[0].style, 0u);
        HMODULE strings = LoadLibraryW(u"HLXString.dll");
        ASSERT_NE(strings, nullptr);
        WCHAR text[512] = {}, caption[128] = {};
        LoadStringW(strings, 24868, text, 512);
        LoadStringW(strings, 24584, caption, 128);
        FreeLibrary(strings);
        EXPECT_EQ(boxes[0].text, std::u16string(text));
        EXPECT_EQ(boxes[0].caption, std::u16string(caption));
        // If the strings could not be loaded, both sides might be empty and still compare equal.
        EXPECT_FALSE(boxes[0].text.empty());
    }
    // Gives the registry as written to the image's file, or an empty text when there is no such
    // file, so a change that was not flushed is not found in it.
    std::string flushed_registry() const {
        std::ifstream file(image.host("registry.reg"));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

// Taking away the system's functions one after the other still ends in a request, since the
// kernel's own way remains. The maker's name has to match as a whole but in any case of letters:
// the longer text that begins with it resets normally.
TEST_F(Reset, ReachesTheSystemsResetRequestUnlessTheMakerIgnoresIt) {
    struct Case {
        const char* oem;
        std::vector<std::string> absent;
        bool requested;
    } cases[] = {
        {"Reference Pocket PC QVGA", {}, true},
        {"Reference Pocket PC QVGA", {"ExitWindowsEx"}, true},
        {"Reference Pocket PC QVGA", {"ExitWindowsEx", "SetSystemPowerState"}, true}, // the kernel's own
        {"NEC", {}, false},
        {"nec", {}, false},
        {"NEC MobilePro", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oem + std::string(" without ") + std::to_string(c.absent.size()));
        set_system(c.oem, c.absent);
        cehost::clear_reset_request();
        std::filesystem::remove(image.host("registry.reg"));
        // Runs from 1 to 6, so a file flushed by an earlier row cannot pass for this one. The
        // search below puts seven zeros before it, which gives the eight digits of a dword only
        // while the number has a single digit.
        DWORD marker = static_cast<DWORD>(&c - cases) + 1;
        HKEY key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, u"Marker", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&marker), sizeof marker);
        RegCloseKey(key);

        // The message that asks for a reset by hand is seen only where no reset is under way.
        cehost::clear_message_boxes();
        // 0 means that a reset is under way; otherwise the result is the answer to the box.
        EXPECT_EQ(LXResetDevice(), c.requested ? 0 : IDOK);
        if (!c.requested) expect_reset_message();
        EXPECT_EQ(cehost::reset_requested(), c.requested);
        EXPECT_NE(flushed_registry().find("\"Marker\"=dword:0000000" + std::to_string(marker)),
                  std::string::npos)
            << "the registry is flushed before the reset";
    }
}

TEST_F(Reset, SafeResetKeepsTheInterposersOnlyWithAReadableConfiguration) {
    // Puts the virtual-screen driver into Display and the device's own into OldDriverName. Without
    // a saved record the safe reset has to undo exactly this.
    LXActivateDrivers(FALSE);
    EXPECT_EQ(LXSafeResetDevice(), 0) << "the device resets; no box";
    EXPECT_TRUE(cehost::reset_requested());
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kDrivers, u"Display"), u"DDI.DLL")
        << "no current configuration: the device starts with its own drivers";
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kDrivers, u"OldDriverName"), u"<missing>");

    cehost::clear_reset_request();
    LXConfiguration record{};
    record.Size = sizeof record;
    ASSERT_TRUE(LXSaveConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_CURRENT), &record));
    // The first safe reset took the drivers out, so they are registered anew; with the saved
    // record they stay.
    LXActivateDrivers(FALSE);
    EXPECT_EQ(LXSafeResetDevice(), 0) << "the device resets; no box";
    EXPECT_TRUE(cehost::reset_requested());
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kDrivers, u"Display"), u"HLXDDI.dll");
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kDrivers, u"OldDriverName"), u"DDI.DLL");
}

// A program of a booted device asks for the reset: where the device resets, it never runs past
// the call and the device boots again; where it cannot, the message follows and nothing resets.
class ResetDevice : public lxtest::WholeDevice {
  protected:
    // The initial values are what remains when the thread ends inside the call.
    struct Program {
        bool returned = false;
        int answer = -1;
    };
    static DWORD WINAPI reset_from_program(LPVOID parameter) {
        auto& program = *static_cast<Program*>(parameter);
        program.answer = LXResetDevice();
        program.returned = true;
        return 0;
    }
    Program run_program() {
        Program program;
        cehost::clear_message_boxes();
        HANDLE thread = CreateThread(nullptr, 0, reset_from_program, &program, 0, nullptr);
        EXPECT_NE(thread, nullptr);
        // The thread writes into a local of this function, so it has to have ended before the
        // function returns. A thread taken down by the reset ends the wait as well.
        EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
        CloseHandle(thread);
        return program;
    }
};

TEST_F(ResetDevice, AResettableDeviceGoesDownWithoutAMessage) {
    ASSERT_TRUE(boot()) << error_;
    int boots = device_.boot_count();
    Program program = run_program();
    EXPECT_FALSE(program.returned);
    EXPECT_TRUE(cehost::message_boxes().empty());
    EXPECT_TRUE(cehost::reset_requested());
    // The request is pending until this call, which carries it out: exactly one more boot.
    ASSERT_TRUE(device_.poll_reset(error_)) << error_;
    EXPECT_EQ(device_.boot_count(), boots + 1);
    EXPECT_EQ(device_.state(), cehost::DeviceState::Running);
}

TEST_F(ResetDevice, ADeviceThatCannotResetShowsTheMessage) {
    profile_.system.oem_info = "NEC";
    ASSERT_TRUE(boot()) << error_;
    int boots = device_.boot_count();
    Program program = run_program();
    EXPECT_TRUE(program.returned);
    EXPECT_EQ(program.answer, IDOK);
    ASSERT_EQ(cehost::message_boxes().size(), 1u);
    EXPECT_EQ(cehost::message_boxes()[0].style, 0u);
    EXPECT_FALSE(cehost::reset_requested());
    // With nothing requested the poll succeeds without booting, so the count stays.
    ASSERT_TRUE(device_.poll_reset(error_)) << error_;
    EXPECT_EQ(device_.boot_count(), boots);
}

} // namespace
