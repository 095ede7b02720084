// HLXVideo.dll loads as a device module.
#include <ce/kernel.h>

#include "support/test_device.h"

#include <gtest/gtest.h>

// The load asks for a name whose case differs from the file's, yet the lookup gives the same
// handle. After one FreeLibrary the lookup finds nothing, so no reference is left.
TEST(HLXVideoModule, LoadsByAnyCaseAndNamesItsFile) {
    cetest::TestImage image;
    HMODULE module = LoadLibraryW(u"hlxvideo.DLL");
    ASSERT_NE(module, nullptr) << GetLastError();
    EXPECT_EQ(GetModuleHandleW(u"HLXVideo.dll"), module);
    WCHAR path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(module, path, MAX_PATH), 0u);
    EXPECT_EQ(std::u16string(path), u"\\Windows\\HLXVideo.dll");
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleW(u"HLXVideo.dll"), nullptr);
}
