// HLXSetup.dll's four entries on a throw-away image, loaded from \Temp as the installer loads it:
// stopping the running product, the clean-up of earlier releases and settings, what an
// installation leaves, and removal.
#include "registry_fixture.h"

#include "config/options.h"

#include <ce/files.h>
#include <ce/kernel.h>
#include <ce/message_box.h>
#include <ce/modules.h>
#include <ce/registry.h>
#include <ce/setup.h>
#include <cehost/answers.h>
#include <cehost/profile.h>
#include <cehost/registry.h>
#include <cehost/system.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The installer's window, as the boxes record their owner.
const HWND kInstaller = reinterpret_cast<HWND>(0x5E7);

// The quotation marks around the last name are part of the key's name.
constexpr LPCWSTR kTodayItem = u"SOFTWARE\\Microsoft\\Today\\Items\\\"Lumaxis\"";
constexpr LPCWSTR kDisplay = u"ControlPanel\\Display";

// The product's virtual-screen driver named for GWES, the device's own kept aside.
const std::string kDriverRunning = "[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n"
                                   "\"Display\"=\"HLXVideo.dll\"\n\"OldDriverName\"=\"DDI.DLL\"\n\n";
// The "DLL" value matters: the library takes the item as present when it can read that value.
const std::string kTodayItemKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\\"Lumaxis\"]\n"
                                  "\"DLL\"=\"HLXToday.dll\"\n\n";

// Cuts each UTF-16 unit down to one char, which is right for ASCII text alone.
std::string narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// Gives each test a fresh device image and calls the library's four entries through pointers
// looked up by name, as an installer would. The library stays loaded between an Init and its Exit
// call, so its "cancelled" flags carry over from one to the other; start() unloads it and thereby
// resets them.
class SetupLibrary : public configtest::RegistryTest {
  protected:
    // The fixture's own image gives way to the one each test starts.
    void SetUp() override {
        RegistryTest::SetUp();
        start("ppc-421-qvga");
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
        // An answer that a test queued but never used must not reach the next test's boxes.
        cehost::clear_message_box_answers();
        RegistryTest::TearDown();
    }

    // A fresh image of PROFILE with the library copied to \Temp and loaded from there.
    void start(const std::string& profile, const std::vector<std::string>& absent_folders = {}) {
        // Unloading comes first, because the file was loaded from the image that is about to go.
        // It also resets the library's flags between the cases of one test.
        if (module_) FreeLibrary(module_);
        module_ = nullptr;
        // The old image is destroyed before the new one is built. With the assignment below alone,
        // the new one would be constructed while the old one still existed.
        image_.reset();
        image_ = std::make_unique<cetest::TestImage>(profile);
        if (!absent_folders.empty()) {
            // The profile is changed as a copy and set back whole, before the library is loaded
            // and asks for any folder.
            cehost::Profile changed = cehost::current_profile();
            changed.system.absent_folders = absent_folders;
            cehost::set_current_profile(changed);
        }
        fs::create_directories(host("Temp"));
        fs::copy_file(fs::path(HLXSETUP_DIR) / "HLXSetup.dll", host("Temp/HLXSetup.dll"));
        module_ = LoadLibraryW(u"\\Temp\\HLXSetup.dll");
        ASSERT_NE(module_, nullptr);
        install_init_ = entry<SetupInstallInit>(SETUP_INSTALL_INIT);
        install_exit_ = entry<SetupInstallExit>(SETUP_INSTALL_EXIT);
        uninstall_init_ = entry<SetupUninstallInit>(SETUP_UNINSTALL_INIT);
        uninstall_exit_ = entry<SetupUninstallExit>(SETUP_UNINSTALL_EXIT);
        ASSERT_TRUE(install_init_ && install_exit_ && uninstall_init_ && uninstall_exit_);
    }
    // Entry is a function type, such as SetupInstallInit, and the result is a pointer to it, null
    // when the library exports no such name.
    template <class Entry> Entry* entry(LPCWSTR name) {
        return reinterpret_cast<Entry*>(GetProcAddressW(module_, name));
    }

