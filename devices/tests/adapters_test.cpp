// The external adapters' catalogue side through the exports: mode lists, the registry their
// vendor drivers keep the mode in, logical pixels, samples and readiness.
#include "devices/adapters.h"
#include "devices/catalogue.h"
#include "devices/video_modes.h"
#include "engine/exports.h"

#include "util/registry_helpers.h"

#include <cehost/clock.h>
#include <cehost/registry.h>
#include <cehost/system.h>
#include <ce/heap.h>
#include <ce/kernel.h>
#include <ce/system.h>

#include "support/test_device.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Expected modes carry this in Size, and same() compares Size too, so a list entry whose Size was
// left at 0 fails even when its picture data is right.
constexpr DWORD kMode = sizeof(LXVideoMode);
// Single output bits that are joined with | into a mask. The lists below are asked for with one
// bit or with several, while an expected mode carries one bit as its OutputType.
constexpr DWORD V = LX_OUTPUT_VGA, C = LX_OUTPUT_COMPOSITE, S = LX_OUTPUT_SVIDEO;

// Compares all seven fields one by one, Size included. A new field in LXVideoMode has to be added
// here, or a difference in it would go unnoticed.
bool same(const LXVideoMode& a, const LXVideoMode& b) {
    return a.Size == b.Size && a.OutputType == b.OutputType && a.Width == b.Width && a.Height == b.Height &&
           a.Orientation == b.Orientation && a.Bpp == b.Bpp && a.Refresh == b.Refresh;
}

// Failure text in the form output:WIDTHxHEIGHT/bpp/refresh@orientation, so a VGA mode ends like
// ":640x480/16/60@0". The output is printed as its number. Size is left out, so two modes that
// print alike but compare unequal differ in Size.
std::string text(const LXVideoMode& m) {
    return std::to_string(m.OutputType) + ":" + std::to_string(m.Width) + "x" + std::to_string(m.Height) +
           "/" + std::to_string(m.Bpp) + "/" + std::to_string(m.Refresh) + "@" +
           std::to_string(m.Orientation);
}

// CreateDisplayDevice hands back a raw owning pointer. Deleting it through the base class relies
// on CLXVideoDriver having a virtual destructor. unique_ptr skips the deleter for null, so a
// failed creation needs no extra care.
struct DeleteDevice {
    void operator()(CLXVideoDriver* device) const { delete device; }
};
using DevicePtr = std::unique_ptr<CLXVideoDriver, DeleteDevice>;

// Takes ownership at once, so the object is destroyed even when an ASSERT leaves the test early.
// The result can be null; the caller has to check it before use.
DevicePtr make(DWORD type) {
    return DevicePtr(CreateDisplayDevice(type));
}

// GoogleTest builds a new fixture object for each test, so the order is: the image is constructed,
// SetUp empties the registry, then the body runs. Loops inside one test body share the registry,
// as SetUp does not run between their cases.
class Adapters : public ::testing::Test {
  protected:
    cetest::TestImage image;

    // The registry outlives the image: each case starts from an empty one.
    void SetUp() override { cehost::clear_registry(); }

    // ASSERT_TRUE returns from this helper alone, which is why it is void. The calling test is
    // marked failed but runs on with the value not set.
    static void set_dword(LPCWSTR key, LPCWSTR name, DWORD value) {
        ASSERT_TRUE(RegSetValue(HKEY_LOCAL_MACHINE, key, name, REG_DWORD, &value, sizeof value));
    }
    static DWORD dword(LPCWSTR key, LPCWSTR name) {
        // The result of RegGetValue is not looked at. The start value stands in for it: a read
        // that stores nothing returns 0xDEADBEEF, which matches none of the expected values.
        DWORD value = 0xDEADBEEF;
        RegGetValue(HKEY_LOCAL_MACHINE, key, name, nullptr, &value, sizeof value);
        return value;
    }
};

