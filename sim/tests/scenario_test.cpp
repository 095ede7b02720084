// The scenario language: verbs of several words, their arguments, and what each step needs of the
// device, checked before anything runs.
#include "sim/scenario.h"
#include "sim/verbs.h"

#include <gtest/gtest.h>

namespace {

// The fixed name s.txt is what the messages in kBadLines carry in front of the line number.
std::optional<cesim::Scenario> parse(const std::string& text, std::string& error) {
    return cesim::parse_scenario("s.txt", text, error);
}

// reg set stands before boot and reg delete after it, since neither asks for the device to be on
// or off.
TEST(Scenario, VerbsOfSeveralWordsTakeTheirArguments) {
    std::string error;
    auto s = parse("reg set HKLM\\A \"two words\" REG_SZ \"\"   # a comment\n"
                   "boot\n"
                   "reg delete HKLM\\A\n"
                   "reg delete HKLM\\A Name\n"
                   "expect reg HKLM\\A Name dword:00000001\n",
                   error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->steps.size(), 5u);
    const auto& set = s->steps[0];
    EXPECT_EQ(set.verb->name, "reg set");
    // KEY, VALUE, TYPE and DATA: the quoted words are one argument, and the empty quotes still
    // count as one, so index 3 exists and is empty.
    ASSERT_EQ(set.args.size(), 4u);
    EXPECT_EQ(set.args[0].text, "HKLM\\A");
    EXPECT_EQ(set.args[1].text, "two words");
    EXPECT_EQ(set.args[3].text, "");
    EXPECT_EQ(s->steps[2].args.size(), 1u); // the optional VALUE left out
    EXPECT_EQ(s->steps[3].args.size(), 2u);
    EXPECT_EQ(s->steps[4].verb->name, "expect reg");
    EXPECT_EQ(s->steps[4].line, 5);
}

// Numbers reach up to 4294967295, which is 0xFFFFFFFF, with 0x or 0X in front of hex. A colour may
// have digits of either case and fewer than six of them: 0x7 reads as 0x000007.
TEST(Scenario, NumbersAndColoursAreReadAsNumbers) {
    std::string error;
    auto s =
        parse("boot\nconfig save-current 240 320 90 16\nwait 4294967295\nexpect pixel panel 1 2 0xff00Aa\n"
              "expect pixel panel 1 2 0x7\nconfig set options 0x880\nwait 0XFFFFFFFF\n",
              error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->steps[1].args[2].number, 90u);
    EXPECT_EQ(s->steps[2].args[0].number, 4294967295u);
    // The word panel belongs to the verb, so X and Y are arguments 0 and 1 and the colour is
    // argument 2.
    EXPECT_EQ(s->steps[3].verb->name, "expect pixel panel");
    EXPECT_EQ(s->steps[3].args[2].number, 0xFF00AAu);
    EXPECT_EQ(s->steps[4].args[2].number, 7u);
    EXPECT_EQ(s->steps[5].args[1].number, 0x880u);
    EXPECT_EQ(s->steps[6].args[0].number, 0xFFFFFFFFu);
}

// --caption takes words up to the next flag: the quoted pair is one value and portrait the second,
// then --scale begins a flag of its own. None of these count among the arguments, which stay at
// one file name.
TEST(Scenario, FlagsFollowTheArgumentsAndTakeTheirValues) {
    std::string error;
    auto s = parse("boot\nshot panel a.png --caption \"Own driver\" portrait --scale 3\nshot virtual b.png\n",
                   error);
    ASSERT_TRUE(s) << error;
    const cesim::Step& shot = s->steps[1];
    ASSERT_EQ(shot.args.size(), 1u);
    EXPECT_EQ(shot.args[0].text, "a.png");
    ASSERT_TRUE(shot.flag("--scale"));
    EXPECT_EQ(shot.flag("--scale")->values[0].number, 3u);
    ASSERT_TRUE(shot.flag("--caption"));
    ASSERT_EQ(shot.flag("--caption")->values.size(), 2u);
    EXPECT_EQ(shot.flag("--caption")->values[0].text, "Own driver");
    EXPECT_FALSE(s->steps[2].flag("--scale"));
}

struct BadLine {
    const char* text;
    const char* error;
};

const BadLine kBadLines[] = {
    {"tapp 10 20", "s.txt:1: unknown verb \"tapp\""},
    {"reg frob X", "s.txt:1: unknown verb \"reg frob\""},
    {"\"boot\"", "s.txt:1: unknown verb \"boot\""},
    {"reg set HKLM\\A Name REG_SZ", "s.txt:1: reg set needs KEY VALUE TYPE DATA"},
    {"reg delete HKLM\\A Name more", "s.txt:1: reg delete takes only KEY [VALUE]"},
    {"reg get HKLM\\A", "s.txt:1: reg get needs KEY VALUE"},
    {"boot\nwait -5", "s.txt:2: wait: expected a number (decimal or 0x hex), not \"-5\""},
    {"boot\nwait \"5\"", "s.txt:2: wait: expected a number (decimal or 0x hex), not \"5\""},
    {"boot\nwait 4294967296", "s.txt:2: wait: expected a number (decimal or 0x hex), not \"4294967296\""},
    {"boot\nwait 0x100000000", "s.txt:2: wait: expected a number (decimal or 0x hex), not \"0x100000000\""},
    {"boot\nwait 0x", "s.txt:2: wait: expected a number (decimal or 0x hex), not \"0x\""},
    {"boot\nwait 0x-5", "s.txt:2: wait: expected a number (decimal or 0x hex), not \"0x-5\""},
    {"boot\nconfig save-current 240 320 0",
     "s.txt:2: config save-current needs WIDTH HEIGHT ORIENTATION BPP"},
    {"boot\nreg import a.reg", "s.txt:2: reg import: the device is already running"},
    {"config save-current 240 320 0 16", "s.txt:1: config save-current needs a booted device"},
    {"reg set \"HKLM\\A", "s.txt:1: unterminated quote"},
    {"boot\nexpect pixel panel 0 0 0x1234567",
     "s.txt:2: expect pixel panel: expected a colour 0xRRGGBB, not"},
    {"boot\nexpect pixel panel 0 0 FF0000", "s.txt:2: expect pixel panel: expected a colour 0xRRGGBB, not"},
    {"boot\nexpect pixel panel 0 0 0x", "s.txt:2: expect pixel panel: expected a colour 0xRRGGBB, not"},
    {"boot\nexpect pixel 0 0 0xFF0000", "s.txt:2: unknown verb \"expect pixel 0\""},
    {"boot\npixel panel 10", "s.txt:2: pixel panel needs X Y"},
    {"boot\nshot panel a.png --zoom 2", "s.txt:2: shot panel has no flag --zoom"},
    {"boot\nshot panel a.png --scale", "s.txt:2: shot panel: --scale needs a number"},
    {"boot\nshot panel a.png --scale 2 3", "s.txt:2: shot panel: --scale takes one number, not \"3\""},
    {"boot\nshot panel a.png --scale 2 --scale 3", "s.txt:2: shot panel: --scale given twice"},
    {"boot\nshot panel --scale 2", "s.txt:2: shot panel needs FILE.png"},
    {"boot\nexpect escape 8 --in 6302", "s.txt:2: expect escape needs \"= VALUE\" at the end"},
    {"boot\nexpect escape 8 --in 6302 =", "s.txt:2: expect escape needs \"= VALUE\" at the end"},
};

TEST(Scenario, ABadLineIsRefusedWithFileLineAndReason) {
    for (const BadLine& bad : kBadLines) {
        std::string error;
        EXPECT_FALSE(parse(bad.text, error)) << bad.text;
        // Only as much of the message as the row spells out is compared, so the colour rows can
        // end at "not". A message shorter than the row cannot match.
        EXPECT_EQ(error.substr(0, std::string(bad.error).size()), bad.error) << bad.text;
    }
}

// reg get passes before and after boot, while reg import stands before it, since kBadLines refuses
// an import on a running device.
TEST(Scenario, RegistryStepsRunWithTheDeviceOnOrOff) {
    std::string error;
    EXPECT_TRUE(parse("reg get HKLM\\A B\nreg import a.reg\nboot\nreg get HKLM\\A B\nreset\n", error))
        << error;
}

// A step that needs a device gets a boot in front, so one command gives two steps. Such steps have
// no file or line to name, and where gives just the program's name.
TEST(CommandLine, AStepThatNeedsTheDeviceBootsItFirst) {
    std::string error;
    auto s = cesim::command_scenario({"config", "save-current", "240", "320", "0", "16"}, error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->steps.size(), 2u);
    EXPECT_EQ(s->steps[0].verb->name, "boot");
    EXPECT_EQ(s->steps[1].verb->name, "config save-current");
    EXPECT_EQ(cesim::where(*s, s->steps[1]), "cesim: ");

    // reg get works with the device off, so nothing is put in front and it is the only step.
    auto offline = cesim::command_scenario({"reg", "get", "HKLM\\A", "B"}, error);
    ASSERT_TRUE(offline) << error;
    ASSERT_EQ(offline->steps.size(), 1u);
    EXPECT_EQ(offline->steps[0].verb->name, "reg get");
}

// A known verb can still be refused as a command, and a command's errors carry no file and line
// prefix. is_command_word is asked about the first word alone, so reg is enough.
TEST(CommandLine, OnlyCommandVerbsAndWellFormedOnes) {
    std::string error;
    EXPECT_FALSE(cesim::command_scenario({"reset"}, error));
    EXPECT_EQ(error, "reset is a scenario step, not a command (try cesim --help)");
    EXPECT_FALSE(cesim::command_scenario({"reg", "get"}, error));
    EXPECT_EQ(error, "reg get needs KEY VALUE");
    EXPECT_TRUE(cesim::is_command_word("reg"));
    EXPECT_FALSE(cesim::is_command_word("wait"));
}

} // namespace
