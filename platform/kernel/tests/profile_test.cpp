/*
 * Checks how device profiles, JSON files that describe a device's system, panel, registry and
 * monitors, are found, read and refused. The shipped profiles are looked up by name and compared
 * with a table of facts, while the reading rules are tried on small files written to a temporary
 * folder. In both cases a failed read gives an empty result and puts the reason in the caller's
 * error string, so the tests check the result before using it. The last tests cover the helpers
 * that suggest close names, the functions a profile lacks, and the current profile, which is held
 * outside the tests and stays set once one of them has set it.
 */
#include <cehost/closest.h>
#include <cehost/profile.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// What one shipped profile must say, written out here independently of its file, so that an
// accidental edit to the file shows as a failure.
struct ProfileFacts {
    const char* name;
    const char* platform_type;
    DWORD major, minor;
    int width, height, bpp;
    std::vector<int> rotations;
    bool input_panel;
    bool has_change_display_settings;
    std::vector<int> raster_fonts;
};

// The values follow the order of the fields above. The hpc-30-wide row is the one without an input
// panel and with raster fonts, so it covers the opposite side of those checks.
const ProfileFacts kShippedProfiles[] = {
    {"ppc-420-qvga", "PocketPC", 4, 20, 240, 320, 16, {0}, true, false, {}},
    {"ppc-420-pal8", "PocketPC", 4, 20, 240, 320, 8, {0}, true, false, {}},
    {"ppc-421-qvga", "PocketPC", 4, 21, 240, 320, 16, {0, 90, 180, 270}, true, true, {}},
    {"ppc-51-vga", "PocketPC", 5, 1, 480, 640, 16, {0, 90, 180, 270}, true, true, {}},
    {"hpc-30-wide", "HPC", 3, 0, 640, 240, 16, {0}, false, false, {10, 12, 14, 18}},
};

// Lets gtest show a row by its name in failure messages instead of dumping its bytes. gtest finds
// the function through the argument's namespace, so it must stay in the same one as ProfileFacts.
void PrintTo(const ProfileFacts& facts, std::ostream* out) {
    *out << facts.name;
}

class ShippedProfile : public testing::TestWithParam<ProfileFacts> {};

TEST_P(ShippedProfile, ReadsWithItsFacts) {
    const ProfileFacts& want = GetParam();
    std::string error;
    auto p = cehost::find_profile(want.name, error);
    // Fatal, because the lines below dereference the result; the error text then says why the
    // profile could not be read.
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->name, want.name);
    EXPECT_EQ(p->system.platform_type, want.platform_type);
    // The wanted type is a plain character pointer; wrapping it in a string compares the text
    // rather than two addresses.
    EXPECT_EQ(p->pocket_pc(), std::string(want.platform_type) == "PocketPC");
    EXPECT_EQ(p->system.major, want.major);
    EXPECT_EQ(p->system.minor, want.minor);
    EXPECT_EQ(p->system.language, 0x0409);
    EXPECT_EQ(p->panel.width, want.width);
    EXPECT_EQ(p->panel.height, want.height);
    EXPECT_EQ(p->panel.bpp, want.bpp);
    EXPECT_EQ(p->panel.rotations, want.rotations);
    EXPECT_EQ(p->system.input_panel, want.input_panel);
    EXPECT_EQ(p->system.raster_fonts, want.raster_fonts);
    // The Sip functions go with the input panel: hpc-30-wide has none, so it must lack SipShowIM,
    // while the Pocket PC profiles must have it.
    EXPECT_EQ(p->lacks("SipShowIM"), !want.input_panel);
    EXPECT_EQ(p->lacks("ChangeDisplaySettingsEx"), !want.has_change_display_settings);
    // A control: a function that no row treats as absent must be reported as present.
    EXPECT_FALSE(p->lacks("CreateFileW"));
    EXPECT_TRUE(p->monitors.empty());
    if (p->pocket_pc()) {
        // Half of the 64 MB is left for programs, in line with the default that gives the other
        // half to storage.
        EXPECT_EQ(p->system.memory_mb, 64u);
        EXPECT_EQ(p->system.program_mb(), 32u);
    }
    EXPECT_FALSE(p->system.oem_info.empty());

    // The factory registry is REGEDIT4 text naming the device's own drivers.
    EXPECT_EQ(p->registry.rfind("REGEDIT4\n", 0), 0u);
    // Each fact holds a key and its value on consecutive lines, so the value must be the first one
    // under its key and not merely appear somewhere in the text.
    for (const char* fact :
         {"[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"DDI.DLL\"",
          "[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\TOUCH]\n\"DriverName\"=\"TOUCH.DLL\"",
          "[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\KEYBD]\n\"DriverName\"=\"keybddr.dll\""})
        EXPECT_NE(p->registry.find(fact), std::string::npos) << fact;
}