    // The entry uses the window and the first-call flag; the other two arguments are ignored by it
    // and merely fill their places.
    int install_init(BOOL first = TRUE) {
        return install_init_(kInstaller, first, FALSE, u"\\Program Files");
    }
    int install_exit() { return install_exit_(kInstaller, u"\\Program Files", 0, 0, 0, 0, 0); }
    int uninstall_init() { return uninstall_init_(kInstaller, u"\\Program Files"); }
    int uninstall_exit() { return uninstall_exit_(kInstaller); }

    static bool value_exists(HKEY root, LPCWSTR path, LPCWSTR name) {
        return stored(root, path, name).has_value();
    }
    // 0xDEADBEEF stands for a value that is missing, of another type or of another size, so a
    // comparison with 0 or 1 fails for those as well.
    static DWORD dword(HKEY root, LPCWSTR path, LPCWSTR name) {
        auto value = stored(root, path, name);
        DWORD data = 0xDEADBEEF;
        if (value && value->type == REG_DWORD && value->data.size() == sizeof data)
            std::memcpy(&data, value->data.data(), sizeof data);
        return data;
    }

    // RELATIVE is a path below the image root, with "/" between its names.
    std::string host(const std::string& relative) const { return image_->host(relative); }
    // Makes the parent folders first, since opening a file for writing does not create them.
    void put(const std::string& relative, const std::string& content = "x") const {
        fs::create_directories(fs::path(host(relative)).parent_path());
        std::ofstream(host(relative), std::ios::binary) << content;
    }
    bool exists(const std::string& relative) const { return fs::exists(host(relative)); }
    // A missing file reads as an empty string, so a comparison with the expected text simply
    // fails.
    std::string content(const std::string& relative) const {
        std::ifstream in(host(relative), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // In the order shown, so a test can check the sequence of boxes as well as their number.
    static std::vector<std::string> captions() {
        std::vector<std::string> shown;
        for (const auto& box : cehost::message_boxes())
            shown.push_back(narrow(box.caption));
        return shown;
    }

    std::unique_ptr<cetest::TestImage> image_;
    HMODULE module_ = nullptr;
    SetupInstallInit* install_init_ = nullptr;
    SetupInstallExit* install_exit_ = nullptr;
    SetupUninstallInit* uninstall_init_ = nullptr;
    SetupUninstallExit* uninstall_exit_ = nullptr;
};

// What captions() gives when the reset question was the only box.
const std::vector<std::string> kWarning = {"Warning"};

// With the product's driver named in the registry, LXStopProduct always asks for a reset and
// returns false. The cases differ in whether the device really resets and in whether the second
// box follows.
TEST_F(SetupLibrary, ARunningScreenIsStoppedByAResetWhateverTheAnswer) {
    // The maker's name the device reports, the button pressed in the warning, whether a reset is
    // then requested, and the captions expected.
    struct Case {
        const char* oem;
        int answer;
        bool reset;
        std::vector<std::string> boxes;
    } cases[] = {
        {"Reference Pocket PC QVGA", IDOK, true, kWarning},
        {"Reference Pocket PC QVGA", IDCANCEL, false, kWarning},
        // A device whose maker ignores software resets comes back and asks for the button.
        {"NEC", IDOK, false, {"Warning", "Manual Reset Required"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.oem) + (c.answer == IDOK ? " OK" : " Cancel"));
        // Loads the library anew, so the cancelled flag set by the previous case is gone.
        start("ppc-421-qvga");
        cehost::Profile profile = cehost::current_profile();
        profile.system.oem_info = c.oem;
        cehost::set_current_profile(profile);
        // "CreateSamples" starts at 0 as a marker. The clean-up would delete it with its key and a
        // completed installation would set it to 1, so a 0 at the end shows that neither happened.
        load(kDriverRunning +
             "[HKEY_CURRENT_USER\\ControlPanel\\Display]\n\"CreateSamples\"=dword:00000000\n");
        // One answer is enough even for the case with two boxes, because the library ignores what
        // the manual-reset box returns.
        cehost::push_message_box_answer(c.answer);

        EXPECT_EQ(install_init(), SETUP_INSTALL_CANCEL);
        EXPECT_EQ(cehost::reset_requested(), c.reset);
        EXPECT_EQ(captions(), c.boxes);
        auto boxes = cehost::message_boxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].owner, kInstaller);
        // MB_TOPMOST 0x40000, MB_ICONEXCLAMATION 0x30 and MB_OKCANCEL 0x1 add up to 0x40031.
        EXPECT_EQ(boxes[0].style, 0x40031u);
        EXPECT_EQ(
            narrow(boxes[0].text),
            "Your device must soft reset in order to stop Halvorin Lumaxis components which are currently "
            "running.  After the reset you will need to restart the setup program.\r\n\r\nPress cancel "
            "if you need to save any work.");
        if (c.boxes.size() > 1) {
            EXPECT_EQ(narrow(boxes[1].text), "This device requires a manual soft reset.  Please press the "
                                             "recessed soft reset button on your device now.");
            EXPECT_EQ(boxes[1].style, 0x40000u);
        }
        // The driver is deactivated before the question is asked, so this holds after Cancel too.
        EXPECT_EQ(text(HKEY_LOCAL_MACHINE, u"System\\GDI\\Drivers", u"Display"), u"DDI.DLL")
            << "the next start runs the device's own driver";
        EXPECT_TRUE(value_exists(HKEY_CURRENT_USER, kDisplay, u"CreateSamples")) << "no clean-up";

        // Cancelled, so the end of the installation makes nothing.
        cehost::clear_message_boxes();
        // The same loaded library still has its cancelled flag set, which makes this call return
        // at once.
        EXPECT_EQ(install_exit(), SETUP_EXIT_DONE);
        EXPECT_TRUE(cehost::message_boxes().empty());
        EXPECT_FALSE(exists("Windows/StartUp/LX Startup.lnk"));
        EXPECT_FALSE(exists("Windows/Start Menu/Programs/Lumaxis"));
        EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, kTodayItem));
        EXPECT_EQ(dword(HKEY_CURRENT_USER, kDisplay, u"CreateSamples"), 0u) << "left as it was";
    }
}

