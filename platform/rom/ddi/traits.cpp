// Traits from the profile and, for TESTDDI.DLL, from HKLM "Drivers\TestDDI".
#include "traits.h"

#include "rotation.h"

#include <ce/escape.h>
#include <ce/kernel.h>
#include <cehost/profile.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#ifndef DDI_TEST_DRIVER
// Builds the set of traits that steers the driver: the rotations come from the current profile,
// and a test build then lets registry values override them or switch failures on. read_traits
// gathers everything into one Traits value, whose small methods answer questions from it, while
// load_refused reads its own switch separately. In a build where this macro is 0, the registry is
// not consulted at all.
#define DDI_TEST_DRIVER 0
#endif

namespace ddi {
namespace {

constexpr bool kTestDriver = DDI_TEST_DRIVER != 0;
constexpr const WCHAR* kTestKey = u"Drivers\\TestDDI";

// Ties a registry value name to the Traits flag it sets, so a new plain switch needs only a bool
// and a row below. FailLoad and NoRotation have no row because they do not simply set a flag.
struct Switch {
    const WCHAR* name;
    bool Traits::*flag;
};
constexpr Switch kSwitches[] = {
    {u"FailDisplayInit", &Traits::fail_display_init},
    {u"FailGetModes", &Traits::fail_get_modes},
    {u"FailEnablePDEV", &Traits::fail_enable_pdev},
    {u"FailEnableSurface", &Traits::fail_enable_surface},
    {u"NoGradientFill", &Traits::no_gradient_fill},
    {u"NoAlphaBlend", &Traits::no_alpha_blend},
    {u"NoContrastControl", &Traits::no_contrast_control},
    {u"NoPowerHandler", &Traits::no_power_handler},
    {u"NoPowerSetRequest", &Traits::no_power_set_request},
};

class TestKey {
  public:
    TestKey() {
        // A key that cannot be opened leaves the handle null, which makes every switch off and the
        // version list empty.
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTestKey, 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    ~TestKey() {
        if (key_) RegCloseKey(key_);
    }
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;

    // A switch is on when its value is a non-zero DWORD.
    bool on(const WCHAR* name) const {
        // size goes in as 4, so a longer value fails the query and counts as off; a shorter one of
        // another type is caught by the type check.
        DWORD type = 0, value = 0, size = sizeof(value);
        if (!key_ || RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
                         ERROR_SUCCESS)
            return false;
        return type == REG_DWORD && value != 0;
    }

    // "RefuseVersions": a DWORD with one version, or a multi-string of numbers (decimal or 0x hex).
    std::vector<ULONG> versions(const WCHAR* name) const {
        std::vector<ULONG> out;
        DWORD type = 0, size = 0;
        if (!key_ || RegQueryValueExW(key_, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return out;
        // Two spare zero bytes end the text even if the stored value lacks its terminator, and
        // give an odd last byte a partner.
        std::vector<BYTE> data(size + 2, 0);
        if (RegQueryValueExW(key_, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return out;
        if (type == REG_DWORD && size == 4) {
            out.push_back(ULONG(data[0]) | ULONG(data[1]) << 8 | ULONG(data[2]) << 16 | ULONG(data[3]) << 24);
        } else if (type == REG_MULTI_SZ) {
            std::string text;
            for (size_t i = 0; i + 1 < data.size(); i += 2) {
                char16_t c = char16_t(data[i] | data[i + 1] << 8);
                text.push_back(c == 0 ? '\n' : char(c));
            }
            size_t at = 0;
            while (at < text.size()) {
                size_t end = text.find('\n', at);
                std::string item = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
                char* end_of_number = nullptr;
                // Base 0 takes the radix from the prefix, so "0x10" gives 16, "10" gives 10 and
                // "010" gives 8.
                ULONG v = ULONG(std::strtoul(item.c_str(), &end_of_number, 0));
                // Terminators produce empty items, which would otherwise parse as version 0; an
                // item with trailing characters, such as "5x", is dropped whole.
                if (!item.empty() && *end_of_number == 0) out.push_back(v);
                if (end == std::string::npos) break;
                at = end + 1;
            }
        }
        return out;
    }

  private:
    HKEY key_ = nullptr;
};

} // namespace

bool Traits::supports(int degrees) const {
    return std::find(rotations.begin(), rotations.end(), degrees) != rotations.end();
}

ULONG Traits::rotation_codes() const {
    ULONG codes = 0;
    // Codes are combined with OR, so the order of the angles and any duplicates make no
    // difference.
    for (int angle : rotations)
        codes |= code_of_angle(angle);
    return codes;
}

bool Traits::answers_query(ULONG code) const {
    return !(no_power_set_request && code == IOCTL_POWER_SET);
}

Traits read_traits() {
    Traits t;
    t.rotations = cehost::current_profile().panel.rotations;
    // The unrotated position is supported even if the profile does not list it.
    if (!t.supports(0)) t.rotations.push_back(0);
    if constexpr (kTestDriver) {
        TestKey key;
        for (const Switch& s : kSwitches)
            t.*s.flag = key.on(s.name);
        t.refused_versions = key.versions(u"RefuseVersions");
        // Replaces the whole list, so it must come after the profile's angles are read.
        if (key.on(u"NoRotation")) t.rotations = {0};
    }
    return t;
}

bool load_refused() {
    // The temporary key is closed again before the function returns.
    if constexpr (kTestDriver) return TestKey().on(u"FailLoad");
    return false;
}

} // namespace ddi