INSTANTIATE_TEST_SUITE_P(All, ShippedProfile, testing::ValuesIn(kShippedProfiles), [](const auto& info) {
    std::string name = info.param.name;
    // gtest accepts only letters, digits and underscores in these names, so ppc-420-qvga becomes
    // ppc_420_qvga.
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
});

// A folder of profile files written by a test.
class ProfileFiles : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal. Each test gets a folder of its own.
        char pattern[] = "/tmp/ce-profile-test-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& text) {
        std::string path = dir_ + "/" + name;
        // The stream is a temporary that is destroyed at the end of the statement, so the text is
        // flushed and the file closed before anyone reads it. Writing to the same name again
        // replaces the old content.
        std::ofstream(path) << text;
        return path;
    }
    std::string dir_;
};

// The smallest valid profile, with one part replaced.
std::string profile_text(const std::string& system, const std::string& panel, const std::string& extra = "") {
    // The extra text goes straight after the panel's value, so it must bring its own leading
    // comma.
    return "{\n\"system\": " + system + ",\n\"panel\": " + panel + extra + "\n}\n";
}
const std::string kSystem = R"({"platform_type": "PocketPC", "version": "4.21"})";
const std::string kPanel = R"({"width": 240, "height": 320, "bpp": 16})";

TEST_F(ProfileFiles, SmallestProfileTakesTheDefaults) {
    std::string error;
    auto p = cehost::read_profile(write("tiny.json", profile_text(kSystem, kPanel)), error);
    ASSERT_TRUE(p) << error;
    // The name is the file's name without its folder and extension.
    EXPECT_EQ(p->name, "tiny");
    EXPECT_EQ(p->path, dir_ + "/tiny.json");
    // None of the values from here on is given in the file; they are what the reader fills in for
    // fields left out.
    EXPECT_EQ(p->panel.rotations, std::vector<int>{0});
    EXPECT_EQ(p->system.memory_mb, 64u);
    EXPECT_EQ(p->system.storage_mb, 32u) << "half the RAM by default";
    EXPECT_TRUE(p->system.input_panel);
    EXPECT_TRUE(p->registry.empty());
    EXPECT_TRUE(p->monitors.empty());
}

// The identity an image records: layout and description leave it alone, any field that shapes
// the device changes it.
TEST_F(ProfileFiles, IdentityFollowsWhatShapesTheDevice) {
    std::string error;
    // Writes, reads and returns the identity in one step. A profile that cannot be read yields an
    // empty string, but the failure is already recorded by then, so an unequal comparison below
    // cannot hide it.
    auto identity = [&](const std::string& file, const std::string& text) {
        auto p = cehost::read_profile(write(file, text), error);
        EXPECT_TRUE(p) << error;
        return p ? p->identity : std::string();
    };
    std::string plain = identity("plain.json", profile_text(kSystem, kPanel));
    EXPECT_EQ(plain.size(), 16u);
    // The same fields in another order, with other spacing, a description and another file name.
    // An equal identity shows that it comes from the values read and not from the file's text or
    // name.
    EXPECT_EQ(identity("spaced.json", "{ \"panel\":" + kPanel + ",\n\n  \"system\" :" + kSystem +
                                          ", \"description\": \"words\" }"),
              plain);
    // Only the panel's size differs here, and only the system's version in the next check; either
    // must be enough to change the identity.
    EXPECT_NE(identity("vga.json", profile_text(kSystem, R"({"width": 480, "height": 640, "bpp": 16})")),
              plain);
    EXPECT_NE(
        identity("older.json", profile_text(R"({"platform_type": "PocketPC", "version": "4.20"})", kPanel)),
        plain);
}