// Each adapter's list per output kind: how many, the first and the last mode.
TEST_F(Adapters, ModeListsPerOutput) {
    // The first mode does double duty: it heads the list and is also what LXGetDefaultPhysicalMode
    // must choose for the same type and mask.
    struct Case {
        DWORD type;
        DWORD mask;
        DWORD count;
        LXVideoMode first;
        LXVideoMode last;
    };
    // A mask with several bits gives the lists one after another: for 2000 with V | C | S the
    // count is 10 + 8 + 8 = 26, beginning with the first VGA mode and ending with the last S-Video
    // mode. A change to one output's list therefore changes two rows here.
    const Case cases[] = {
        {1000, V, 3, {kMode, V, 640, 480, 0, 8, 60}, {kMode, V, 640, 480, 0, 8, 75}},
        {1100, V, 2, {kMode, V, 640, 480, 0, 16, 60}, {kMode, V, 800, 600, 0, 16, 60}},
        {2000, V, 10, {kMode, V, 640, 480, 0, 8, 60}, {kMode, V, 1024, 768, 0, 8, 60}},
        {2000, C, 8, {kMode, C, 640, 480, 0, 8, 30}, {kMode, C, 800, 572, 0, 16, 25}},
        {2000, S, 8, {kMode, S, 640, 480, 0, 8, 30}, {kMode, S, 800, 572, 0, 16, 25}},
        {2000, V | C | S, 26, {kMode, V, 640, 480, 0, 8, 60}, {kMode, S, 800, 572, 0, 16, 25}},
        {3000, V, 35, {kMode, V, 640, 480, 0, 8, 60}, {kMode, V, 1280, 1024, 0, 8, 85}},
        {3050, V, 35, {kMode, V, 640, 480, 0, 8, 60}, {kMode, V, 1280, 1024, 0, 8, 85}},
        {4000, V, 3, {kMode, V, 640, 480, 0, 16, 60}, {kMode, V, 1024, 768, 0, 16, 60}},
        {4000, C, 2, {kMode, C, 640, 480, 0, 16, 30}, {kMode, C, 640, 480, 0, 16, 25}},
        {4000, S, 2, {kMode, S, 640, 480, 0, 16, 30}, {kMode, S, 640, 480, 0, 16, 25}},
        {5000, V, 1, {kMode, V, 640, 480, 0, 16, 60}, {kMode, V, 640, 480, 0, 16, 60}},
        {6000, V, 5, {kMode, V, 320, 240, 0, 16, 60}, {kMode, V, 1280, 1024, 0, 16, 60}},
        {6050, V, 5, {kMode, V, 320, 240, 0, 16, 60}, {kMode, V, 1280, 1024, 0, 16, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " mask " + std::to_string(c.mask));
        LXVideoMode* modes = nullptr;
        // 99 is no index the call should give, so the later check for 0 proves that the call wrote
        // it.
        DWORD index = 99;
        // Has to be an ASSERT: the lines below read modes[0] and modes[c.count - 1], which a
        // shorter list would not hold.
        ASSERT_EQ(LXGetSupportedPhysicalModes(c.type, c.mask, &modes, &index), c.count);
        ASSERT_NE(modes, nullptr);
        EXPECT_EQ(index, 0u);
        EXPECT_TRUE(same(modes[0], c.first)) << text(modes[0]);
        EXPECT_TRUE(same(modes[c.count - 1], c.last)) << text(modes[c.count - 1]);
        // The list is the caller's to free, and one LocalFree releases the whole array. It comes
        // after the last use of modes[].
        LocalFree(modes);
        LXVideoMode chosen{};
        EXPECT_TRUE(LXGetDefaultPhysicalMode(c.type, c.mask, &chosen));
        EXPECT_TRUE(same(chosen, c.first));
    }
    // No television on the VGA-only adapters, and none of the panel's modes anywhere.
    for (DWORD type : {1000u, 1100u, 3000u, 5000u, 6050u}) {
        // Starting from null, the pointer must still be null after a call that finds no modes, so
        // there is nothing to free. The index argument is passed as null here.
        LXVideoMode* modes = nullptr;
        EXPECT_EQ(LXGetSupportedPhysicalModes(type, C | S | LX_OUTPUT_INTERNAL, &modes, nullptr), 0u) << type;
        EXPECT_EQ(modes, nullptr);
    }
}

// Whole lists where the order matters most: the Voyager's television modes and the
// Presenter-to-Go's long list (its 1024 x 768 rates in their own order).
TEST_F(Adapters, ListsInFull) {
    using Rows = std::vector<std::array<DWORD, 4>>; // width, height, bpp, refresh
    // The number of rows is the expected count as well, so adding a mode means adding one row at
    // its exact place.
    struct Case {
        DWORD type;
        DWORD mask;
        Rows modes;
    };
    // The television list gives all its 30 Hz modes before the 25 Hz ones, each size at 8 and then
    // 16 bpp. The long list does not keep that pairing: at 800 x 600 the 60 and 72 Hz modes come
    // twice at 8 bpp and then twice at 16 bpp. Its 35 rows agree with the count in
    // ModeListsPerOutput.
    const Case cases[] = {
        {2000,
         C,
         {{640, 480, 8, 30},
          {640, 480, 16, 30},
          {696, 436, 8, 30},
          {696, 436, 16, 30},
          {640, 480, 8, 25},
          {640, 480, 16, 25},
          {800, 572, 8, 25},
          {800, 572, 16, 25}}},
        {3000, V, {{640, 480, 8, 60},   {640, 480, 16, 60},  {640, 480, 8, 72},   {640, 480, 16, 72},
                   {640, 480, 8, 75},   {640, 480, 16, 75},  {640, 480, 8, 85},   {640, 480, 16, 85},
                   {640, 503, 8, 30},   {640, 503, 16, 30},  {720, 768, 8, 60},   {720, 768, 16, 60},
                   {768, 602, 8, 25},   {768, 602, 16, 25},  {800, 600, 8, 60},   {800, 600, 8, 72},
                   {800, 600, 16, 60},  {800, 600, 16, 72},  {800, 600, 8, 75},   {800, 600, 16, 75},
                   {800, 600, 8, 85},   {800, 600, 16, 85},  {1024, 768, 8, 60},  {1024, 768, 16, 60},
                   {1024, 768, 8, 72},  {1024, 768, 8, 75},  {1024, 768, 16, 72}, {1024, 768, 16, 75},
                   {1024, 768, 8, 85},  {1024, 768, 16, 85}, {1152, 864, 8, 75},  {1152, 864, 16, 75},
                   {1280, 1024, 8, 60}, {1280, 1024, 8, 75}, {1280, 1024, 8, 85}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        LXVideoMode* modes = nullptr;
        DWORD index = 9;
        // Stops on a wrong count, since the loop below indexes the returned array by the number of
        // expected rows.
        ASSERT_EQ(LXGetSupportedPhysicalModes(c.type, c.mask, &modes, &index), c.modes.size());
        EXPECT_EQ(index, 0u);
        for (size_t i = 0; i < c.modes.size(); ++i) {
            const auto& r = c.modes[i];
            // The mask doubles as the expected OutputType, which works because each case here asks
            // for a single output. A case with a combined mask would need the output in its rows.
            EXPECT_TRUE(same(modes[i], {kMode, c.mask, r[0], r[1], 0, r[2], r[3]}))
                << i << " " << text(modes[i]);
        }
        LocalFree(modes);
    }
}

// All nine adapters offer a single pair, 96 x 96, so the chosen index can be nothing but 0. It
// starts at 7 to show that the call sets it.
TEST_F(Adapters, LogicalPixelsAreOnePairEverywhere) {
    for (DWORD type : {1000u, 1100u, 2000u, 3000u, 3050u, 4000u, 5000u, 6000u, 6050u}) {
        LXLogicalPixels* list = nullptr;
        DWORD index = 7;
        ASSERT_EQ(LXGetSupportedLogicalPixels(type, &list, &index), 1u) << type;
        EXPECT_EQ(list[0].X, 96u);
        EXPECT_EQ(list[0].Y, 96u);
        EXPECT_EQ(index, 0u);
        LocalFree(list);
    }
}

// A mode stored through the device lands in its vendor driver's values and reads back.
TEST_F(Adapters, CurrentModeInTheVendorDriversValues) {
    struct Value {
        LPCWSTR name;
        DWORD value;
    };
    // Holds the mode to store, the registry values that must result and the mode then read back.
    // The last is separate because some drivers' values cannot hold the whole mode.
    struct Case {
        DWORD type;
        LXVideoMode mode;
        LPCWSTR key;
        std::vector<Value> values;
        LXVideoMode read_back;
    };
    // Stored and read-back modes part where a driver keeps a code. For the e740, 800 x 600 at 8
    // bpp and 60 Hz becomes code 2, which reads back at 75 Hz. For the FlyPresenter, the composite
    // mode with Action 49 reads back with output type 0. Drivers that keep width, height, depth
    // and refresh as separate values return what was stored. Value names and keys differ even
    // between 3000 and 3050.
    const Case cases[] = {
        {1000,
         {kMode, V, 640, 480, 0, 16, 60},
         u"Drivers\\Display\\ati",
         {{u"CurrentMode", 1}},
         {kMode, V, 640, 480, 0, 16, 60}},
        // The refresh is not coded: 75 Hz at 8 bpp stores as code 0, which reads back at 60 Hz.
        {1000,
         {kMode, V, 640, 480, 0, 8, 75},
         u"Drivers\\Display\\ati",
         {{u"CurrentMode", 0}},
         {kMode, V, 640, 480, 0, 8, 60}},
        {1000,
         {kMode, V, 800, 600, 0, 8, 60},
         u"Drivers\\Display\\ati",
         {{u"CurrentMode", 2}},
         {kMode, V, 800, 600, 0, 8, 75}},
        {1100,
         {kMode, V, 800, 600, 0, 16, 60},
         u"Drivers\\Display\\TOSEXVGA",
         {{u"width", 800}, {u"height", 600}, {u"bpp", 16}, {u"frequency", 60}},
         {kMode, V, 800, 600, 0, 16, 60}},
        {2000,
         {kMode, C, 640, 480, 0, 16, 25},
         u"Drivers\\Display\\PCARDVGA",
         {{u"CxScreen", 640}, {u"CyScreen", 480}, {u"Bpp", 16}, {u"VRefresh", 25}, {u"DriverFlags", 2}},
         {kMode, C, 640, 480, 0, 16, 25}},
        {3000,
         {kMode, V, 1024, 768, 0, 8, 75},
         u"Drivers\\Display\\Presenter-to-Go",
         {{u"CxScreen", 1024}, {u"CyScreen", 768}, {u"Bpp", 8}, {u"Refresh", 75}},
         {kMode, V, 1024, 768, 0, 8, 75}},
        {3050,
         {kMode, V, 1152, 864, 0, 16, 75},
         u"Drivers\\Display\\Presenter-to-Go\\Status",
         {{u"cxScreen", 1152}, {u"cyScreen", 864}, {u"Bpp", 16}, {u"Refresh", 75}},
         {kMode, V, 1152, 864, 0, 16, 75}},
        {4000,
         {kMode, C, 640, 480, 0, 16, 25},
         u"Drivers\\Display\\FlyPresenter_CF",
         {{u"CxScreen", 640}, {u"CyScreen", 480}, {u"Action", 49}},
         {kMode, 0, 640, 480, 0, 16, 25}},
        {4000,
         {kMode, V, 1024, 768, 0, 16, 60},
         u"Drivers\\Display\\FlyPresenter_CF",
         {{u"Action", 19}},
         {kMode, V, 1024, 768, 0, 16, 60}},
        {5000,
         {kMode, V, 640, 480, 0, 16, 60},
         u"Drivers\\Display\\SSD",
         {{u"CxScreen", 640}, {u"CyScreen", 480}, {u"BPP", 16}, {u"Freq", 60}},
         {kMode, V, 640, 480, 0, 16, 60}},
        {6050,
         {kMode, V, 800, 600, 90, 16, 60},
         u"Drivers\\Display\\Lumaxis\\Intel2700G",
         {{u"CxScreen", 800}, {u"CyScreen", 600}, {u"Bpp", 16}, {u"VRefresh", 60}, {u"Orientation", 90}},
         {kMode, V, 800, 600, 90, 16, 60}},
    };
    // The registry is not cleared between cases. The three e740 cases still prove their writes,
    // because their codes 1, 0 and 2 differ from one to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + text(c.mode));
        DevicePtr device = make(c.type);
        ASSERT_TRUE(device);
        // Stored through the device object but read back below through the export, which gets just
        // the type, so both paths have to agree on the keys and the coding.
        ASSERT_TRUE(device->SetCurrentPhysicalMode(&c.mode));
        for (const Value& v : c.values)
            EXPECT_EQ(dword(c.key, v.name), v.value)
                << std::string(v.name, v.name + std::u16string(v.name).size());
        LXVideoMode read{};
        ASSERT_TRUE(LXGetCurrentPhysicalMode(c.type, &read));
        EXPECT_TRUE(same(read, c.read_back)) << text(read);
    }
}

// Three situations in one test, in this order: nothing stored, codes no mode belongs to, and modes
// that have no code. The order counts, because later steps overwrite the registry values that the
// first ones need absent.
TEST_F(Adapters, CodedValuesOutsideTheirTables) {
    LXVideoMode mode{};
    // Nothing stored yet: the e740 cannot tell, the others start from VGA at 60 Hz.
    EXPECT_FALSE(LXGetCurrentPhysicalMode(1000, &mode));
    // Without a stored Action the FlyPresenter reports failure as well, like the e740 without its
    // CurrentMode.
    EXPECT_FALSE(LXGetCurrentPhysicalMode(4000, &mode));
    // Here the call succeeds with nothing stored, yet width, height and depth are 0. A TRUE result
    // alone does not mean that the mode can be used.
    ASSERT_TRUE(LXGetCurrentPhysicalMode(3050, &mode));
    EXPECT_TRUE(same(mode, {kMode, V, 0, 0, 0, 0, 60}));

    // 7 lies outside the codes 0, 1 and 2 that the e740 cases above store. The read still
    // succeeds, but with size, depth and also refresh at 0, unlike the 60 Hz that 3050 starts
    // from.
    set_dword(u"Drivers\\Display\\ati", u"CurrentMode", 7);
    ASSERT_TRUE(LXGetCurrentPhysicalMode(1000, &mode));
    EXPECT_TRUE(same(mode, {kMode, V, 0, 0, 0, 0, 0})) << text(mode);

    // Storing a composite mode writes 2, yet 6, which is 4 + 2, must read as composite too. The
    // other values are absent here, so just the output type is checked.
    set_dword(u"Drivers\\Display\\PCARDVGA", u"DriverFlags", 6);
    ASSERT_TRUE(LXGetCurrentPhysicalMode(2000, &mode));
    EXPECT_EQ(mode.OutputType, C);

    struct Refused {
        DWORD type;
        LXVideoMode mode;
    };
    // The refusal depends on the whole combination: the e740 takes 800 x 600 at 8 bpp as code 2
    // but not at 16 bpp, and the FlyPresenter has no S-Video mode at 800 x 600.
    const Refused refused[] = {
        {1000, {kMode, V, 800, 600, 0, 16, 60}},
        {1000, {kMode, V, 1024, 768, 0, 8, 60}},
        {4000, {kMode, V, 1280, 1024, 0, 16, 60}},
        {4000, {kMode, S, 800, 600, 0, 16, 30}},
    };
    // Known values are put in place first, so the checks after the loop can tell a refused mode
    // that left the registry alone from one that wrote before failing. This also replaces the 7
    // from above.
    set_dword(u"Drivers\\Display\\ati", u"CurrentMode", 1);
    set_dword(u"Drivers\\Display\\FlyPresenter_CF", u"Action", 17);
    for (const Refused& r : refused) {
        DevicePtr device = make(r.type);
        EXPECT_FALSE(device->SetCurrentPhysicalMode(&r.mode)) << r.type << " " << text(r.mode);
    }
    EXPECT_EQ(dword(u"Drivers\\Display\\ati", u"CurrentMode"), 1u);
    EXPECT_EQ(dword(u"Drivers\\Display\\FlyPresenter_CF", u"Action"), 17u);
    // A type the catalogue has no device for gives FALSE rather than an empty mode.
    EXPECT_FALSE(LXGetCurrentPhysicalMode(7000, &mode));
}

TEST_F(Adapters, SampleConfigurations) {
    struct Sample {
        const char16_t* name;
        // The depth is that of the external mode. The record's own Bpp is 16 for each sample,
        // whatever stands here.
        DWORD width, height, bpp;
    };
    struct Case {
        DWORD type;
        std::vector<Sample> samples;
    };
    // The depth at one size is not the same for all adapters: 1024 x 768 is 16 bpp for 3000 but 8
    // bpp for 3050, and 1280 x 1024 is 8 bpp for both of them but 16 bpp for the Axims.
    const Case cases[] = {
        {1000, {{u"Toshiba E740 EP 640x480", 640, 480, 16}}},
        {1100, {{u"Toshiba E800 EP 640x480", 640, 480, 16}, {u"Toshiba E800 EP 800x600", 800, 600, 16}}},
        {2000,
         {{u"Colorgraphic Voyager CF 640x480", 640, 480, 16},
          {u"Colorgraphic Voyager CF 800x600", 800, 600, 16},
          {u"Colorgraphic Voyager CF 1024x768", 1024, 768, 8}}},
        {3000,
         {{u"Margi Presenter-to-Go CF 640x480", 640, 480, 16},
          {u"Margi Presenter-to-Go CF 800x600", 800, 600, 16},
          {u"Margi Presenter-to-Go CF 1024x768", 1024, 768, 16},
          {u"Margi Presenter-to-Go CF 1280x1024", 1280, 1024, 8}}},
        {3050,
         {{u"Margi Presenter-to-Go SD 640x480", 640, 480, 16},
          {u"Margi Presenter-to-Go SD 800x600", 800, 600, 16},
          {u"Margi Presenter-to-Go SD 1024x768", 1024, 768, 8},
          {u"Margi Presenter-to-Go SD 1280x1024", 1280, 1024, 8}}},
        {4000,
         {{u"LifeView FlyPresenter 640x480", 640, 480, 16},
          {u"LifeView FlyPresenter 800x600", 800, 600, 16},
          {u"LifeView FlyPresenter 1024x768", 1024, 768, 16}}},
        {5000, {{u"Icuiti M920 640x480", 640, 480, 16}}},
        {6000,
         {{u"Axim X50v VGA Out 640x480", 640, 480, 16},
          {u"Axim X50v VGA Out 800x600", 800, 600, 16},
          {u"Axim X50v VGA Out 1024x768", 1024, 768, 16},
          {u"Axim X50v VGA Out 1280x1024", 1280, 1024, 16}}},
        {6050,
         {{u"Axim X51v VGA Out 640x480", 640, 480, 16},
          {u"Axim X51v VGA Out 800x600", 800, 600, 16},
          {u"Axim X51v VGA Out 1024x768", 1024, 768, 16},
          {u"Axim X51v VGA Out 1280x1024", 1280, 1024, 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        DevicePtr device = make(c.type);
        LPCWSTR* names = nullptr;
        LXConfiguration* records = nullptr;
        // Names and records are parallel arrays: names[i] belongs to records[i]. The returned
        // count leaves out the null entry that closes the names.
        ASSERT_EQ(device->GetSampleConfigurations(&names, &records), c.samples.size());
        EXPECT_EQ(names[c.samples.size()], nullptr) << "the names end with a null entry";
        for (size_t i = 0; i < c.samples.size(); ++i) {
            const Sample& s = c.samples[i];
            const LXConfiguration& r = records[i];
            EXPECT_EQ(std::u16string(names[i]), s.name);
            // Starts from all zeros because the whole record is compared as bytes below. Any field
            // not set here, ExtBpp and ExtDarken among them, must therefore be 0 in the sample.
            LXConfiguration expected{};
            // Written as a number instead of sizeof, which pins the size of the record: a field
            // added to LXConfiguration has to be a deliberate change here too.
            expected.Size = 144;
            expected.Width = s.width;
            expected.Height = s.height;
            expected.ZoomX = expected.ZoomY = 100;
            expected.LogicalPixelsX = expected.LogicalPixelsY = 96;
            expected.Options = 0xC80;
            // Fixed at 16 even where the external mode is shallower. The Voyager's 1024 x 768
            // sample has Bpp 16 but 8 in ExtPhysicalMode, and its ExtBpp of 0 makes
            // ReadConfiguration use the mode's 8.
            expected.Bpp = 16;
            expected.TodayScreenZoom = 100;
            expected.ScrollBarZoom = 100;
            expected.TouchPadSpeed = 5;
            // 1 is the internal display, so a sample describes the panel's configuration with the
            // adapter added in the external fields.
            expected.DisplayDevice = 1;
            expected.ExtZoomX = expected.ExtZoomY = 100;
            expected.ExtDisplayDevice = c.type;
            expected.ExtPhysicalMode = {kMode, V, s.width, s.height, 0, s.bpp, 60};
            EXPECT_EQ(std::memcmp(&r, &expected, sizeof r), 0) << "sample " << i;
        }
    }
    DevicePtr device = make(2000);
    LPCWSTR* names = nullptr;
    // Without room for the records the call gives 0, and names must be null afterwards.
    EXPECT_EQ(device->GetSampleConfigurations(&names, nullptr), 0u);
    EXPECT_EQ(names, nullptr);
}

// Adapters wait for the API sets, most of them also for 20 s of uptime; the panel never waits.
TEST_F(Adapters, ReadinessFollowsTheStartUp) {
    struct Case {
        DWORD type;
        bool waits_20s;
    };
    const Case cases[] = {{1000, false}, {1100, false}, {2000, true},  {3000, true}, {3050, true},
                          {4000, true},  {5000, true},  {6000, false}, {6050, false}};
    // Each of these six sets is required. The loop below takes them away one at a time, so a set
    // dropped from the readiness check shows up by its number.
    const DWORD sets[] = {SH_FILESYS_APIS, SH_WMGR, SH_GDI, SH_SHELL, SH_COMM, SH_DEVMGR_APIS};
    // The ready sets are state of the host, not of the image, so the test starts by clearing them.
    cehost::clear_api_sets();
    DevicePtr panel = make(LX_DEVICE_INTERNAL);
    // Ready with no API set at all and before any time has been added.
    EXPECT_TRUE(LXIsDeviceReady(panel.get()));
    for (DWORD set : sets)
        cehost::set_api_ready(set, true);
    for (DWORD missing : sets) {
        cehost::set_api_ready(missing, false);
        for (const Case& c : cases)
            EXPECT_FALSE(LXIsDeviceReady(make(c.type).get())) << c.type << " without set " << missing;
        // Puts the set back before the next one is removed, so exactly one is missing in each
        // round and all six are ready after the loop.
        cehost::set_api_ready(missing, true);
    }
    // The limit itself is still too early: at 20000 ms the waiting adapters must say no, and the 1
    // ms added further down turns the answer. The comparison is thus "more than 20000", not "at
    // least".
    cehost::advance_clock(20000);
    for (const Case& c : cases)
        EXPECT_EQ(LXIsDeviceReady(make(c.type).get()), c.waits_20s ? FALSE : TRUE)
            << c.type << " at 20000 ms";
    cehost::advance_clock(1);
    for (const Case& c : cases)
        EXPECT_TRUE(LXIsDeviceReady(make(c.type).get())) << c.type << " after 20 s";
    // Leaves no ready sets behind for tests that run later in the same process.
    cehost::clear_api_sets();
}

} // namespace