// The same registry goes through a first call and a later one. What the first must remove the
// later must keep, so the second pass also proves that the entries looked for were there to begin
// with.
TEST_F(SetupLibrary, WithNothingRunningTheFirstCallRemovesEverySetting) {
    // Mixes the product's settings with neighbours that must survive: "SysColor" sits beside
    // "DefSysColor" in one key, and the "Schemes" key beside "SchemesExt".
    const std::string settings =
        "[HKEY_CURRENT_USER\\ControlPanel\\Display]\n\"CurrentConfigurationName\"=\"Mine\"\n"
        "\"CreateSamples\"=dword:00000001\n\"Options\"=hex:01,02\n\n"
        "[HKEY_CURRENT_USER\\ControlPanel\\Display\\Configurations]\n\"Mine\"=hex:90,00\n\n"
        "[HKEY_CURRENT_USER\\ControlPanel\\Appearance\\Schemes]\n\"Windows Standard\"=hex:ff,ff\n"
        "\"Mine\"=hex:ff,ff\n\n"
        "[HKEY_CURRENT_USER\\ControlPanel\\Appearance]\n\"Current\"=\"Windows Standard\"\n\n"
        "[HKEY_CURRENT_USER\\ControlPanel\\Appearance\\SchemesExt]\n\"Mine\"=hex:01\n\n"
        "[HKEY_LOCAL_MACHINE\\SYSTEM\\GWE]\n\"SysColor\"=hex:01\n\"DefSysColor\"=hex:01\n\"DefFonts\"=hex:"
        "01\n\n"
        "[HKEY_LOCAL_MACHINE\\Drivers\\Display\\Lumaxis]\n\"CurrentConfiguration\"=hex:90,00\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvorin\\Lumaxis]\n\"Orientation\"=dword:00000000\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvorin\\Other]\n\"x\"=dword:00000000\n\n" +
        kTodayItemKey;
    for (BOOL first : {TRUE, FALSE}) {
        SCOPED_TRACE(first ? "first call" : "a later call");
        // A new image, so that nothing the first pass removed or left can colour the second.
        start("ppc-421-qvga");
        load(settings);
        EXPECT_EQ(install_init(first), SETUP_INSTALL_CONTINUE);
        EXPECT_TRUE(cehost::message_boxes().empty());
        EXPECT_FALSE(cehost::reset_requested());
        // One thing to look for afterwards, either a whole key or a single value in a key that
        // itself stays.
        struct Gone {
            HKEY root;
            LPCWSTR key;
            LPCWSTR value; // null: the key
        } gone[] = {
            {HKEY_CURRENT_USER, kDisplay, nullptr},
            {HKEY_CURRENT_USER, u"ControlPanel\\Appearance\\SchemesExt", nullptr},
            {HKEY_LOCAL_MACHINE, u"SYSTEM\\GWE", u"DefSysColor"},
            {HKEY_LOCAL_MACHINE, u"SYSTEM\\GWE", u"DefFonts"},
            {HKEY_LOCAL_MACHINE, u"Drivers\\Display\\Lumaxis", nullptr},
            {HKEY_LOCAL_MACHINE, u"SOFTWARE\\Halvorin", nullptr},
            {HKEY_LOCAL_MACHINE, kTodayItem, nullptr},
        };
        for (const Gone& g : gone) {
            SCOPED_TRACE(narrow(g.key) + (g.value ? " " + narrow(g.value) : ""));
            bool there = g.value ? value_exists(g.root, g.key, g.value) : key_exists(g.root, g.key);
            // On the first call the entry must be gone, so "there" has to be false; on a later
            // call it has to be true.
            EXPECT_EQ(there, !first);
        }
        // The platform's own schemes and system colours stay.
        EXPECT_TRUE(value_exists(HKEY_LOCAL_MACHINE, u"SYSTEM\\GWE", u"SysColor"));
        EXPECT_TRUE(
            value_exists(HKEY_CURRENT_USER, u"ControlPanel\\Appearance\\Schemes", u"Windows Standard"));
        EXPECT_EQ(text(HKEY_CURRENT_USER, u"ControlPanel\\Appearance", u"Current"), u"Windows Standard");
    }
}

