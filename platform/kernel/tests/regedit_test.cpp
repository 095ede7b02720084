// The registry's REGEDIT4 text: what the writer makes of a small tree, what the reader accepts,
// and the line and reason of everything it refuses.
#include <ce/errors.h>
#include <ce/registry.h>
#include <cehost/registry.h>

#include "support/test_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Spells out UTF-16LE with its terminator, the layout REG_SZ data has in the registry. The low
// byte goes first whatever the host's byte order: u"x" becomes 78 00 00 00.
Bytes text_bytes(std::u16string_view text) {
    Bytes out;
    for (char16_t c : text) {
        out.push_back(BYTE(c));
        out.push_back(BYTE(c >> 8));
    }
    // The terminator is part of the data and of its size, so u"%A%" makes eight bytes, as the
    // "Expand" line of kSmallTree shows.
    out.insert(out.end(), {0, 0});
    return out;
}

// The registry is one per process, so it is emptied on both sides of each test. The tests compare
// whole exports, and a key left by a neighbour would show up in them.
class Regedit : public ::testing::Test {
  protected:
    cetest::TestImage image;
    void SetUp() override { cehost::clear_registry(); }
    void TearDown() override { cehost::clear_registry(); }

    // Makes missing parents on the way, which is why kSmallTree has a bare section for Software.
    // The caller closes the handle; on failure the test is marked failed but goes on with a null
    // key.
    static HKEY create(HKEY root, const char16_t* path) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
        return key;
    }
    // A null NAME sets the key's default value, written as @=. The size is in bytes and may be
    // zero, as for "Empty".
    static void set(HKEY key, const char16_t* name, DWORD type, const Bytes& data) {
        EXPECT_EQ(RegSetValueExW(key, name, 0, type, data.data(), DWORD(data.size())), ERROR_SUCCESS);
    }
    // Does not clear the registry first, so the text meets whatever the caller left there. A
    // refused text fails the test but still returns the export, so the caller's comparison shows
    // the tree as well.
    static std::string load_and_export(const std::string& text) {
        std::string error;
        EXPECT_TRUE(cehost::load_registry_text(text, "test", error)) << error;
        return cehost::export_regedit();
    }
};

// Every type, the escapes, the default value, an empty key, a root's own value and a hex line long
// enough to wrap.
const char* const kSmallTree = R"(REGEDIT4

[HKEY_LOCAL_MACHINE\Software]

[HKEY_LOCAL_MACHINE\Software\Vendor]
@="default text"
"Say \"hi\""="C:\\Temp\\"
"Count"=dword:0000002a
"Blob"=hex:00,01,fe,ff
"Expand"=hex(2):25,00,41,00,25,00,00,00
"List"=hex(7):61,00,00,00,62,00,00,00,00,00
"Qword"=hex(b):01,02,03,04,05,06,07,08
"Empty"=hex:
"Große"="Ünïcødé 日本"

[HKEY_LOCAL_MACHINE\Software\Vendor\Empty]

[HKEY_LOCAL_MACHINE\Software\Vendor\Long]
"Data"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\
  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27

[HKEY_CURRENT_USER\Control Panel]

[HKEY_CURRENT_USER\Control Panel\Desk]
"Wall"="x"

[HKEY_CLASSES_ROOT]
"Root"="r"

)";

