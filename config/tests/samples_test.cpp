// The devices' sample configurations stored by name on a booted 240 x 320 Pocket PC.
#include "config/samples.h"
#include "config/store.h"

#include "whole_device.h"

#include <cstring>

namespace {

// Has a booted device store its sample configurations and reads them back straight from the user's
// registry key, past the store's reader, which would validate them. The test first saves a record
// of its own under a sample's name, then creates the samples without and with overwriting; that
// order shows the record surviving the first run and giving way in the second.
class Samples : public lxtest::WholeDevice {
  protected:
    void SetUp() override {
        WholeDevice::SetUp();
        ASSERT_TRUE(boot()) << error_;
    }
    static LXConfiguration stored(LPCWSTR name) {
        // Starts zeroed, so a missing key or value reads as a record of zeros.
        LXConfiguration record{};
        HKEY key = nullptr;
        DWORD bytes = sizeof record;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, u"ControlPanel\\Display\\Configurations", 0, KEY_READ, &key) ==
            ERROR_SUCCESS) {
            RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&record), &bytes);
            RegCloseKey(key);
        }
        return record;
    }
};

TEST_F(Samples, ThePanelsSamplesAreStoredAsListedAndKeptUnlessOverwritten) {
    LXConfiguration mine{};
    mine.Width = 123;
    ASSERT_TRUE(LXSaveConfiguration(LX_DISPLAY_INTERNAL, u"Upside Down", &mine));
    ASSERT_TRUE(LXCreateSampleConfigurations(FALSE));
    for (LPCWSTR name :
         {u"Landscape Right-Handed", u"Landscape Left-Handed", u"Landscape 640x480", u"Landscape 800x600"})
        EXPECT_TRUE(LXConfigurationExist(LX_DISPLAY_INTERNAL, name));
    LXConfiguration landscape = stored(u"Landscape 640x480");
    EXPECT_EQ(landscape.Size, sizeof landscape);
    EXPECT_EQ(landscape.Width, 640u);
    EXPECT_EQ(landscape.Height, 480u);
    EXPECT_EQ(landscape.Orientation, 90u);
    EXPECT_EQ(landscape.ZoomX, LX_ZOOM_STRETCH);
    EXPECT_EQ(landscape.Bpp, 0u) << "stored unvalidated";
    EXPECT_EQ(stored(u"Upside Down").Width, 123u) << "kept without overwrite";

    ASSERT_TRUE(LXCreateSampleConfigurations(TRUE));
    // The sample carries no width: 0 takes the place of 123.
    LXConfiguration upside_down = stored(u"Upside Down");
    EXPECT_EQ(upside_down.Width, 0u);
    EXPECT_EQ(upside_down.Orientation, 180u);
}

} // namespace
