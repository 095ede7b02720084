// The string libraries' contents and MessageBoxFromResource: the box shows the library's caption
// and text with the caller's style and gives back the queued answer; a missing string shows none.
#include "util/language_library.h"
#include "util/language_strings.h"

#include "language_device.h"

#include <ce/message_box.h>
#include <ce/modules.h>
#include <ce/resources.h>

#include <algorithm>

namespace langtest {
namespace {

// Boots an emulated device in a chosen language, loads the string library that fits it and checks
// its strings, first directly by id and then through MessageBoxFromResource. The boot has to come
// before the load, because the language given to it selects the library. The message box tests
// work on the device's queue of prepared answers and its record of shown boxes, so they can tell
// an answer taken from the queue from a default one. Each test frees the module it loaded.
constexpr LPCWSTR kBase = u"HLXString.dll";

// An id that loads nothing leaves the zeroed buffer alone and comes back as an empty string, which
// is how the tests recognise a missing string. Text beyond 1023 characters would be cut.
std::u16string string_of(HMODULE module, UINT id) {
    WCHAR text[1024] = {};
    LoadStringW(module, id, text, 1024);
    return text;
}

// The ids the modules take from the library, as runs of consecutive ids.
struct IdRun {
    // Both ends are included: {24866, 24868} stands for three ids, and a single id is written
    // twice.
    UINT first, last;
};
// Grouped by the module that uses them, so an id may occur in more than one group; 24577 is in
// both of the first two. The repetition only checks it twice.
constexpr IdRun kModuleIds[] = {
    // HLXVideo: warnings and reset, pop-up menu, orientation texts.
    {24577, 24577},
    {24584, 24584},
    {24838, 24838},
    {24840, 24840},
    {24842, 24842},
    {24866, 24868},
    {20512, 20512},
    {40992, 40993},
    {40995, 40996},
    {41008, 41018},
    {41040, 41040},
    {41042, 41051},
    {41056, 41061},
    {41072, 41074},
    {41077, 41077},
    {41100, 41102},
    {65287, 65287},
    {65296, 65296},
    // HLXControlPanel.
    {4096, 4096},
    {4099, 4102},
    {20496, 20497},
    {24576, 24577},
    {24579, 24583},
    {24585, 24586},
    {24834, 24836},
    {24841, 24841},
    {24845, 24845},
    {24865, 24865},
    {24869, 24869},
    {24900, 24901},
    {40960, 40960},
    {40992, 40995},
    {41007, 41008},
    {41024, 41026},
    {41040, 41040},
    {41052, 41052},
    {41056, 41056},
    {41072, 41078},
    {41100, 41105},
    {45056, 45057},
    {45062, 45065},
    {45073, 45073},
    {49152, 49152},
    {49168, 49170},
    {49184, 49196},
    {49198, 49200},
    {49216, 49217},
    {49233, 49236},
    {57344, 57344},
    {57347, 57348},
    {61440, 61442},
    {61444, 61444},
    // HLXTouch and HLXRestore.
    {24844, 24844},
    {65298, 65299},
};

// Format strings: the one conversion each carries.
struct FormatCase {
    UINT id;
    const char16_t* conversion;
};
constexpr FormatCase kFormats[] = {{24867, u"%d"}, {24841, u"%s"}};

// With a count of exactly one percent sign, finding the expected conversion also proves that it is
// the only one.
size_t count_of(const std::u16string& text, char16_t c) {
    return size_t(std::count(text.begin(), text.end(), c));
}

using LanguageStrings = LanguageDevice;

// TEST_P needs a fixture with a parameter, here the language to boot with; the plain TEST_F cases
// use the alias above.
class LanguageLibraries : public LanguageDevice, public testing::WithParamInterface<LANGID> {};

TEST_P(LanguageLibraries, HoldEveryIdTheModulesUseAndKeepTheFormats) {
    boot("ppc-421-qvga", GetParam());
    HMODULE module = LoadLibraryForLanguageAndAspectRatio(kBase);
    ASSERT_NE(module, nullptr);
    for (const IdRun& run : kModuleIds)
        for (UINT id = run.first; id <= run.last; ++id)
            EXPECT_FALSE(string_of(module, id).empty()) << id;
    for (const FormatCase& f : kFormats) {
        std::u16string text = string_of(module, f.id);
        // A translation that lost its conversion, gained a second one or contains a literal "%%"
        // fails here, before a caller could pass mismatched arguments to the format.
        EXPECT_EQ(count_of(text, u'%'), 1u) << f.id;
        EXPECT_NE(text.find(f.conversion), std::u16string::npos) << f.id;
    }
    FreeLibrary(module);
}

INSTANTIATE_TEST_SUITE_P(EnglishAndGerman, LanguageLibraries,
                         testing::Values(LANGID(0x0409), LANGID(0x0407)));

TEST_F(LanguageStrings, TheQuestionFormatQuotesTheName) {
    boot("ppc-421-qvga", 0x0409);
    HMODULE module = LoadLibraryForLanguageAndAspectRatio(kBase);
    EXPECT_EQ(string_of(module, 24841), u"Delete \"%s\"?");
    FreeLibrary(module);
}

TEST_F(LanguageStrings, AMessageBoxShowsTheLibrarysCaptionAndTextAndReturnsTheQueuedAnswer) {
    boot("ppc-421-qvga", 0x0407);
    HMODULE module = LoadLibraryForLanguageAndAspectRatio(kBase);
    ASSERT_NE(module, nullptr);
    HWND owner = reinterpret_cast<HWND>(uintptr_t(0x5678));
    // The answer must be queued before the call, since the box takes it while it is being shown.
    cehost::push_message_box_answer(IDCANCEL);
    // The text id comes before the caption id: 24840 is the message and 24577 the caption.
    EXPECT_EQ(MessageBoxFromResource(owner, module, 24840, 24577, 0x40031), IDCANCEL);

    auto boxes = cehost::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, owner);
    EXPECT_EQ(boxes[0].caption, u"Lumaxis");
    EXPECT_EQ(boxes[0].text, string_of(module, 24840));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the rest of the text may change.
    EXPECT_EQ(boxes[0].text.rfind(u"Das Gerät muss neu starten", 0), 0u);
    EXPECT_EQ(boxes[0].style, 0x40031u);
    EXPECT_TRUE(boxes[0].queued);
    FreeLibrary(module);
}

TEST_F(LanguageStrings, AnEmptyQueueAnswersTheDefaultButtonAndSaysSo) {
    boot("ppc-421-qvga", 0x0409);
    HMODULE module = LoadLibraryForLanguageAndAspectRatio(kBase);
    // The restore tool's question: OK and Cancel, OK the default.
    EXPECT_EQ(MessageBoxFromResource(nullptr, module, 65299, 65298, 0x40031), IDOK);
    auto boxes = cehost::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Restore Factory Settings");
    // IDOK alone would not show where the answer came from; the flag tells that it was the default
    // and not a queued one.
    EXPECT_FALSE(boxes[0].queued);
    // Both fragments must stand in the same log line, so a caption and a default button from
    // different boxes do not count.
    auto said = std::find_if(log_.begin(), log_.end(), [](const std::string& line) {
        return line.find("message box \"Restore Factory Settings\"") != std::string::npos &&
               line.find("default button IDOK") != std::string::npos;
    });
    EXPECT_NE(said, log_.end()) << "the device log tells that nobody answered";
    FreeLibrary(module);
}

TEST_F(LanguageStrings, AMissingStringShowsNoBox) {
    boot("ppc-421-qvga", 0x0409);
    HMODULE module = LoadLibraryForLanguageAndAspectRatio(kBase);
    // This answer is bait: a box shown by mistake would consume it, and the count of pending
    // answers at the end would no longer be 1.
    cehost::push_message_box_answer(IDOK);
    // Each row spoils one argument and keeps the other two valid, so a failure points to a single
    // check.
    struct Case {
        const char* what;
        HMODULE module;
        UINT text, caption;
    } cases[] = {
        {"no text", module, 1, 24577},
        {"no caption", module, 24840, 1},
        {"no library", nullptr, 24840, 24577},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zero is no button's id, so a caller can tell "not shown" from an answer.
        EXPECT_EQ(MessageBoxFromResource(nullptr, c.module, c.text, c.caption, MB_OK), 0);
    }
    EXPECT_TRUE(cehost::message_boxes().empty());
    EXPECT_EQ(cehost::pending_message_box_answers(), 1u);
    FreeLibrary(module);
}

} // namespace
} // namespace langtest