// Builds the tree through the registry API, compares the export with kSmallTree byte for byte,
// then feeds that export to the reader. The order of the calls matters: values are expected in the
// order they are set, not sorted by name.
TEST_F(Regedit, WritesASmallTreeAsExpectedAndReadsItBackUnchanged) {
    HKEY vendor = create(HKEY_LOCAL_MACHINE, u"Software\\Vendor");
    set(vendor, nullptr, REG_SZ, text_bytes(u"default text"));
    set(vendor, u"Say \"hi\"", REG_SZ, text_bytes(u"C:\\Temp\\"));
    set(vendor, u"Count", REG_DWORD, {0x2A, 0, 0, 0});
    set(vendor, u"Blob", REG_BINARY, {0x00, 0x01, 0xFE, 0xFF});
    set(vendor, u"Expand", REG_EXPAND_SZ, text_bytes(u"%A%"));
    set(vendor, u"List", REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0});
    set(vendor, u"Qword", 11, {1, 2, 3, 4, 5, 6, 7, 8});
    set(vendor, u"Empty", REG_BINARY, {});
    set(vendor, u"Große", REG_SZ, text_bytes(u"Ünïcødé 日本"));
    // Closed at once and given no values: a key with nothing in it must still get its own section.
    RegCloseKey(create(vendor, u"Empty"));
    HKEY big = create(vendor, u"Long");
    // Forty bytes, 00 to 27 in hex, are too many for one line: the expected text breaks after byte
    // 15, so 22 bytes stand on the first line and 18 on the indented continuation.
    Bytes counting(40);
    for (size_t i = 0; i < counting.size(); ++i)
        counting[i] = BYTE(i);
    set(big, u"Data", REG_BINARY, counting);
    // Only the last part gets a value, yet Control Panel must appear as a section of its own
    // before Desk.
    HKEY desk = create(HKEY_CURRENT_USER, u"Control Panel\\Desk");
    set(desk, u"Wall", REG_SZ, text_bytes(u"x"));
    set(HKEY_CLASSES_ROOT, u"Root", REG_SZ, text_bytes(u"r"));
    // The predefined roots used above were not opened here, so only the three created keys are
    // closed.
    for (HKEY k : {vendor, big, desk})
        RegCloseKey(k);

    std::string written = cehost::export_regedit();
    EXPECT_EQ(written, kSmallTree);
    // Writing what was read must give the same text again, so neither direction may lose a type,
    // an escape or an empty key.
    EXPECT_EQ(load_and_export(written), written);
}

// Covers forms the writer itself does not produce here: a byte order mark, CRLF line ends,
// comments, blanks around =, short dwords, deletions and other spellings of a root.
TEST_F(Regedit, ReaderTakesWhatHandWrittenAndFactoryTextsHold) {
    // The escape \xBF ends at the R because R is no hex digit; a letter from A to F there would be
    // taken into the escape.
    const std::string text = "\xEF\xBB\xBFREGEDIT4\r\n"
                             "\r\n"
                             "; a comment\r\n"
                             "[HKEY_LOCAL_MACHINE\\A\\B]\r\n"
                             "\"Old\"=\"x\"\r\n"
                             "\"Keep\" = dword:2a\r\n"
                             "\"Old\"=-\r\n"
                             "\"Wrapped\"=hex:01,02,\\\r\n"
                             "      03, \\\r\n"
                             "\t04\r\n"
                             "[HKEY_LOCAL_MACHINE\\Gone\\Deep]\r\n"
                             "\"v\"=\"1\"\r\n"
                             "[-HKEY_LOCAL_MACHINE\\Gone]\r\n"
                             "[-HKEY_LOCAL_MACHINE\\NeverWas]\r\n"
                             "[hkey_current_user\\Z]\r\n"
                             "@=\"d\"\r\n"
                             "[HKCU\\Z]\r\n"
                             "\"Short\"=hex(0):\r\n";
    // "Old" is set and later unset, so it is gone, and Gone went together with its subkey Deep.
    // Deleting NeverWas, which does not exist, is no error. The two spellings of the current user
    // root fill one key Z, and dword:2a comes back padded to eight digits.
    EXPECT_EQ(load_and_export(text), "REGEDIT4\n\n"
                                     "[HKEY_LOCAL_MACHINE\\A]\n\n"
                                     "[HKEY_LOCAL_MACHINE\\A\\B]\n"
                                     "\"Keep\"=dword:0000002a\n"
                                     "\"Wrapped\"=hex:01,02,03,04\n\n"
                                     "[HKEY_CURRENT_USER\\Z]\n"
                                     "@=\"d\"\n"
                                     "\"Short\"=hex(0):\n\n");
}

