// The device catalogue: detection by driver files and OEM text, the factory, the enumeration and
// its allocation failures, and the catalogue exports.
#include "devices/adapters.h"
#include "devices/catalogue.h"
#include "engine/exports.h"

#include <cehost/heap.h>
#include <cehost/monitor.h>
#include <cehost/profile.h>
#include <ce/heap.h>
#include <ce/kernel.h>

#include "support/test_device.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Listing = std::vector<std::pair<DWORD, std::u16string>>;

// One simulated device: a profile, an optional replacement for its OEM text, and the driver files
// to add. Device turns it into a running image, and installed() then reads back what the catalogue
// finds there.
struct DeviceSetup {
    const char* profile;
    const char* oem; // null: the profile's own
    std::vector<const char*> files;
};

// A device image from SETUP: the profile, its OEM text replaced, the driver files in "\Windows"
// with those its hardware brings.
class Device {
  public:
    // The order counts: the image must exist before its current profile can be changed and before
    // files can be written into it. Both changes are in place before a test asks for the devices.
    explicit Device(const DeviceSetup& setup) : image_(setup.profile) {
        std::string reason;
        EXPECT_TRUE(cehost::start_monitors(reason)) << reason;
        if (setup.oem) {
            // Works on a copy of the whole profile and sets it back, so everything but the OEM
            // text stays as the named profile has it.
            cehost::Profile profile = cehost::current_profile();
            profile.system.oem_info = setup.oem;
            cehost::set_current_profile(profile);
        }
        // The content is plain text, not a loadable module, so the expected devices must be found
        // from the file's presence and name alone.
        for (const char* file : setup.files)
            std::ofstream(image_.host(std::string("Windows/") + file)) << "vendor driver";
    }

    // The monitors stop here, before the member image_ is destroyed, because a destructor's body
    // runs ahead of its members' destructors.
    ~Device() { cehost::stop_monitors(); }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

  private:
    cetest::TestImage image_;
};

// Reads the exported list into type and name pairs and frees the array, which belongs to the
// caller. A count of 0 returns early without looking at the pointer.
Listing installed() {
    LXDeviceInfo* list = nullptr;
    DWORD count = LXGetInstalledDisplayDevices(&list);
    Listing found;
    if (count == 0) return found;
    EXPECT_NE(list, nullptr);
    // EXPECT_NE above records a failure but carries on, so this check keeps the loop from reading
    // through null.
    if (!list) return found;
    for (DWORD i = 0; i < count; ++i) {
        found.emplace_back(list[i].DeviceType, list[i].DeviceName);
        // The array comes zero-filled: nothing follows the name's terminator.
        for (size_t c = found.back().second.size(); c < LX_DEVICE_NAME_CHARS; ++c)
            EXPECT_EQ(list[i].DeviceName[c], 0) << "record " << i << " character " << c;
    }
    LocalFree(list);
    return found;
}

// Heads the expected list of every case below, whatever driver files or OEM text the device has.
const std::pair<DWORD, std::u16string> kInternal{1, u"Internal Display"};

