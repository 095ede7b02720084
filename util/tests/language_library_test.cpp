// Loading the language library: the variant names in the loader's order for the screen's shape
// and the user's language, the fall-back to the base, and the registry's library name.
#include "util/language_library.h"
#include "util/library.h"

#include "language_device.h"

#include <ce/errors.h>
#include <ce/modules.h>
#include <ce/registry.h>
#include <ce/resources.h>
#include <ce/sync.h>

namespace langtest {
namespace {

constexpr LPCWSTR kBase = u"HLXString.dll";
// Source of the variant copies. As they all hold the same strings, the tests tell them apart by
// the path of the loaded module.
constexpr const char* kGerman = "HLXString.dll.0407.MUI";

// The device path of the module, then frees it.
std::u16string file_of(HMODULE module) {
    // A text that no device path can equal, so a failed load shows up as a readable mismatch.
    if (!module) return u"<none>";
    WCHAR path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    FreeLibrary(module);
    return path;
}

std::u16string string_of(HMODULE module, UINT id) {
    WCHAR text[256] = {};
    LoadStringW(module, id, text, 256);
    return text;
}

using LanguageLoader = LanguageDevice;

TEST_F(LanguageLoader, OnALandscapeScreenTriesTheFourNamesInOrderThenTheBase) {
    // Wider than high, so the loader uses the LS tag.
    boot("hpc-30-wide", 0x0409); // 640 x 240
    // Every variant name present (each a copy of the German library), and a portrait one that a
    // landscape screen never asks for. Taking away the one that loaded shows the next in line.
    const char* order[] = {"HLXString.dll.LS.0409.MUI", "HLXString.dll.0409.MUI", "HLXString.dll.LS.MUI"};
    for (const char* name : order)
        place(name, kGerman);
    place("HLXString.dll.PT.0409.MUI", kGerman);
    place("HLXString.dll.PT.MUI", kGerman);
    for (const char* name : order) {
        SCOPED_TRACE(name);
        std::string expected = std::string("\\Windows\\") + name;
        EXPECT_EQ(file_of(LoadLibraryForLanguageAndAspectRatio(kBase)),
                  std::u16string(expected.begin(), expected.end()));
        // file_of has already freed the module, so its file can go and the next pass has to settle
        // for the next name.
        remove(name);
    }
    EXPECT_EQ(file_of(LoadLibraryForLanguageAndAspectRatio(kBase)), u"\\Windows\\HLXString.dll");

    // With the variants gone too, every name the loader tries now fails.
    remove("HLXString.dll");
    EXPECT_EQ(LoadLibraryForLanguageAndAspectRatio(kBase), nullptr) << "no variant and no base";
}

// At first only the general PT variant fits, as the LS file is for the other shape. Once the PT
// file with the language is added, it wins, being earlier in the order.
TEST_F(LanguageLoader, APortraitScreenAsksForThePortraitVariants) {
    boot("ppc-421-qvga", 0x0409); // 240 x 320
    place("HLXString.dll.LS.0409.MUI", kGerman);
    place("HLXString.dll.PT.MUI", kGerman);
    EXPECT_EQ(file_of(LoadLibraryForLanguageAndAspectRatio(kBase)), u"\\Windows\\HLXString.dll.PT.MUI");
    place("HLXString.dll.PT.0409.MUI", kGerman);
    EXPECT_EQ(file_of(LoadLibraryForLanguageAndAspectRatio(kBase)), u"\\Windows\\HLXString.dll.PT.0409.MUI");
}

// The parameter is the name of the device profile to boot.
class GermanLoader : public LanguageDevice, public testing::WithParamInterface<const char*> {};

// The image has no German variant for either shape, so both screens reach the second name, the one
// with the language alone.
TEST_P(GermanLoader, TheGermanLanguageLoadsTheGermanLibrary) {
    boot(GetParam(), 0x0407);
    HMODULE module = LoadLibraryForLanguageAndAspectRatio(kBase);
    EXPECT_EQ(string_of(module, 41014), u"Querformat");
    EXPECT_EQ(string_of(module, 20497), u"Abbrechen");
    // Must come last, because file_of frees the module that the string checks use.
    EXPECT_EQ(file_of(module), u"\\Windows\\HLXString.dll.0407.MUI");
}

TEST_F(LanguageLoader, ALibraryForOneTaskIsFreedWhenTheTaskEnds) {
    boot("ppc-421-qvga", 0x0407);
    {
        LXLibrary strings = LXLibrary::for_language(kBase);
        EXPECT_EQ(string_of(strings.handle(), 41013), u"Hochformat");
        // GetModuleHandleW takes no reference, so this check does not keep the library loaded past
        // the scope and the null below proves that it was freed.
        EXPECT_EQ(GetModuleHandleW(u"HLXString.dll.0407.MUI"), strings.handle());
    }
    EXPECT_EQ(GetModuleHandleW(u"HLXString.dll.0407.MUI"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(OnEitherShape, GermanLoader, testing::Values("hpc-30-wide", "ppc-421-qvga"));

TEST_F(LanguageLoader, ANullBaseLoadsNothing) {
    boot("ppc-421-qvga", 0x0409);
    // Cleared first, so the error checked below must come from this call.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryForLanguageAndAspectRatio(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

constexpr LPCWSTR kKey = u"Software\\Lumaxis Test";
constexpr LPCWSTR kValue = u"Strings";

void set_name(const std::u16string& name) {
    HKEY key;
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    // The size is in bytes and includes the terminator: "Other.dll" is 9 characters and is stored
    // as 20 bytes.
    RegSetValueExW(key, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                   DWORD((name.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
}

TEST_F(LanguageLoader, TheRegistryNamesTheLibraryAndTheDefaultStandsIn) {
    boot("ppc-421-qvga", 0x0407);
    place("Other.dll", "HLXString.dll");
    // The only variant of Other.dll, so the two names with the language fail before this one
    // loads.
    place("Other.dll.PT.MUI", kGerman);
    struct Case {
        const char* what;
        const char16_t* value; // null: the value is missing
        LPCWSTR default_name;
        const char16_t* loaded;
    } cases[] = {
        {"no value: the default, in the user's language", nullptr, kBase,
         u"\\Windows\\HLXString.dll.0407.MUI"},
        {"the value's library, by the same rules", u"Other.dll", kBase, u"\\Windows\\Other.dll.PT.MUI"},
        {"a value naming nothing: the default", u"Missing.dll", kBase, u"\\Windows\\HLXString.dll.0407.MUI"},
        {"a value naming nothing and no default", u"Missing.dll", nullptr, u"<none>"},
        {"no value and no default", nullptr, nullptr, u"<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the value of the previous case. On the first pass there may be no key yet, so
        // the result is not checked.
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey);
        if (c.value) set_name(c.value);
        EXPECT_EQ(file_of(LoadLibraryFromRegistryValue(HKEY_LOCAL_MACHINE, kKey, kValue, c.default_name)),
                  c.loaded);
    }
}

} // namespace
} // namespace langtest