TEST_F(Regedit, SinkHearsEveryStatementInOrder) {
    struct Recorder : cehost::RegeditSink {
        std::vector<std::string> heard;
        // Cuts each UTF-16 unit to a char, which is exact only for ASCII; the names in this test
        // keep to that.
        static std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }
        // The predefined handles differ in their low four bits, so these alone name the root: 0
        // for HKEY_CLASSES_ROOT, 1 for HKEY_CURRENT_USER, 3 for HKEY_USERS.
        void key(HKEY root, const std::u16string& path) override {
            heard.push_back("key " + std::to_string(reinterpret_cast<uintptr_t>(root) & 0xF) + " " +
                            narrow(path));
        }
        void delete_key(HKEY root, const std::u16string& path) override {
            heard.push_back("delete " + std::to_string(reinterpret_cast<uintptr_t>(root) & 0xF) + " " +
                            narrow(path));
        }
        void value(const std::u16string& name, DWORD type, const std::vector<BYTE>& data) override {
            heard.push_back("value " + narrow(name) + " " + std::to_string(type) + " " +
                            std::to_string(data.size()));
        }
        void delete_value(const std::u16string& name) override { heard.push_back("unset " + narrow(name)); }
    } recorder;
    std::string error;
    ASSERT_TRUE(cehost::parse_regedit("REGEDIT4\n[HKEY_USERS]\n@=\"ab\"\n[HKEY_CLASSES_ROOT\\x\\y]\n"
                                      "\"n\"=hex(5):01,02\n\"n\"=-\n[-HKEY_CURRENT_USER\\q]\n",
                                      "text", recorder, error))
        << error;
    // A root by itself has an empty path, hence the blank at the end of "key 3 ", and the default
    // value has an empty name, hence two blanks in "value  1 6". "ab" counts six bytes with its
    // terminator. hex(5) arrives with just the two bytes given, and "n" is heard both set and
    // unset: the sink gets statements, not their net result.
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"key 3 ", "value  1 6", "key 0 x\\y", "value n 5 2",
                                                        "unset n", "delete 1 q"}));
}

// One refused text. LINE counts from 1, and the full message expected is the text's name, LINE and
// REASON joined by colons.
struct Malformed {
    const char* label;
    std::string text;
    int line;
    std::string reason;
};

// Must stay above kMalformed, whose rows append to it: globals in one file are initialised from
// top to bottom.
const std::string kKey = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\K]\n"; // lines 1-3; a value goes on line 4

// A text whose one key lies LEVELS below HKEY_LOCAL_MACHINE, on line 3.
std::string deep_key(size_t levels) {
    std::string text = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE";
    // Two levels give [HKEY_LOCAL_MACHINE\k\k]; the root itself is not counted.
    for (size_t i = 0; i < levels; ++i)
        text += "\\k";
    return text + "]\n";
}

const Malformed kMalformed[] = {
    {"empty", "", 1, "the first line must be REGEDIT4"},
    {"other_header", "Windows Registry Editor Version 5.00\n", 1, "the first line must be REGEDIT4"},
    {"unclosed_key", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A\n", 3, "missing ] at the end of the key"},
    {"unknown_root", "REGEDIT4\n\n[HKEY_NOWHERE\\A]\n", 3, "unknown root key \"HKEY_NOWHERE\""},
    {"empty_key_name", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A\\\\B]\n", 3,
     "bad key name \"HKEY_LOCAL_MACHINE\\A\\\\B\""},
    {"delete_root", "REGEDIT4\n[-HKEY_CURRENT_USER]\n", 2, "a predefined key cannot be deleted"},
    {"value_first", "REGEDIT4\n\n\"a\"=\"b\"\n", 3, "a value before any [KEY]"},
    {"value_of_deleted_key", "REGEDIT4\n[-HKEY_LOCAL_MACHINE\\A]\n\"a\"=\"b\"\n", 3,
     "a value under a deleted key"},
    {"no_equals", kKey + "\"a\" \"b\"\n", 4, "expected = after the value name"},
    {"unterminated", kKey + "\"a\"=\"b\n", 4, "unterminated string"},
    {"unknown_escape", kKey + "\"a\"=\"\\n\"\n", 4, "unknown escape \\n"},
    {"trailing_text", kKey + "\"a\"=\"b\" c\n", 4, "unexpected text after the value"},
    {"long_dword", kKey + "\"a\"=dword:123456789\n", 4, "bad dword \"123456789\""},
    {"bad_hex_byte", kKey + "\"a\"=hex:01,2g\n", 4, "bad hex byte \"2g\""},
    {"bad_hex_type", kKey + "\"a\"=hex(x):01\n", 4, "bad value type \"x\""},
    {"unknown_data", kKey + "\"a\"=text\n", 4, "unknown value data \"text\""},
    {"empty_value_name", kKey + "\"\"=\"x\"\n", 4, "bad value name"},
    {"continues_past_end", kKey + "\"a\"=hex:01,\\\n", 4, "the value continues past the end of the text"},
    {"bad_byte_on_continuation", kKey + "\"a\"=hex:01,\\\n  zz\n", 4, "bad hex byte \"zz\""},
    {"counts_continued_lines", kKey + "\"a\"=hex:01,\\\n  02\njunk\n", 6, "expected [KEY] or a value"},
    {"not_utf8", kKey + "\"a\"=\"\xFF\"\n", 4, "not UTF-8 text"},
    {"one_level_too_deep", deep_key(513), 3, "a key deeper than 512 levels"},
    // Took the reader's tree down with a stack overflow, one destructor per level.
    {"forty_thousand_levels", deep_key(40000), 3, "a key deeper than 512 levels"},
};