// The same Today item is tried on both sides of version 4.0, the limit in LXStopProduct.
TEST_F(SetupLibrary, BelowVersion4TheTodayItemAloneNeedsAReset) {
    start("hpc-30-wide");
    // The display driver is the device's own, which leaves the Today item as the sole reason for a
    // reset.
    load("[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"DDI.DLL\"\n\n" + kTodayItemKey);
    cehost::push_message_box_answer(IDCANCEL);
    EXPECT_EQ(install_init(), SETUP_INSTALL_CANCEL);
    // The item is deleted before the question is asked, so Cancel does not bring it back.
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, kTodayItem));
    EXPECT_EQ(captions(), kWarning);

    // From 4.0 the Today screen lets its plug-in go, so the item is no reason to reset.
    start("ppc-421-qvga");
    load(kTodayItemKey);
    EXPECT_EQ(install_init(), SETUP_INSTALL_CONTINUE);
    EXPECT_TRUE(cehost::message_boxes().empty());
}

// One key per earlier release, each with its own directory.
TEST_F(SetupLibrary, EarlierReleasesGoWithTheirFilesAndEmptiedDirectories) {
    // Repeats the names in the library's own list, so a name lost there leaves its key behind and
    // fails the checks below.
    const char* const releases[] = {
        "Halvorin Lumaxis",
        "Halvorin Lumaxis 2.0",
        "Halvorin Lumaxis 2.01",
        "Halvorin Lumaxis 2.01 for CE 2.11",
        "Halvorin Lumaxis 3.0",
        "Halvorin Lumaxis 3.01",
        "Halvorin Lumaxis 3.01 for CE 2.11",
        "Halvorin Lumaxis 3.01 for Pocket LOOX",
        "Halvorin Lumaxis 3.02",
        "Halvorin Lumaxis 3.2",
        "Halvorin Lumaxis 3.21",
        "Halvorin Lumaxis 3.22",
        "Halvorin Lumaxis 3.23",
        "Halvorin Lumaxis 3.5",
        "Halvorin Lumaxis 4.0",
        "Halvorin Lumaxis 4.01",
        "Halvorin Lumaxis 4.02",
        "Halvorin Lumaxis 4.03",
        "Halvorin Lumaxis 4.04",
        "Halvorin Lumaxis 4.21",
        "Halvorin Lumaxis 4.22",
        "Halvorin Lumaxis 4.23",
        "Halvorin Lumaxis 5.0",
        "Halvorin Lumaxis 5.01",
    };
    std::string registry;
    for (size_t i = 0; i < std::size(releases); ++i) {
        // Release 0 has "InstallDir" naming \Old0 with a file of the user's, release 1 has
        // "InstlDir" naming \Old1 without one, and release 3 has "InstlDir" with one. Steps of 2
        // and 3 bring up each value name both with and without such a file.
        std::string dir = "Old" + std::to_string(i);
        // Either value names the directory; every third release has a file of the user's in it.
        registry += "[HKEY_LOCAL_MACHINE\\Software\\Apps\\" + std::string(releases[i]) + "]\n\"" +
                    (i % 2 ? "InstlDir" : "InstallDir") + "\"=\"\\\\" + dir +
                    "\"\n\"Instl\"=dword:00000001\n\n";
        // Two names from the library's file list stand for all of it; with both deleted the
        // directory is empty unless mine.txt was added.
        put(dir + "/HLX350.dll");
        put(dir + "/HLXHelp6.gif");
        if (i % 3 == 0) put(dir + "/mine.txt");
        put("Windows/" + std::string(releases[i]) + ".unload");
    }
    // A release without a directory loses its key only.
    registry += "[HKEY_LOCAL_MACHINE\\Software\\Apps\\Halvorin Lumaxis 5.02]\n\"Instl\"=dword:00000001\n\n";
    load(registry);
    // Files in \windows go as soon as one release with a directory is found, so these need no
    // release of their own.
    put("Windows/HLX301.dll");
    put("Windows/HLXZoom.exe");
    // Belongs to a name that is not in the list, and must therefore survive.
    put("Windows/Halvorin Lumaxis 5.02.unload");

    ASSERT_EQ(install_init(), SETUP_INSTALL_CONTINUE);
    for (size_t i = 0; i < std::size(releases); ++i) {
        SCOPED_TRACE(releases[i]);
        std::string dir = "Old" + std::to_string(i);
        // Widens the name char by char through the iterator pair, which works because the names
        // are ASCII.
        std::u16string key =
            u"Software\\Apps\\" + std::u16string(releases[i], releases[i] + strlen(releases[i]));
        EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, key.c_str()));
        EXPECT_FALSE(exists(dir + "/HLX350.dll"));
        EXPECT_FALSE(exists(dir + "/HLXHelp6.gif"));
        // Old0, Old3 and so on keep mine.txt and stay; Old1 and Old2 are emptied and go.
        EXPECT_EQ(exists(dir), i % 3 == 0) << "only an emptied directory goes";
        EXPECT_FALSE(exists("Windows/" + std::string(releases[i]) + ".unload"));
    }
    EXPECT_FALSE(exists("Windows/HLX301.dll"));
    EXPECT_FALSE(exists("Windows/HLXZoom.exe"));
    // Not one of the earlier names, so this release's own key stays.
    EXPECT_TRUE(key_exists(HKEY_LOCAL_MACHINE, u"Software\\Apps\\Halvorin Lumaxis 5.02"));
    EXPECT_TRUE(exists("Windows/Halvorin Lumaxis 5.02.unload"));
}