TEST_F(ProfileFiles, RegistryLinesAreJoinedAndMonitorsRead) {
    std::string extra = R"(,
"registry": ["REGEDIT4", "", "[HKEY_LOCAL_MACHINE\\Ident]", "\"Name\"=\"x\"", ""],
"monitors": [{"adapter": "ATIVGA.DLL", "width": 640, "height": 480}])";
    std::string error;
    auto p = cehost::read_profile(write("joined.json", profile_text(kSystem, kPanel, extra)), error);
    ASSERT_TRUE(p) << error;
    // Newlines go between the array's elements and not after each one: five elements give four
    // newlines, and the empty last element is what ends the text with one. The doubled backslash
    // in the JSON is a single one in the result.
    EXPECT_EQ(p->registry, "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Ident]\n\"Name\"=\"x\"\n");
    ASSERT_EQ(p->monitors.size(), 1u);
    EXPECT_EQ(p->monitors[0].adapter, "ATIVGA.DLL");
    EXPECT_EQ(p->monitors[0].width, 640);
    // The file gives this monitor no depth, so 16 is the default.
    EXPECT_EQ(p->monitors[0].bpp, 16);
}

// The panel's chip names its driver by the system's version; a panel without one has none.
TEST_F(ProfileFiles, ChipDriverFollowsTheSystemVersion) {
    // Versions 5.0 and 5.1 share one driver name while 4.21 has another, so the same chip gives
    // different names by version. Without a chip the name is empty and the version does not
    // matter.
    struct Case {
        const char* version;
        const char* chip; // null: no "chip" field
        const char* driver;
    };
    const Case cases[] = {
        {"5.1", "2700G", "ddi_2700g.DLL"},
        {"5.0", "2700G", "ddi_2700g.DLL"},
        {"4.21", "2700G", "DDI_PowerVR.DLL"},
        {"5.1", nullptr, ""},
    };
    for (const Case& c : cases) {
        std::string system = std::string(R"({"platform_type": "PocketPC", "version": ")") + c.version + "\"}";
        // The panel with a chip leaves out its depth, which is allowed, as the read still has to
        // succeed.
        std::string panel =
            c.chip ? std::string(R"({"width": 480, "height": 640, "chip": ")") + c.chip + "\"}" : kPanel;
        std::string error;
        auto p = cehost::read_profile(write("chip.json", profile_text(system, panel)), error);
        ASSERT_TRUE(p) << error;
        EXPECT_EQ(p->chip_driver(), c.driver) << c.version << " " << (c.chip ? c.chip : "none");
    }
}

// The text is an owned string because many cases are put together from parts when the table is
// built.
struct BadProfile {
    const char* label;
    std::string text;
    const char* problem; // what the message must say after "FILE: "
};