// A case by its label, not by its bytes.
void PrintTo(const Malformed& m, std::ostream* out) {
    *out << m.label;
}

// Joins the clearing of Regedit with a parameter, so every row of kMalformed runs as its own test
// on an empty registry.
class RegeditMalformed : public Regedit, public ::testing::WithParamInterface<Malformed> {};

TEST_P(RegeditMalformed, IsRefusedWithItsLineAndReasonAndChangesNothing) {
    const Malformed& m = GetParam();
    // Something must be in the registry beforehand, or a reader that wiped the tree on failure
    // would pass unnoticed.
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Before");
    set(key, u"v", REG_DWORD, {1, 0, 0, 0});
    RegCloseKey(key);
    std::string before = cehost::export_regedit(), error;

    EXPECT_FALSE(cehost::load_registry_text(m.text, "bad.reg", error));
    EXPECT_EQ(error, "bad.reg:" + std::to_string(m.line) + ": " + m.reason);
    // Many of the texts open a valid key before the bad line. Had the reader applied statements as
    // it met them, K would appear here.
    EXPECT_EQ(cehost::export_regedit(), before);
}

// The label replaces the running number in the test's name, so a single case can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Texts, RegeditMalformed, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.label); });

// The deepest key a tree may hold is written and read back; one more level is refused with
// nothing created, also below a handle already deep in the tree.
TEST_F(Regedit, KeysGoDownToTheDepthLimitAndNoFurther) {
    std::string error;
    ASSERT_TRUE(cehost::load_registry_text(deep_key(512), "deep.reg", error)) << error;
    std::string written = cehost::export_regedit();
    // substr(10) drops "REGEDIT4" and its two line ends, leaving the bare section line. The export
    // also holds a section for each key above it, so the two texts cannot be compared whole.
    EXPECT_NE(written.find(deep_key(512).substr(10)), std::string::npos);
    EXPECT_EQ(load_and_export(written), written);

    std::u16string path;
    // Only later turns add a backslash, giving k\k\...\k with 511 names, one level short of the
    // limit.
    for (int i = 0; i < 511; ++i)
        path += i ? u"\\k" : u"k";
    HKEY deep = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, 0, &deep), ERROR_SUCCESS);
    HKEY key = nullptr;
    // The key k below the handle exists already at level 512, so "new" would be level 513. The
    // depth has to be counted from the root, not from the handle.
    EXPECT_EQ(RegCreateKeyExW(deep, u"k\\new", 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key, nullptr);
    // Here "a" alone would still fit at level 512 and only "b" goes too far. The export compared
    // below shows that "a" was not left behind by the refused call.
    EXPECT_EQ(RegCreateKeyExW(deep, u"a\\b\\c", 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(cehost::export_regedit(), written);
    RegCloseKey(deep);
}

} // namespace