// The library deletes files only after it has read a directory from the release's key. No other
// release is registered here, so nothing else could delete the two files in \windows either.
TEST_F(SetupLibrary, AReleaseWithoutADirectoryLosesOnlyItsKey) {
    load("[HKEY_LOCAL_MACHINE\\Software\\Apps\\Halvorin Lumaxis 4.0]\n\"Instl\"=dword:00000001\n\n");
    put("Windows/HLX350.dll");
    put("Windows/Halvorin Lumaxis 4.0.unload");
    ASSERT_EQ(install_init(), SETUP_INSTALL_CONTINUE);
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, u"Software\\Apps\\Halvorin Lumaxis 4.0"));
    EXPECT_TRUE(exists("Windows/HLX350.dll"));
    EXPECT_TRUE(exists("Windows/Halvorin Lumaxis 4.0.unload"));
}

// Puts old shortcuts into each place the clean-up searches, then checks both the files and the
// folders that remain.
TEST_F(SetupLibrary, OldShortcutsGoFromEveryMenuFolder) {
    // Seven places: the start-up folder, the two menu folders, and two product sub-folders below
    // each of those.
    const std::string folders[] = {
        "Windows/StartUp",
        "Windows/Start Menu",
        "Windows/Start Menu/Halvorin",
        "Windows/Start Menu/Lumaxis",
        "Windows/Start Menu/Programs",
        "Windows/Start Menu/Programs/Halvorin",
        "Windows/Start Menu/Programs/Lumaxis",
    };
    for (const std::string& folder : folders) {
        // Two names from the library's shortcut list, one in each of its older naming styles.
        put(folder + "/HLX Toggle Zoom.lnk");
        put(folder + "/Lumaxis ZOOM.lnk");
    }
    // A name the library does not know; it keeps this one sub-folder from becoming empty.
    put("Windows/Start Menu/Programs/Halvorin/Notes.lnk");
    ASSERT_EQ(install_init(), SETUP_INSTALL_CONTINUE);
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        EXPECT_FALSE(exists(folder + "/HLX Toggle Zoom.lnk"));
        EXPECT_FALSE(exists(folder + "/Lumaxis ZOOM.lnk"));
    }
    // Here the two shortcuts were the whole content, unlike in the Halvorin folder below Programs.
    EXPECT_FALSE(exists("Windows/Start Menu/Halvorin")) << "emptied, so removed";
    EXPECT_FALSE(exists("Windows/Start Menu/Programs/Lumaxis"));
    EXPECT_TRUE(exists("Windows/Start Menu/Programs/Halvorin/Notes.lnk")) << "not ours, so kept";
    // This folder is emptied too, but RemoveDirectoryW is called for product sub-folders and not
    // for it.
    EXPECT_TRUE(exists("Windows/StartUp")) << "the system's own folders stay";
}