TEST_F(ProfileFiles, BadProfilesAreRefusedNamingFileAndProblem) {
    // Messages name the field by its path, with list positions counted from 0: rotations [0, 45]
    // is refused at panel.rotations[1], and the repeated 12 in [12, 10, 12] at the second one,
    // raster_fonts[2]. Limits are exact where it matters: storage equal to the 64 MB of memory is
    // refused, since it must be less.
    const BadProfile cases[] = {
        {"malformed", "{\n\"system\": {\n\"platform_type\" \"PocketPC\"}}",
         "malformed JSON: parse error at line 3"},
        {"not_object", "[1, 2]", "profile: expected an object"},
        {"wrong_type", profile_text(kSystem, R"({"width": "240", "height": 320, "bpp": 16})"),
         "panel.width: expected a number"},
        {"fraction", profile_text(kSystem, R"({"width": 240.5, "height": 320, "bpp": 16})"),
         "panel.width: expected a whole number"},
        // A number past what a double holds is a malformed file, not an exception that ends cesim.
        {"number_overflow", profile_text(kSystem, R"({"width": 1e400, "height": 320, "bpp": 16})"),
         "malformed JSON"},
        {"no_panel", "{\"system\": " + kSystem + "}", "panel: missing"},
        {"no_system", "{\"panel\": " + kPanel + "}", "system: missing"},
        {"zero_width", profile_text(kSystem, R"({"width": 0, "height": 320, "bpp": 16})"),
         "panel.width: must be positive, not 0"},
        {"negative_height", profile_text(kSystem, R"({"width": 240, "height": -320, "bpp": 16})"),
         "panel.height: must be positive, not -320"},
        {"storage_takes_all",
         profile_text(
             R"({"platform_type": "PocketPC", "version": "4.21", "memory_mb": 64, "storage_mb": 64})",
             kPanel),
         "system.storage_mb: must leave program memory: less than memory_mb"},
        {"bad_bpp", profile_text(kSystem, R"({"width": 240, "height": 320, "bpp": 12})"),
         "panel.bpp: 12 is not one of 1, 2, 4, 8, 16, 24, 32"},
        {"bad_rotation",
         profile_text(kSystem, R"({"width": 240, "height": 320, "bpp": 16, "rotations": [0, 45]})"),
         "panel.rotations[1]: 45 is not one of 0, 90, 180, 270"},
        {"unknown_chip", profile_text(kSystem, R"({"width": 240, "height": 320, "chip": "9999"})"),
         "panel.chip: \"9999\" is not a chip this hardware knows (2700G)"},
        {"rotations_without_0",
         profile_text(kSystem, R"({"width": 240, "height": 320, "bpp": 16, "rotations": [90]})"),
         "panel.rotations: must include 0"},
        {"misspelt_field", profile_text(kSystem, R"({"width": 240, "height": 320, "depth": 16})"),
         "panel.depth: unknown field"},
        {"bad_version", profile_text(R"({"platform_type": "PocketPC", "version": "4"})", kPanel),
         "system.version: expected MAJOR.MINOR"},
        {"language_range",
         profile_text(R"({"platform_type": "HPC", "version": "3.0", "language": 70000})", kPanel),
         "system.language: 70000 is out of range"},
        {"bool_type", profile_text(R"({"platform_type": "HPC", "version": "3.0", "input_panel": 0})", kPanel),
         "system.input_panel: expected true or false"},
        {"unknown_folder",
         profile_text(
             R"({"platform_type": "HPC", "version": "3.0", "absent_folders": ["startup", "desktop"]})",
             kPanel),
         "system.absent_folders[1]: \"desktop\" is not one of \"programs\", \"startup\", \"startmenu\""},
        {"registry_header", profile_text(kSystem, kPanel, R"(, "registry": ["[HKEY_LOCAL_MACHINE\\Ident]"])"),
         "registry: the first line must be \"REGEDIT4\""},
        // Sizes past what a handheld has; 65536 x 32769 at 16 bits wrapped the glass's size in 32 bits.
        {"wrapping_panel", profile_text(kSystem, R"({"width": 65536, "height": 32769, "bpp": 16})"),
         "panel.width: must be at most 2048, not 65536"},
        {"tall_panel", profile_text(kSystem, R"({"width": 240, "height": 100000, "bpp": 16})"),
         "panel.height: must be at most 2048, not 100000"},
        {"huge_monitor",
         profile_text(kSystem, kPanel,
                      R"(, "monitors": [{"adapter": "A.DLL", "width": 640, "height": 65536, "bpp": 16}])"),
         "monitors[0].height: must be at most 4096, not 65536"},
        {"many_monitors",
         profile_text(
             kSystem, kPanel,
             R"(, "monitors": [{"adapter": "A.DLL", "width": 640, "height": 480}, {"adapter": "A.DLL", "width": 640, "height": 480}, {"adapter": "A.DLL", "width": 640, "height": 480}, {"adapter": "A.DLL", "width": 640, "height": 480}, {"adapter": "A.DLL", "width": 640, "height": 480}])"),
         "monitors: at most 4, not 5"},
        {"memory",
         profile_text(R"({"platform_type": "HPC", "version": "3.0", "memory_mb": 1000000})", kPanel),
         "system.memory_mb: must be at most 4096, not 1000000"},
        {"long_oem_text",
         profile_text(R"({"platform_type": "HPC", "version": "3.0", "oem_info": ")" + std::string(300, 'x') +
                          "\"}",
                      kPanel),
         "system.oem_info: must be at most 255 characters, not 300"},
        {"monitor_bpp",
         profile_text(kSystem, kPanel,
                      R"(, "monitors": [{"adapter": "A.DLL", "width": 640, "height": 480, "bpp": 3}])"),
         "monitors[0].bpp: 3 is not one of"},
        {"raster_font_zero",
         profile_text(R"({"platform_type": "HPC", "version": "3.0", "raster_fonts": [10, 0]})", kPanel),
         "system.raster_fonts[1]: must be 1 to 255, not 0"},
        {"raster_font_twice",
         profile_text(R"({"platform_type": "HPC", "version": "3.0", "raster_fonts": [12, 10, 12]})", kPanel),
         "system.raster_fonts[2]: 12 is given twice"},
    };
    for (const BadProfile& c : cases) {
        std::string path = write(std::string(c.label) + ".json", c.text);
        std::string error;
        EXPECT_FALSE(cehost::read_profile(path, error)) << c.label;
        // The message must begin with the path as it was passed in, followed by the problem. Only
        // the beginning is compared, so a case may give just the first part of a long message, as
        // the monitor_bpp one does.
        EXPECT_EQ(error.rfind(path + ": " + c.problem, 0), 0u) << c.label << ": " << error;
    }
}