TEST(Catalogue, PresentDevicesInCatalogueOrder) {
    struct Case {
        DeviceSetup setup;
        Listing expected;
    };
    // Files are named out of order on purpose of the check: PresenterToGo.DLL comes before
    // PCARDVGA.DLL, yet 2000 is listed before 3000, and the one Presenter file yields both 3000
    // and 3050. The Axim rows need text and driver together: on ppc-421-qvga, "Dell Axim X50" with
    // DDI_PowerVR.DLL gives 6000, while either of them alone gives just the internal display.
    const Case cases[] = {
        {{"ppc-421-qvga", nullptr, {}}, {kInternal}},
        {{"ppc-421-qvga", nullptr, {"PresenterToGo.DLL", "PCARDVGA.DLL"}},
         {kInternal,
          {2000, u"Colorgraphic Voyager VGA CF"},
          {3000, u"Margi Presenter-to-Go CompactFlash"},
          {3050, u"Margi Presenter-to-Go SD"}}},
        {{"ppc-421-qvga", nullptr, {"SSD.DLL", "DDI_FlyPresenter.DLL", "TOSEXVGA.DLL", "ATIVGA.DLL"}},
         {kInternal,
          {1000, u"Toshiba e740 Expansion Pack"},
          {1100, u"Toshiba e800 Expansion Pack"},
          {4000, u"LifeView FlyPresenter-CF"},
          {5000, u"Icuiti M920 CF"}}},
        // Below 5.0 the X50v calls itself "Dell Axim X50" and the chip's driver is PowerVR's.
        {{"ppc-421-qvga", "Dell Axim X50", {"DDI_PowerVR.DLL"}},
         {kInternal, {6000, u"Dell Axim X50v VGA Out"}}},
        {{"ppc-421-qvga", "Dell Axim X50", {}}, {kInternal}},
        {{"ppc-421-qvga", "Dell Axim X50", {"ddi_2700g.DLL"}}, {kInternal}},
        {{"ppc-421-qvga", "Dell Axim X50v", {"DDI_PowerVR.DLL"}}, {kInternal}}, // the whole text
        {{"ppc-421-qvga", nullptr, {"DDI_PowerVR.DLL"}}, {kInternal}},
        {{"ppc-51-vga", "Dell Axim X50v", {"ddi_2700g.DLL"}}, {kInternal, {6000, u"Dell Axim X50v VGA Out"}}},
        {{"ppc-51-vga", "Dell Axim X50", {"ddi_2700g.DLL"}}, {kInternal}},
        {{"ppc-51-vga", "Dell Axim X50v", {"DDI_PowerVR.DLL"}}, {kInternal}},
        {{"ppc-51-vga", "Dell Axim X51v", {"ddi_2700g.DLL"}}, {kInternal, {6050, u"Dell Axim X51v VGA Out"}}},
        {{"ppc-421-qvga", "Dell Axim X51v", {"DDI_PowerVR.DLL"}},
         {kInternal, {6050, u"Dell Axim X51v VGA Out"}}},
        {{"ppc-51-vga", "dell axim x51v", {"ddi_2700g.DLL"}}, {kInternal}}, // case counts
        // The shipped Axims: the chip's driver comes with their panel.
        {{"ppc-51-x51v", nullptr, {}}, {kInternal, {6050, u"Dell Axim X51v VGA Out"}}},
        {{"ppc-421-x50v", nullptr, {}}, {kInternal, {6000, u"Dell Axim X50v VGA Out"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setup.profile) + " " + (c.setup.oem ? c.setup.oem : "-") + " " +
                     std::to_string(c.setup.files.size()) + " files");
        // Lives for one pass of the loop, so its files and OEM text are gone before the next case
        // builds its own image.
        Device device(c.setup);
        EXPECT_EQ(installed(), c.expected);
    }
}

TEST(Catalogue, FactoryFieldsPerDevice) {
    struct Case {
        const char* profile;
        DWORD type;
        const char16_t* name;
        const char16_t* driver_file;
    };
    // Type 6000 appears twice because its driver file depends on the profile: DDI_PowerVR.DLL on
    // ppc-421-qvga, ddi_2700g.DLL on ppc-51-vga.
    const Case cases[] = {
        {"ppc-421-qvga", 1000, u"Toshiba e740 Expansion Pack", u"ATIVGA.DLL"},
        {"ppc-421-qvga", 1100, u"Toshiba e800 Expansion Pack", u"TOSEXVGA.DLL"},
        {"ppc-421-qvga", 2000, u"Colorgraphic Voyager VGA CF", u"PCARDVGA.DLL"},
        {"ppc-421-qvga", 3000, u"Margi Presenter-to-Go CompactFlash", u"PresenterToGo.DLL"},
        {"ppc-421-qvga", 3050, u"Margi Presenter-to-Go SD", u"PresenterToGo.DLL"},
        {"ppc-421-qvga", 4000, u"LifeView FlyPresenter-CF", u"DDI_FlyPresenter.DLL"},
        {"ppc-421-qvga", 5000, u"Icuiti M920 CF", u"SSD.DLL"},
        {"ppc-421-qvga", 6000, u"Dell Axim X50v VGA Out", u"DDI_PowerVR.DLL"},
        {"ppc-51-vga", 6000, u"Dell Axim X50v VGA Out", u"ddi_2700g.DLL"},
        {"ppc-51-vga", 6050, u"Dell Axim X51v VGA Out", u"ddi_2700g.DLL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " on " + c.profile);
        cetest::TestImage image(c.profile);
        // The factory makes an object by type without looking for the hardware: no driver file was
        // added here, and the object comes back with Present false and no module loaded.
        CLXVideoDriver* device = LXGetVideoDriver(c.type);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->DeviceType, c.type);
        EXPECT_EQ(std::u16string(device->DeviceName), c.name);
        EXPECT_EQ(std::u16string(device->DriverFileName), c.driver_file);
        EXPECT_FALSE(device->Present);
        EXPECT_EQ(device->DeviceModule, nullptr);
        EXPECT_EQ(device->ControlOverlay, 0u);
        EXPECT_EQ(device->PointerOverlay, 1u);
        EXPECT_TRUE(LXReleaseVideoDriver(device));
    }
}

TEST(Catalogue, NoObjectOutsideTheTen) {
    cetest::TestImage image;
    for (DWORD type : {0u, 7000u, 2u, 999u, 6001u, 0xFFFFFFFFu}) {
        // Cleared each time so that the code read below comes from this call and not from the
        // previous type.
        SetLastError(0);
        EXPECT_EQ(LXGetVideoDriver(type), nullptr) << type;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << type;
    }
    // The base of the Axims exists as a class all the same.
    CLXVideoDriver* chip = new CLXIntel2700G(nullptr);
    // Built directly with new, as the factory has no type for it, and therefore ended with delete
    // rather than LXReleaseVideoDriver.
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->DeviceType, LX_DEVICE_INTEL_2700G);
    EXPECT_EQ(std::u16string(chip->DeviceName), u"Intel 2700G Multimedia Accelerator");
    LPCWSTR* names = nullptr;
    LXConfiguration* records = nullptr;
    EXPECT_EQ(chip->GetSampleConfigurations(&names, &records), 0u);
    // With no samples the out pointer keeps the null it was given.
    EXPECT_EQ(names, nullptr);
    delete chip;
}