// Shortcut name and program, in pairs that must match the library's own table; the number of rows
// is also the number of files expected when there is no start-up folder.
const char* const kProgramsShortcuts[][2] = {
    {"LX Settings.lnk", "HLXSettings.exe"}, {"LX Previous.lnk", "HLXPrevious.exe"},
    {"LX Menu.lnk", "HLXMenu.exe"},         {"LX Power.lnk", "HLXPower.exe"},
    {"LX Restore.lnk", "HLXRestore.exe"},
};

// Runs a whole installation, Init and then Exit on one loaded library, and checks all that it
// leaves behind.
TEST_F(SetupLibrary, AnInstallationLeavesShortcutsTheTodayItemAndTheSamplesRequest) {
    ASSERT_EQ(install_init(), SETUP_INSTALL_CONTINUE);
    EXPECT_EQ(install_exit(), SETUP_EXIT_DONE);

    // A shortcut file holds the length of its target, a "#" and the target. The path has 23
    // characters and the two quotes make it 25.
    EXPECT_EQ(content("Windows/StartUp/LX Startup.lnk"), "25#\"\\windows\\HLXStartup.exe\"");
    for (const auto& shortcut : kProgramsShortcuts) {
        SCOPED_TRACE(shortcut[0]);
        // The quotes belong to the target, so size() below counts them as well.
        std::string target = "\"\\windows\\" + std::string(shortcut[1]) + "\"";
        EXPECT_EQ(content("Windows/Start Menu/Programs/Lumaxis/" + std::string(shortcut[0])),
                  std::to_string(target.size()) + "#" + target);
    }
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kTodayItem, u"DLL"), u"HLXToday.dll");
    // Init deleted the whole display key before, so this value was written by Exit.
    EXPECT_EQ(dword(HKEY_CURRENT_USER, kDisplay, u"CreateSamples"), 1u);

    auto boxes = cehost::message_boxes();
    // Exactly one box also shows that Init asked nothing.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(narrow(boxes[0].caption), "Installation Complete");
    EXPECT_EQ(narrow(boxes[0].text), "If you do not find the Lumaxis Settings applet, please soft reset your "
                                     "device to allow Settings to detect it.");
    EXPECT_EQ(boxes[0].style, 0x40000u);
    EXPECT_EQ(boxes[0].owner, kInstaller);
}