TEST_F(ProfileFiles, MissingFileIsRefused) {
    std::string error;
    EXPECT_FALSE(cehost::read_profile(dir_ + "/absent.json", error));
    // Compared whole: the words in brackets are the system's own text for a file that does not
    // exist.
    EXPECT_EQ(error, dir_ + "/absent.json: cannot open (No such file or directory)");
}

TEST_F(ProfileFiles, FindTakesPathsAndNames) {
    std::string path = write("mine.json", profile_text(kSystem, kPanel));
    std::string error;
    auto by_path = cehost::find_profile(path, error);
    ASSERT_TRUE(by_path) << error;
    EXPECT_EQ(by_path->name, "mine");

    auto by_name = cehost::find_profile("ppc-420-qvga", error);
    ASSERT_TRUE(by_name) << error;
    // A bare name is looked up among the build's profiles, so the file found must lie directly in
    // a folder called profiles.
    EXPECT_EQ(fs::path(by_name->path).parent_path().filename(), "profiles");

    EXPECT_FALSE(cehost::find_profile("no-such-device", error));
    // Only the beginning is checked, because the folder named after it depends on where the build
    // is.
    EXPECT_EQ(error.rfind("no-such-device: no such profile in ", 0), 0u) << error;
    // A misspelt name lists the build's profiles, the closest first.
    EXPECT_FALSE(cehost::find_profile("ppc-421-qvag", error));
    // The swapped last letters are one edit away from ppc-421-qvga, while ppc-420-qvga also needs
    // its digit changed and so is two away. That puts them in this order.
    EXPECT_NE(error.find(" (closest first: ppc-421-qvga, ppc-420-qvga, "), std::string::npos) << error;
    // Distant names are still listed, so the message shows what there is to choose from even when
    // the guess is poor.
    EXPECT_NE(error.find("hpc-30-wide"), std::string::npos) << error;
    // A name with a slash is a path, never looked up among the build's profiles.
    EXPECT_FALSE(cehost::find_profile("profiles/ppc-420-qvga", error));
}

TEST(Profile, SpellingDistanceCountsEachEditOnce) {
    // Putting in, taking out, changing a letter and swapping two neighbours each count as one
    // edit. So "shto" is 1 from "shot" rather than the 2 that separate changes would give, and
    // "boot" to "shot" is 2 for its two changed letters.
    struct Case {
        const char *a, *b;
        size_t edits;
    } const cases[] = {
        {"tap", "tap", 0},     {"tapp", "tap", 1},  {"tpa", "tap", 1}, // put in, swapped
        {"tip", "tap", 1},     {"", "boot", 4},     {"shto", "shot", 1},
        {"reste", "reset", 1}, {"boot", "shot", 2}, {"qvga", "vga", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cehost::spelling_distance(c.a, c.b), c.edits) << c.a << " / " << c.b;
    // A repeated name is kept once. "wait" is one swap away and comes first; "tap" and "boot" are
    // both 3 edits away, and keep the order they were given in.
    EXPECT_EQ(cehost::closest_first("wiat", {"tap", "wait", "tap", "boot"}),
              (std::vector<std::string>{"wait", "tap", "boot"}));
    // The limit counts the names shown; the dots stand for those left out.
    EXPECT_EQ(cehost::listed({"a", "b", "c"}, 2), "a, b, ...");
}

TEST(Profile, AbsentFunctionsAndInputPanel) {
    cehost::Profile p;
    p.system.absent_functions = {"ChangeDisplaySettingsEx"};
    EXPECT_TRUE(p.lacks("ChangeDisplaySettingsEx"));
    EXPECT_FALSE(p.lacks("changedisplaysettingsex")); // export names match exactly
    EXPECT_FALSE(p.lacks("SipGetInfo"));
    // Turning the panel off makes the Sip functions absent although the list does not name them.
    // The answer for SipGetInfo changes on the same object, so it follows the present value of the
    // flag.
    p.system.input_panel = false;
    EXPECT_TRUE(p.lacks("SipGetInfo"));
    EXPECT_TRUE(p.lacks("SipShowIM"));
}

TEST(Profile, CurrentProfileIsTheOneSet) {
    cehost::Profile p;
    p.name = "set-by-test";
    p.panel.width = 320;
    // What is read back must match in a plain field and in a nested one, so the whole profile has
    // to be taken over and not just its name.
    cehost::set_current_profile(p);
    EXPECT_EQ(cehost::current_profile().name, "set-by-test");
    EXPECT_EQ(cehost::current_profile().panel.width, 320);
}

} // namespace
