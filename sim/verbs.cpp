/*
 * Holds the scenario verbs as one constant table and answers questions about it: which verb a
 * step's words begin with, which flags that verb takes, and which first words the command line
 * accepts. The table lasts for the whole run, so the pointers and the span handed out stay valid.
 * Names are matched word by word and the longest match wins, so the order of the rows does not
 * decide which verb is found.
 */
#include "verbs.h"
#include "steps.h"

namespace cesim {
namespace {

using enum ArgKind;

// A row states only what differs from Verb's defaults: without .use it needs a running device,
// without .command it is for scenarios only. Members must keep the order in which Verb declares
// them. A place left out of kinds reads as Number, so list one kind for each argument up to arity.
// Optional arguments are the last ones: "reg delete" with arity 2 and optional 1 takes KEY alone
// or KEY VALUE. A flag without a kind takes one number.
constexpr Verb kVerbs[] = {
    {.name = "boot",
     .usage = "boot",
     .summary = "boot the device from the profile into the image",
     .use = DeviceUse::Boots,
     .run = run_boot},
    {.name = "reset",
     .usage = "reset",
     .summary = "soft reset: stop everything, boot again from the image",
     .run = run_reset},
    {.name = "wait",
     .usage = "wait MS",
     .summary = "let the device run until its clock has moved by MS milliseconds",
     .kinds = {Number},
     .arity = 1,
     .run = run_wait},
    {.name = "expect module",
     .usage = "expect module NAME",
     .summary = "stop unless the device has the module NAME (HLXDDI.dll) loaded",
     .kinds = {Text},
     .arity = 1,
     .run = run_expect_module,
     .command = true},
    {.name = "expect display",
     .usage = "expect display DRIVER",
     .summary = "stop unless GWES runs its display on the driver DRIVER (DDI.DLL, HLXDDI.dll)",
     .kinds = {Text},
     .arity = 1,
     .run = run_expect_display,
     .command = true},
    {.name = "draw test-picture",
     .usage = "draw test-picture",
     .summary = "draw the test picture on the screen through GDI, laid out on the screen's size",
     .run = run_draw_test_picture},
    {.name = "shot panel",
     .usage = "shot panel FILE.png [--scale N] [--caption TEXT]",
     .summary = "write what the glass shows, as a person sees it, into FILE.png",
     .kinds = {Text},
     .arity = 1,
     .flags = {{{"--scale"}, {"--caption", FlagKind::Words}}},
     .run = run_shot_panel,
     .command = true},
    {.name = "shot virtual",
     .usage = "shot virtual FILE.png [--scale N] [--caption TEXT]",
     .summary =
         "write the virtual frame buffer, opened by its mapping name, at the virtual size into FILE.png",
     .kinds = {Text},
     .arity = 1,
     .flags = {{{"--scale"}, {"--caption", FlagKind::Words}}},
     .run = run_shot_virtual,
     .command = true},
    {.name = "sheet",
     .usage = "sheet FILE.png [--columns N]",
     .summary = "write the run's shots so far side by side, each captioned (its --caption or file name)",
     .kinds = {Text},
     .arity = 1,
     .flags = {{{"--columns"}}},
     .use = DeviceUse::Ignores,
     .run = run_sheet},
    {.name = "pixel panel",
     .usage = "pixel panel X Y",
     .summary = "print the colour the glass shows at (X, Y) as 0xRRGGBB",
     .kinds = {Number, Number},
     .arity = 2,
     .run = run_pixel_panel,
     .command = true},
    {.name = "expect pixel panel",
     .usage = "expect pixel panel X Y 0xRRGGBB",
     .summary = "stop unless the glass shows that colour at (X, Y)",
     .kinds = {Number, Number, Colour},
     .arity = 3,
     .run = run_expect_pixel_panel,
     .command = true},
    {.name = "reg get",
     .usage = "reg get KEY VALUE",
     .summary = "print a registry value as REGEDIT4 writes it (\"\" is the default value)",
     .kinds = {Text, Text},
     .arity = 2,
     .use = DeviceUse::Ignores,
     .run = run_reg_get,
     .command = true},
    {.name = "reg set",
     .usage = "reg set KEY VALUE TYPE DATA",
     .summary = "set a value, making missing keys; TYPE REG_SZ, REG_DWORD, REG_BINARY, REG_MULTI_SZ, ...",
     .kinds = {Text, Text, Text, Text},
     .arity = 4,
     .use = DeviceUse::Ignores,
     .run = run_reg_set,
     .command = true},
    {.name = "reg delete",
     .usage = "reg delete KEY [VALUE]",
     .summary = "delete a key with its sub-keys, or only one of its values",
     .kinds = {Text, Text},
     .arity = 2,
     .optional = 1,
     .use = DeviceUse::Ignores,
     .run = run_reg_delete,
     .command = true},
    {.name = "reg export",
     .usage = "reg export [FILE]",
     .summary = "print the whole registry as REGEDIT4 text, or write it to FILE",
     .kinds = {Text},
     .arity = 1,
     .optional = 1,
     .use = DeviceUse::Ignores,
     .run = run_reg_export,
     .command = true},
    {.name = "reg import",
     .usage = "reg import FILE",
     .summary = "replace the image's whole registry with the REGEDIT4 text of FILE (device off)",
     .kinds = {Text},
     .arity = 1,
     .use = DeviceUse::Off,
     .run = run_reg_import,
     .command = true},
    {.name = "expect reg",
     .usage = "expect reg KEY VALUE DATA",
     .summary = "stop unless the value is DATA (text, or as REGEDIT4 writes it: dword:0000002a)",
     .kinds = {Text, Text, Text},
     .arity = 3,
     .use = DeviceUse::Ignores,
     .run = run_expect_reg,
     .command = true},
    {.name = "config save-current",
     .usage = "config save-current WIDTH HEIGHT ORIENTATION BPP",
     .summary = "save, through HLXVideo.dll, the current configuration of that panel mode at 1:1",
     .kinds = {Number, Number, Number, Number},
     .arity = 4,
     .run = run_config_save_current,
     .command = true},
    {.name = "config set",
     .usage = "config set FIELD VALUE",
     .summary = "change the current configuration: width, height, orientation, zoom, darken, panel",
     .kinds = {Text, Number},
     .arity = 2,
     .run = run_config_set,
     .command = true},
};

// True when the words of name, split at single spaces, are the first of words; what follows them
// does not matter. used is the number matched and means something only on true: "reg get" against
// reg, get, KEY, VALUE gives 2.
bool words_match(std::string_view name, std::span<const std::string> words, size_t& used) {
    used = 0;
    while (!name.empty()) {
        size_t space = name.find(' ');
        std::string_view word = name.substr(0, space);
        // The size is tested first because words may run out before the name does: "expect" alone
        // does not match "expect module".
        if (used == words.size() || words[used] != word) return false;
        ++used;
        // After the last word find gave npos, so the name becomes empty and the loop ends; adding
        // 1 to npos would wrap to 0 and repeat the word.
        name = space == std::string_view::npos ? std::string_view() : name.substr(space + 1);
    }
    return true;
}

} // namespace

std::span<const Verb> verbs() {
    return kVerbs;
}

const Verb* find_verb(std::span<const std::string> words) {
    const Verb* best = nullptr;
    size_t best_words = 0;
    for (const Verb& verb : kVerbs) {
        size_t used = 0;
        // Only a strictly longer match replaces the best one. An empty list of words matches no
        // row, so the result stays null.
        if (words_match(verb.name, words, used) && used > best_words) {
            best = &verb;
            best_words = used;
        }
    }
    return best;
}

const Flag* find_flag(const Verb& verb, std::string_view name) {
    // Unused places in the flags array have empty names; skipping them keeps an empty name from
    // matching one.
    for (const Flag& flag : verb.flags)
        if (!flag.name.empty() && flag.name == name) return &flag;
    return nullptr;
}

// Compares the first word of the rows marked command: "shot" and "reg" give true, "wait" and
// "boot" false. "expect" is true through rows such as "expect module".
bool is_command_word(std::string_view word) {
    for (const Verb& verb : kVerbs)
        if (verb.command && verb.name.substr(0, verb.name.find(' ')) == word) return true;
    return false;
}

} // namespace cesim