// The missing start-up folder must be neither created nor replaced by another place.
TEST_F(SetupLibrary, WithoutAStartUpFolderOnlyTheProgramsShortcutsAreMade) {
    start("ppc-421-qvga", {"startup"});
    ASSERT_EQ(install_init(), SETUP_INSTALL_CONTINUE);
    EXPECT_EQ(install_exit(), SETUP_EXIT_DONE);
    EXPECT_FALSE(exists("Windows/StartUp"));
    size_t made = 0;
    // A regular file adds 1 and a folder 0. A total of five shows that the start-up shortcut was
    // not put somewhere in the menu instead.
    for (const auto& entry : fs::recursive_directory_iterator(host("Windows/Start Menu")))
        made += entry.is_regular_file();
    EXPECT_EQ(made, std::size(kProgramsShortcuts));
}

// First a removal that runs to its end, then one cancelled at the reset question.
TEST_F(SetupLibrary, RemovalCleansUpUnlessCancelled) {
    // Product settings together with the platform's own scheme entries, which the removal has to
    // leave.
    const std::string installed =
        "[HKEY_CURRENT_USER\\ControlPanel\\Display\\Configurations]\n\"Mine\"=hex:90\n\n"
        "[HKEY_CURRENT_USER\\ControlPanel\\Appearance]\n\"Current\"=\"Windows Standard\"\n\n"
        "[HKEY_CURRENT_USER\\ControlPanel\\Appearance\\Schemes]\n\"Windows Standard\"=hex:ff\n\n" +
        kTodayItemKey;
    load(installed);
    // No driver of the product is named in this registry and the system is not below 4.0, so
    // nothing calls for a reset.
    EXPECT_EQ(uninstall_init(), SETUP_UNINSTALL_CONTINUE);
    EXPECT_EQ(uninstall_exit(), SETUP_EXIT_DONE);
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, kDisplay));
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, kTodayItem));
    EXPECT_EQ(text(HKEY_CURRENT_USER, u"ControlPanel\\Appearance", u"Current"), u"Windows Standard");
    EXPECT_TRUE(value_exists(HKEY_CURRENT_USER, u"ControlPanel\\Appearance\\Schemes", u"Windows Standard"));
    auto boxes = cehost::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(narrow(boxes[0].caption), "Uninstall Complete");
    EXPECT_EQ(narrow(boxes[0].text),
              "Please soft reset your device to allow Settings to remove the Lumaxis Settings applet.");
    EXPECT_EQ(boxes[0].style, 0x40000u);

    // A running screen and Cancel: nothing goes.
    start("ppc-421-qvga");
    // The same settings plus a running driver, which is what makes the library ask.
    load(kDriverRunning + installed);
    cehost::push_message_box_answer(IDCANCEL);
    EXPECT_EQ(uninstall_init(), SETUP_UNINSTALL_CANCEL);
    // Exit is called even after a cancelled Init; the flag set there keeps it from cleaning up and
    // from showing its message.
    EXPECT_EQ(uninstall_exit(), SETUP_EXIT_DONE);
    EXPECT_EQ(captions(), kWarning);
    EXPECT_TRUE(key_exists(HKEY_CURRENT_USER, u"ControlPanel\\Display\\Configurations"));
}