TEST(Catalogue, OutOfMemoryInTheFactoryGivesNoObject) {
    cetest::TestImage image;
    // Makes the first allocation from here on fail; passing 0 afterwards switches the failure off
    // again.
    cehost::fail_allocation(1);
    EXPECT_EQ(LXGetVideoDriver(LX_DEVICE_VOYAGER), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    cehost::fail_allocation(0);
}

// Ends an enumeration's result: the objects go first, through their base pointer, then the array
// that holds them, which comes from the local heap.
void destroy(CLXVideoDriver** devices, DWORD count) {
    for (DWORD i = 0; i < count; ++i)
        delete devices[i];
    LocalFree(devices);
}

// Every allocation of an enumeration fails in turn: a device object that cannot be made is left
// out, an array that cannot be made or grown gives 0 devices; nothing is left behind either way.
TEST(Catalogue, EnumerationUnderAllocationFailures) {
    Device device({"ppc-421-qvga", nullptr, {"PresenterToGo.DLL", "PCARDVGA.DLL"}});
    // The internal display, 2000 for PCARDVGA.DLL, and 3000 and 3050 for PresenterToGo.DLL.
    constexpr DWORD kFull = 4;
    CLXVideoDriver* const kUntouched = nullptr;
    // A non-null address that no enumeration would hand out, so an untouched out pointer can be
    // told from one set to null or to a new array.
    CLXVideoDriver** const kMarker = const_cast<CLXVideoDriver**>(&kUntouched);
    // Taken after the device is set up, so that only memory left over from an enumeration shows as
    // a difference.
    const ULONGLONG before = cehost::device_memory_in_use();
    unsigned array_failures = 0, object_failures = 0;
    // The limit only has to exceed the number of allocations in one enumeration. Past that number
    // nothing fails, the count is 4 and neither tally grows.
    for (unsigned n = 1; n <= 60; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        CLXVideoDriver** devices = kMarker;
        cehost::fail_allocation(n);
        DWORD count = EnumerateDisplayDevices(&devices);
        cehost::fail_allocation(0);
        if (count == 0) {
            ++array_failures;
            EXPECT_EQ(devices, kMarker) << "no array handed out";
        } else {
            EXPECT_GE(count, kFull - 1) << "at most the one device whose object failed is missing";
            // A failed object of an absent device leaves the count at 4 and is not tallied; only a
            // present one brings it down to 3.
            if (count == kFull - 1) ++object_failures;
            destroy(devices, count);
        }
        EXPECT_EQ(cehost::device_memory_in_use(), before);
    }
    // The first array and its three growths; the four present objects and the absent ones.
    EXPECT_EQ(array_failures, 4u);
    // A lower bound, since a present device may need more than one allocation, and each that fails
    // would drop it again.
    EXPECT_GE(object_failures, 4u);

    EXPECT_EQ(LXGetInstalledDisplayDevices(nullptr), 0u);
    LXDeviceInfo* const marker = reinterpret_cast<LXDeviceInfo*>(kMarker);
    unsigned export_failures = 0;
    // The same sweep through the export, which turns the objects into plain records. The caller
    // frees a single block here, so objects left behind by the export would show in the memory
    // check.
    for (unsigned n = 1; n <= 60; ++n) {
        LXDeviceInfo* list = marker;
        cehost::fail_allocation(n);
        DWORD count = LXGetInstalledDisplayDevices(&list);
        cehost::fail_allocation(0);
        if (count == 0) {
            ++export_failures;
            EXPECT_EQ(list, marker);
        } else {
            LocalFree(list);
        }
        EXPECT_EQ(cehost::device_memory_in_use(), before) << "allocation " << n;
    }
    // The four array failures counted above plus one for the records. A failed device object does
    // not add to this, as the list is then only shorter.
    EXPECT_EQ(export_failures, 5u) << "the pointer array, its growths and the record array";
}

TEST(Catalogue, OutputTypesPerDevice) {
    cetest::TestImage image;
    using Types = std::vector<std::pair<DWORD, std::u16string>>;
    const Types all = {{0x800, u"VGA"}, {0x1000, u"Composite"}, {0x2000, u"S-Video"}};
    const Types vga = {{0x800, u"VGA"}};
    struct Case {
        DWORD type;
        Types expected;
    };
    // Type 1 is a known device without external outputs, so it gives 0 just as the unknown type
    // 7000 does further down.
    const Case cases[] = {
        {1, {}},     {1000, vga}, {1100, vga}, {2000, all}, {3000, vga},
        {3050, vga}, {4000, all}, {5000, vga}, {6000, vga}, {6050, vga},
    };
    for (const Case& c : cases) {
        // The 8 is a marker that is never read through: when the count is 0 the pointer must still
        // hold it, and LocalFree must not be given it.
        LXOutputTypeInfo* list = reinterpret_cast<LXOutputTypeInfo*>(8);
        DWORD count = LXGetAllDisplayOutputTypes(c.type, &list);
        // Stops the test on a wrong count, before the loop below reads records that may not be
        // there.
        ASSERT_EQ(count, c.expected.size()) << c.type;
        Types found;
        for (DWORD i = 0; i < count; ++i)
            found.emplace_back(list[i].OutputType, list[i].Name);
        EXPECT_EQ(found, c.expected) << c.type;
        if (count)
            LocalFree(list);
        else
            EXPECT_EQ(list, reinterpret_cast<LXOutputTypeInfo*>(8)) << c.type;
    }
    LXOutputTypeInfo* list = reinterpret_cast<LXOutputTypeInfo*>(8);
    EXPECT_EQ(LXGetAllDisplayOutputTypes(7000, &list), 0u);
    // A null out pointer yields 0 even for type 2000, which has three outputs to report.
    EXPECT_EQ(LXGetAllDisplayOutputTypes(2000, nullptr), 0u);
    EXPECT_EQ(list, reinterpret_cast<LXOutputTypeInfo*>(8));
}

} // namespace
