// HLXGAPI in pass-through mode over a game library that answers each call with its own value:
// what works before the display opens, what reaches the real library after, the missing name, and
// which library the module's own file name makes it load.
#include "gapi/tests/fake_gx.h"
#include "support/test_device.h"

#include <ce/gx.h>
#include <ce/kernel.h>
#include <ce/modules.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace fake_gx;

using PFN_Flag = int (*)(int);
using PFN_Plain = int (*)();
using PFN_Address = void* (*)();

class HlxGapi : public testing::Test {
  protected:
    // The file FROM of the image's \Windows, copied as AS (replacing what is there).
    void install(const std::string& from, const std::string& as) {
        fs::copy_file(image_.host("Windows/" + from), image_.host("Windows/" + as),
                      fs::copy_options::overwrite_existing);
    }
    void remove(const std::string& name) { fs::remove(image_.host("Windows/" + name)); }
    void load(LPCWSTR name) {
        module_ = LoadLibraryW(name);
        ASSERT_NE(module_, nullptr) << GetLastError();
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }
    template <class F> F gx(GxFunction f) const {
        auto p = reinterpret_cast<F>(GetProcAddress(module_, gx_function_name(f)));
        EXPECT_NE(p, nullptr) << gx_function_name(f);
        return p;
    }
    template <class F> F own(const char* name) const {
        auto p = reinterpret_cast<F>(GetProcAddress(module_, name));
        EXPECT_NE(p, nullptr) << name;
        return p;
    }
    int open() const { return gx<PFN_GXOpenDisplay>(GxFunction::OpenDisplay)(nullptr, GX_FULLSCREEN); }

    cetest::TestImage image_;
    HMODULE module_ = nullptr;
};

struct PlainCall {
    GxFunction function;
    int before_open; // what HLXGAPI answers before GXOpenDisplay
    int open;        // and after, in pass-through
};
// GXSuspend's name is missing in the real library: only it fails.
constexpr PlainCall kPlainCalls[] = {
    {GxFunction::EndDraw, 0, kEndDraw},       {GxFunction::OpenInput, 0, kOpenInput},
    {GxFunction::CloseInput, 0, kCloseInput}, {GxFunction::Suspend, 0, 0},
    {GxFunction::Resume, 0, kResume},         {GxFunction::IsDisplayDRAMBuffer, kDramBuffer, kDramBuffer},
};

TEST_F(HlxGapi, PassThroughReachesTheRealLibraryOnlyOnceTheDisplayIsOpen) {
    install("LXFakeGx.dll", "gx.dll");
    load(u"HLXGAPI.dll");
    // No product driver runs: the mode stays pass-through.
    EXPECT_EQ(own<PFN_Flag>("GXUseLumaxis")(1), 0);
    EXPECT_EQ(own<PFN_Plain>("GXIsLumaxisPresent")(), 0);
    for (const PlainCall& c : kPlainCalls)
        EXPECT_EQ(gx<PFN_Plain>(c.function)(), c.before_open) << gx_function_name(c.function);
    EXPECT_EQ(gx<PFN_GXBeginDraw>(GxFunction::BeginDraw)(), nullptr);
    EXPECT_EQ(gx<PFN_GXCloseDisplay>(GxFunction::CloseDisplay)(), 0);
    EXPECT_EQ(gx<PFN_GXSetViewport>(GxFunction::SetViewport)(10, 20, 0, 0), kSetViewport);
    GXDisplayProperties p = gx<PFN_GXGetDisplayProperties>(GxFunction::GetDisplayProperties)();
    EXPECT_EQ(std::memcmp(&p, &kProperties, sizeof p), 0);
    EXPECT_EQ(gx<PFN_GXGetDefaultKeys>(GxFunction::GetDefaultKeys)(GX_NORMALKEYS).Up.vk, kUpKey);

    ASSERT_EQ(open(), 1);
    EXPECT_EQ(open(), 0); // already open
    EXPECT_EQ(gx<PFN_GXBeginDraw>(GxFunction::BeginDraw)(), kFrame);
    for (const PlainCall& c : kPlainCalls)
        EXPECT_EQ(gx<PFN_Plain>(c.function)(), c.open) << gx_function_name(c.function);
    // Only a virtual-mode open fills the device information.
    EXPECT_EQ(own<PFN_Address>("GXBeginRead")(), nullptr);
    EXPECT_EQ(gx<PFN_GXCloseDisplay>(GxFunction::CloseDisplay)(), kCloseDisplay);
    EXPECT_EQ(gx<PFN_GXCloseDisplay>(GxFunction::CloseDisplay)(), 0);
}

struct Placement {
    const char* interposer; // the file name HLXGAPI is installed under
    const char* real;       // where the fake library lies
    int opens;              // what GXOpenDisplay answers in pass-through
};
constexpr Placement kPlacements[] = {
    {"gx.dll", "HLXgx.dll", 1},     // in place of gx.dll: the device's library kept aside
    {"HLXGAPI.dll", "gx.dll", 1},   // under its own name: gx.dll
    {"GX.DLL", "HLXgx.dll", 0},     // the test is case-sensitive: gx.dll is found, and it is itself
    {"gx.dll", "HLXgx-old.dll", 0}, // nothing kept aside: no real library
};

TEST_F(HlxGapi, ItsOwnFileNameChoosesTheRealLibrary) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(std::string(p.interposer) + " over " + p.real);
        const std::string interposer = p.interposer, own = "HLXGAPI.dll";
        remove("gx.dll");
        if (interposer != own) install(own, interposer);
        install("LXFakeGx.dll", p.real);
        std::u16string name(p.interposer, p.interposer + std::strlen(p.interposer));
        load(name.c_str());
        EXPECT_EQ(open(), p.opens);
        FreeLibrary(module_);
        module_ = nullptr;
        if (interposer != own) remove(interposer);
        remove(p.real);
    }
}

} // namespace