// The package registers the release under the name the core library gives it.
TEST_F(SetupLibrary, ThePackageNamesTheReleaseOfTheCoreLibrary) {
    // Takes what follows "Name=", five characters in, from the last line that starts with it. If
    // the file cannot be opened the name stays empty and the comparisons below fail.
    std::ifstream manifest(cetest::build_dir() + "/package/_setup.inf");
    std::string line, name;
    while (std::getline(manifest, line))
        if (line.rfind("Name=", 0) == 0) name = line.substr(5);
    HMODULE video = LoadLibraryW(u"HLXVideo.dll");
    ASSERT_NE(video, nullptr);
    auto version =
        reinterpret_cast<BOOL (*)(LXVersionInformation*)>(GetProcAddressW(video, u"LXGetVersionInformation"));
    ASSERT_NE(version, nullptr);
    LXVersionInformation info{};
    ASSERT_TRUE(version(&info));
    FreeLibrary(video);
    // The package's name has to be product name, one blank and version, as the core library
    // reports them.
    EXPECT_EQ(name, narrow(info.ProductName) + " " + narrow(info.Version));
    // Pins the full name as well, so a new version number has to be entered here too.
    EXPECT_EQ(name, "Halvorin Lumaxis 5.02");
}

// The helpers it carries in place of the core library's, under the same names.
TEST_F(SetupLibrary, ExportsItsOwnCopiesOfTheSharedHelpers) {
    // Checks that each name is exported, without calling it; the one call made is to
    // LXCreateTodayItem below.
    const char16_t* const names[] = {
        u"RegGetValue",
        u"RegSetValue",
        u"RegDeleteVal",
        u"RegCopyValue",
        u"RegCopyKey",
        u"PWGetOSVersion",
        u"PWIsPocketPC",
        u"PWGetSpecialFolder",
        u"PWCreateShortcut",
        u"LXIsDriverPresent",
        u"LXActivateDriver",
        u"LXActivateDrivers",
        u"LXDeactivateDrivers",
        u"LXCreateTodayItem",
        u"LXDeleteTodayItem",
        u"LXShowTodayItem",
        u"LXShowStatusBarIcon",
        u"PWGetPlatformType",
        u"PWCheckPlatformType",
        u"PWGetOEMInfo",
        u"PWCheckOEMInfo",
        u"PWGetSystemColorCount",
        u"PWGetSystemFontCount",
        u"PWInitDialog",
        u"PWInitDialogFullScreen",
        u"PWCreateTabControl",
        u"PWShowInputPanel",
        u"PWSipGetInfo",
        u"PWSipSetInfo",
        u"PWSipSetDefaultRect",
        u"PWSipEnumIM",
    };
    for (const char16_t* name : names)
        EXPECT_NE(GetProcAddressW(module_, name), nullptr) << narrow(name);
    // Its copy works on its own: the Today item it writes is the core library's.
    auto create = entry<BOOL()>(u"LXCreateTodayItem");
    // The null check comes first, so a missing export fails the test instead of being called.
    ASSERT_TRUE(create && create());
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kTodayItem, u"DLL"), u"HLXToday.dll");
}

} // namespace
