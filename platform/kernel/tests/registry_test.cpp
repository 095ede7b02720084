// The registry functions: keys, values, enumeration, deletion under open handles, threads.
#include <ce/errors.h>
#include <ce/registry.h>
#include <cehost/registry.h>

#include "support/test_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Gives a string as REG_SZ data: UTF-16, low byte first, with the two-byte terminator counted in.
// "abc" makes 8 bytes.
Bytes text_bytes(std::u16string_view text) {
    Bytes out;
    for (char16_t c : text) {
        out.push_back(BYTE(c));
        out.push_back(BYTE(c >> 8));
    }
    out.insert(out.end(), {0, 0});
    return out;
}

// Collects the handles that create, open and keep see and closes them after the test, so a test
// can stop at any ASSERT without leaving keys open for the next one.
class Registry : public ::testing::Test {
  protected:
    cetest::TestImage image;

    void SetUp() override { cehost::clear_registry(); }
    void TearDown() override {
        // Comes first so that a test that stopped while failures were switched on does not pass
        // them on to the next.
        cehost::fail_registry_writes(false);
        // Closing comes before clearing, which makes the remaining handles invalid. Results are
        // ignored because a test may have cleared the registry itself.
        for (HKEY k : keys_)
            RegCloseKey(k);
        cehost::clear_registry();
    }

    // Creates PATH below ROOT; the handle is closed at the end of the test.
    HKEY create(HKEY root, const char16_t* path, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, 0, nullptr, &key, disposition), ERROR_SUCCESS);
        return keep(key);
    }
    LONG open(HKEY root, const char16_t* path, HKEY& key) {
        LONG e = RegOpenKeyExW(root, path, 0, KEY_READ, &key);
        // A failed open is not kept, as there is no handle to close.
        if (e == ERROR_SUCCESS) keep(key);
        return e;
    }
    // Takes over a handle that a test got from a direct API call; such a test must not close it as
    // well.
    HKEY keep(HKEY key) {
        keys_.push_back(key);
        return key;
    }
    static void set(HKEY key, const char16_t* name, DWORD type, const Bytes& data) {
        ASSERT_EQ(RegSetValueExW(key, name, 0, type, data.data(), DWORD(data.size())), ERROR_SUCCESS);
    }
    static void set_text(HKEY key, const char16_t* name, std::u16string_view text) {
        set(key, name, REG_SZ, text_bytes(text));
    }
    // The value's type and bytes, read with a buffer of the size it asks for.
    static std::optional<std::pair<DWORD, Bytes>> get(HKEY key, const char16_t* name) {
        // The first call passes no buffer and only learns the size, the second reads the bytes.
        // For an empty value the size is 0 and the second call has nothing to copy, which still
        // counts as found.
        DWORD type = 0, size = 0;
        if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
        Bytes data(size);
        if (RegQueryValueExW(key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
            return std::nullopt;
        data.resize(size);
        return std::pair{type, data};
    }
    static std::vector<std::u16string> sub_keys(HKEY key) {
        std::vector<std::u16string> names;
        // Goes up from index 0 until the registry reports no more items, so the names come in the
        // registry's own order, which the tests compare.
        for (DWORD i = 0;; ++i) {
            WCHAR name[64];
            // Set again in each round because the call replaces the buffer's size with the length
            // of the name, which does not count the terminator.
            DWORD chars = 64;
            LONG e = RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
            if (e == ERROR_NO_MORE_ITEMS) return names;
            EXPECT_EQ(e, ERROR_SUCCESS);
            // Any other error, such as a name too long for the 64 characters, ends the loop;
            // without this the same failure could repeat without end.
            if (e != ERROR_SUCCESS) return names;
            names.emplace_back(name, chars);
        }
    }
    static std::vector<std::u16string> value_names(HKEY key) {
        std::vector<std::u16string> names;
        // Works like sub_keys. The default value appears as an empty name.
        for (DWORD i = 0;; ++i) {
            WCHAR name[64];
            DWORD chars = 64;
            LONG e = RegEnumValueW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
            if (e == ERROR_NO_MORE_ITEMS) return names;
            EXPECT_EQ(e, ERROR_SUCCESS);
            if (e != ERROR_SUCCESS) return names;
            names.emplace_back(name, chars);
        }
    }

  private:
    std::vector<HKEY> keys_;
};

// The disposition speaks of the last level of the path only; the levels above it are made without
// being reported.
TEST_F(Registry, CreateMakesEveryLevelAndTellsNewFromExisting) {
    DWORD disposition = 0;
    HKEY deep = create(HKEY_LOCAL_MACHINE, u"One\\Two\\Three", &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    HKEY key = nullptr;
    EXPECT_EQ(open(HKEY_LOCAL_MACHINE, u"One\\Two", key), ERROR_SUCCESS);
    EXPECT_EQ(sub_keys(key), std::vector<std::u16string>{u"Three"});

    create(HKEY_LOCAL_MACHINE, u"One\\Two\\Three", &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    // Relative to an opened key, and an empty path opens the key itself.
    create(key, u"Three", &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    create(key, u"", &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    // Starts from a value that is not null, so the check below proves that a failed open sets the
    // result to null.
    key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"One\\Missing", 0, 0, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    // Each predefined root has a tree of its own: One exists under HKEY_LOCAL_MACHINE but not
    // here.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"One", 0, 0, &key), ERROR_FILE_NOT_FOUND);

    // A null or empty sub-key is a new handle to the same key.
    for (const char16_t* same : {static_cast<const char16_t*>(nullptr), u""}) {
        HKEY again = nullptr;
        ASSERT_EQ(open(deep, same, again), ERROR_SUCCESS);
        EXPECT_NE(again, deep);
        // Written through the new handle and read through the old one, which shows that both stand
        // for one key. The value is then removed so that the second pass cannot find the first
        // one's.
        set_text(again, u"Seen", u"yes");
        EXPECT_TRUE(get(deep, u"Seen"));
        RegDeleteValueW(deep, u"Seen");
    }
}

TEST_F(Registry, NamesMatchWithoutCaseAndKeepTheirFirstSpelling) {
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\MixedCase");
    set_text(key, u"ValueName", u"first");
    HKEY same = nullptr;
    ASSERT_EQ(open(HKEY_CURRENT_USER, u"SOFTWARE\\mixedcase", same), ERROR_SUCCESS);
    set_text(same, u"VALUENAME", u"second");
    EXPECT_EQ(get(key, u"valuename")->second, text_bytes(u"second"));
    // The write as VALUENAME replaced the data but neither added a second value nor changed the
    // spelling.
    EXPECT_EQ(value_names(key), std::vector<std::u16string>{u"ValueName"});

    DWORD disposition = 0;
    HKEY software = create(HKEY_CURRENT_USER, u"software\\MIXEDCASE", &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    // Overwrites the handle to MixedCase without losing it, since create has already put it in the
    // list to be closed.
    ASSERT_EQ(open(HKEY_CURRENT_USER, u"software", software), ERROR_SUCCESS);
    EXPECT_EQ(sub_keys(software), std::vector<std::u16string>{u"MixedCase"});
}

TEST_F(Registry, QueryGivesTheSizeAloneOrMoreDataWithTheSizeNeeded) {
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Query");
    set_text(key, u"Text", u"abc"); // 8 bytes with the terminator

    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 8u);

    BYTE small[4] = {};
    // The size is the buffer's on the way in and the value's on the way out, so it is set again
    // before each call that passes a buffer.
    size = sizeof small;
    // The same 8 comes back as from the call without a buffer, so a caller can grow its buffer and
    // try again.
    EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);

    BYTE exact[8] = {};
    size = sizeof exact;
    EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, nullptr, exact, &size), ERROR_SUCCESS);
    EXPECT_EQ(Bytes(exact, exact + 8), text_bytes(u"abc"));

    EXPECT_EQ(RegQueryValueExW(key, u"Absent", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // A buffer without a size is refused, because the call could not know how much it may write.
    EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, exact, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, DefaultValueHasTheEmptyName) {
    HKEY key = create(HKEY_CLASSES_ROOT, u".txt");
    DWORD size = 0;
    // A new key has no default value at all, which is an error and not an empty string.
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    set_text(key, nullptr, u"txtfile");
    set_text(key, u"Other", u"x");
    EXPECT_EQ(get(key, u"")->second, text_bytes(u"txtfile"));
    // The default value is enumerated like the others and stands first only because it was set
    // first. A null name and an empty one reach the same value.
    EXPECT_EQ(value_names(key), (std::vector<std::u16string>{u"", u"Other"}));
    EXPECT_EQ(RegDeleteValueW(key, u""), ERROR_SUCCESS);
    EXPECT_FALSE(get(key, nullptr));
}

struct TypedValue {
    const char* label;
    DWORD type;
    Bytes data;
};

// Test names and failure messages show the case's label, not its bytes.
void PrintTo(const TypedValue& v, std::ostream* out) {
    *out << v.label;
}

// The dword is stored low byte first, so these bytes are 0x8000002A with the top bit set. The
// text's quoted form always gains a terminator when read, so a string such as the three bytes h,
// 0, i has to survive the export in some other form.
const TypedValue kTypedValues[] = {
    {"sz", REG_SZ, text_bytes(u"Grüße \"quoted\" C:\\path")},
    {"expand_sz", REG_EXPAND_SZ, text_bytes(u"%windir%\\x")},
    {"binary", REG_BINARY, {0x00, 0xFF, 0x10, 0x7F}},
    {"empty_binary", REG_BINARY, {}},
    {"dword", REG_DWORD, {0x2A, 0x00, 0x00, 0x80}},
    {"multi_sz", REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 'c', 0, 0, 0, 0, 0}},
    {"big_endian", REG_DWORD_BIG_ENDIAN, {1, 2, 3, 4}},
    {"qword_number_11", 11, {1, 2, 3, 4, 5, 6, 7, 8}},
    {"none", REG_NONE, {}},
    // Data that is no proper string is kept as given.
    {"sz_without_terminator", REG_SZ, {'h', 0, 'i'}},
    {"sz_with_inner_null", REG_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0}},
    {"sz_with_line_break", REG_SZ, text_bytes(u"two\nlines")},
    {"short_dword", REG_DWORD, {7, 0}},
};

class RegistryType : public Registry, public ::testing::WithParamInterface<TypedValue> {};

// Each value passes through two paths that must both keep type and bytes exactly: set and query,
// then export and load.
TEST_P(RegistryType, RoundTripsThroughTheApiAndTheText) {
    const TypedValue& v = GetParam();
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Types");
    set(key, u"Value", v.type, v.data);
    EXPECT_EQ(get(key, u"Value"), std::pair(v.type, v.data));

    std::string text = cehost::export_regedit(), error;
    ASSERT_TRUE(cehost::load_registry_text(text, "exported", error)) << error << "\n" << text;
    // Opened after the load, so the value is read from the registry that the text produced and not
    // through the earlier handle.
    HKEY reloaded = create(HKEY_LOCAL_MACHINE, u"Types");
    EXPECT_EQ(get(reloaded, u"Value"), std::pair(v.type, v.data)) << text;
}

INSTANTIATE_TEST_SUITE_P(Types, RegistryType, ::testing::ValuesIn(kTypedValues),
                         [](const auto& info) { return std::string(info.param.label); });

// Order is that of creation, neither sorted nor by letter case. The indexes used below rely on it:
// value 0 is z, 1 is LongestName and 2 is m.
TEST_F(Registry, EnumerationFollowsCreationOrderAndReportsWhatIsNeeded) {
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Order");
    for (const char16_t* name : {u"Zeta", u"alpha", u"Middle"})
        create(key, name);
    set(key, u"z", REG_DWORD, {1, 0, 0, 0});
    set(key, u"LongestName", REG_BINARY, {1, 2, 3, 4, 5, 6});
    set(key, u"m", REG_DWORD, {3, 0, 0, 0});
    set(key, u"z", REG_DWORD, {9, 0, 0, 0}); // a change keeps its place
    EXPECT_EQ(sub_keys(key), (std::vector<std::u16string>{u"Zeta", u"alpha", u"Middle"}));
    EXPECT_EQ(value_names(key), (std::vector<std::u16string>{u"z", u"LongestName", u"m"}));

    WCHAR name[4];
    DWORD chars = 4, type = 0, size = 0;
    EXPECT_EQ(RegEnumValueW(key, 1, name, &chars, nullptr, &type, nullptr, &size), ERROR_MORE_DATA);
    // LongestName has 11 characters, and the terminator makes 12.
    EXPECT_EQ(chars, 12u) << "the buffer size needed, terminator included";
    chars = 4;
    EXPECT_EQ(RegEnumKeyExW(key, 2, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    // Key 2 is Middle, so 6 characters and the terminator.
    EXPECT_EQ(chars, 7u);
    chars = 4;
    BYTE data[4];
    size = sizeof data;
    EXPECT_EQ(RegEnumValueW(key, 2, name, &chars, nullptr, &type, data, &size), ERROR_SUCCESS);
    // On success the count leaves the terminator out, unlike the size reported when the buffer is
    // too small.
    EXPECT_EQ(std::u16string(name, chars), u"m");
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(Bytes(data, data + size), (Bytes{3, 0, 0, 0}));
    chars = 4;
    size = 2;
    // Here the name z fits and the data does not: 4 bytes are needed and 2 are offered.
    EXPECT_EQ(RegEnumValueW(key, 0, name, &chars, nullptr, &type, data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    chars = 4;
    EXPECT_EQ(RegEnumValueW(key, 3, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegEnumKeyExW(key, 3, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    DWORD keys = 0, max_key = 0, values = 0, max_value_name = 0, max_bytes = 0;
    EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &keys, &max_key, nullptr, &values,
                               &max_value_name, &max_bytes, nullptr, nullptr),
              ERROR_SUCCESS);
    // Three keys and three values. The longest names, Middle with 6 and LongestName with 11, are
    // counted without a terminator, so a caller that sizes a buffer from them must add one. The
    // largest data is 6 bytes.
    EXPECT_EQ(std::vector<DWORD>({keys, max_key, values, max_value_name, max_bytes}),
              std::vector<DWORD>({3, 6, 3, 11, 6}));

    EXPECT_EQ(RegDeleteValueW(key, u"LONGESTNAME"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, u"LongestName"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyW(key, u"ALPHA"), ERROR_SUCCESS);
    EXPECT_EQ(value_names(key), (std::vector<std::u16string>{u"z", u"m"}));
    EXPECT_EQ(sub_keys(key), (std::vector<std::u16string>{u"Zeta", u"Middle"}));
    set(key, u"new", REG_NONE, {});
    // Deleting closes the gap without moving the others, and a new value goes to the end.
    EXPECT_EQ(value_names(key), (std::vector<std::u16string>{u"z", u"m", u"new"}));
}

TEST_F(Registry, DeleteKeyTakesTheWholeSubTree) {
    HKEY leaf = create(HKEY_LOCAL_MACHINE, u"Tree\\Branch\\Leaf");
    set_text(leaf, u"v", u"leaf");
    set_text(create(HKEY_LOCAL_MACHINE, u"Tree\\Branch"), u"v", u"branch");
    create(HKEY_LOCAL_MACHINE, u"Tree\\Other");

    // One call removes Branch with its value and the Leaf below it. The sibling Other must stay.
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"tree\\branch"), ERROR_SUCCESS);
    HKEY key = nullptr;
    EXPECT_EQ(open(HKEY_LOCAL_MACHINE, u"Tree\\Branch\\Leaf", key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Tree\\Branch"), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(open(HKEY_LOCAL_MACHINE, u"Tree", key), ERROR_SUCCESS);
    EXPECT_EQ(sub_keys(key), std::vector<std::u16string>{u"Other"});

    // Made again, it is new and empty.
    DWORD disposition = 0;
    HKEY branch = create(HKEY_LOCAL_MACHINE, u"Tree\\Branch", &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // The values and the Leaf of the deleted Branch must not come back with its name.
    EXPECT_TRUE(sub_keys(branch).empty());
    EXPECT_TRUE(value_names(branch).empty());
}

// Handles may outlive their key. They stay valid as handles, but each call on them reports
// ERROR_KEY_DELETED, both for the key named in the delete and for one below it.
TEST_F(Registry, OpenHandleOfADeletedKeyReportsItWithoutHarm) {
    HKEY doomed = create(HKEY_LOCAL_MACHINE, u"Gone\\Child");
    HKEY watcher = create(HKEY_LOCAL_MACHINE, u"Gone");
    set_text(doomed, u"v", u"x");

    // Changes around an open key show through it.
    create(HKEY_LOCAL_MACHINE, u"Gone\\Later");
    EXPECT_EQ(sub_keys(watcher), (std::vector<std::u16string>{u"Child", u"Later"}));

    ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Gone"), ERROR_SUCCESS);
    DWORD size = 0, count = 0;
    WCHAR name[8];
    DWORD chars = 8;
    HKEY sub = nullptr;
    for (HKEY h : {doomed, watcher}) {
        EXPECT_EQ(RegQueryValueExW(h, u"v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
        BYTE byte = 1;
        EXPECT_EQ(RegSetValueExW(h, u"v", 0, REG_BINARY, &byte, 1), ERROR_KEY_DELETED);
        EXPECT_EQ(RegEnumKeyExW(h, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
        EXPECT_EQ(RegEnumValueW(h, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
        EXPECT_EQ(RegQueryInfoKeyW(h, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr),
                  ERROR_KEY_DELETED);
        EXPECT_EQ(RegCreateKeyExW(h, u"New", 0, nullptr, 0, 0, nullptr, &sub, nullptr), ERROR_KEY_DELETED);
        // A null sub-key normally gives a second handle to the same key; for a deleted key that is
        // refused too.
        EXPECT_EQ(RegOpenKeyExW(h, nullptr, 0, 0, &sub), ERROR_KEY_DELETED);
        EXPECT_EQ(RegFlushKey(h), ERROR_KEY_DELETED);
    }
    // A new key of that name is not the deleted one.
    set_text(create(HKEY_LOCAL_MACHINE, u"Gone\\Child"), u"v", u"new");
    // A handle belongs to the key it was opened on and not to the path, so a new key at the same
    // place does not revive it.
    EXPECT_EQ(RegQueryValueExW(doomed, u"v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
}

TEST_F(Registry, HandlesCloseOnceAndPredefinedKeysAlways) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, u"Default", 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    auto value = reinterpret_cast<uintptr_t>(key);
    // Handles given out are multiples of 4 from 0x40000000 up to, but not including, 0x80000000,
    // where the predefined keys begin. The two kinds can therefore never be confused.
    EXPECT_TRUE(value >= 0x40000000u && value < 0x80000000u && value % 4 == 0) << std::hex << value;
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x1234)), ERROR_INVALID_HANDLE);
    // Closing a predefined key succeeds and does nothing, as the open after the loop shows.
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS})
        EXPECT_EQ(RegCloseKey(root), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExW(HKEY_USERS, u"Default", 0, 0, &key), ERROR_SUCCESS)
        << "predefined keys stay usable";
    keep(key);
}

TEST_F(Registry, ClearingTheRegistryInvalidatesItsHandles) {
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Before");
    cehost::clear_registry();
    DWORD size = 0;
    // Clearing drops the handles themselves, so the error differs from the ERROR_KEY_DELETED that
    // a deleted key's handle gives.
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    HKEY again = nullptr;
    EXPECT_EQ(open(HKEY_LOCAL_MACHINE, u"Before", again), ERROR_FILE_NOT_FOUND);
}

struct BadCall {
    const char* label;
    // A plain function pointer, so the lambdas in the table must not capture anything. They run on
    // a registry that has just been cleared.
    LONG (*call)();
    LONG expected;
};

void PrintTo(const BadCall& c, std::ostream* out) {
    *out << c.label;
}

// Each case is meant to have one thing wrong. The name with the line break comes with no data and
// size 0, so only the name can be refused, while the next case has a good name but claims 4 bytes
// from a null pointer. The unknown handle is a multiple of 4 inside the valid range, but far
// beyond what a test run hands out.
const BadCall kBadCalls[] = {
    {"open_without_result", [] { return RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"X", 0, 0, nullptr); },
     ERROR_INVALID_PARAMETER},
    {"create_with_empty_level",
     [] {
         HKEY k;
         return RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"A\\\\B", 0, nullptr, 0, 0, nullptr, &k, nullptr);
     },
     ERROR_INVALID_PARAMETER},
    {"create_with_trailing_separator",
     [] {
         HKEY k;
         return RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"A\\", 0, nullptr, 0, 0, nullptr, &k, nullptr);
     },
     ERROR_INVALID_PARAMETER},
    {"set_with_control_character",
     [] { return RegSetValueExW(HKEY_LOCAL_MACHINE, u"a\nb", 0, REG_BINARY, nullptr, 0); },
     ERROR_INVALID_PARAMETER},
    {"set_without_data", [] { return RegSetValueExW(HKEY_LOCAL_MACHINE, u"a", 0, REG_BINARY, nullptr, 4); },
     ERROR_INVALID_PARAMETER},
    {"delete_empty_sub_key", [] { return RegDeleteKeyW(HKEY_LOCAL_MACHINE, u""); }, ERROR_INVALID_PARAMETER},
    {"delete_missing_value", [] { return RegDeleteValueW(HKEY_LOCAL_MACHINE, u"absent"); },
     ERROR_FILE_NOT_FOUND},
    {"enum_without_name_size",
     [] {
         WCHAR n[4];
         return RegEnumKeyExW(HKEY_LOCAL_MACHINE, 0, n, nullptr, nullptr, nullptr, nullptr, nullptr);
     },
     ERROR_INVALID_PARAMETER},
    {"query_unknown_handle",
     [] { return RegQueryValueExW(reinterpret_cast<HKEY>(0x40000000u + 4000000u), u"", 0, 0, 0, 0); },
     ERROR_INVALID_HANDLE},
};

class RegistryBadCall : public Registry, public ::testing::WithParamInterface<BadCall> {};

TEST_P(RegistryBadCall, IsRefusedWithItsError) {
    EXPECT_EQ(GetParam().call(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Calls, RegistryBadCall, ::testing::ValuesIn(kBadCalls),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Registry, InjectedWriteFailuresRefuseChangesOnly) {
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Locked");
    // The key and value must exist before failures are switched on, as both calls would be refused
    // afterwards.
    set_text(key, u"kept", u"before");
    cehost::fail_registry_writes(true);
    BYTE byte = 1;
    HKEY sub = nullptr;
    EXPECT_EQ(RegSetValueExW(key, u"new", 0, REG_BINARY, &byte, 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyExW(key, u"Sub", 0, nullptr, 0, 0, nullptr, &sub, nullptr), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueW(key, u"kept"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Locked"), ERROR_ACCESS_DENIED);
    // A flush counts as a write, although it changes no key.
    EXPECT_EQ(RegFlushKey(key), ERROR_ACCESS_DENIED);
    // Reading and opening what exists still work.
    EXPECT_EQ(get(key, u"kept")->second, text_bytes(u"before"));
    DWORD disposition = 0;
    // Creating a key that already exists only opens it, so it works where the new key Sub was
    // refused.
    create(HKEY_LOCAL_MACHINE, u"Locked", &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    cehost::fail_registry_writes(false);
    EXPECT_EQ(RegSetValueExW(key, u"new", 0, REG_BINARY, &byte, 1), ERROR_SUCCESS);
    EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
}

TEST_F(Registry, CallsFromManyThreadsAtOnceStayConsistent) {
    // The rounds must be a multiple of 20 and at most 256: the final check expects the last round
    // to have written vt, and its number to fit in the low byte.
    constexpr int kThreads = 4, kRounds = 200;
    // Made before the threads start. They call the API directly, as the fixture's helpers add to a
    // list that has no lock.
    create(HKEY_LOCAL_MACHINE, u"Shared");
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            std::u16string path = u"Shared\\T" + std::u16string(1, char16_t(u'0' + t));
            for (int i = 0; i < kRounds; ++i) {
                HKEY key = nullptr;
                // A thread that fails just ends, and the checks after the join then find its key
                // or some of its values missing.
                if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, 0, nullptr, &key,
                                    nullptr))
                    return;
                DWORD n = DWORD(i);
                // Twenty names, va to vt, used in turn: rounds 0, 20, 40 and so on all write va.
                std::u16string name = u"v" + std::u16string(1, char16_t(u'a' + i % 20));
                RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&n), 4);
                // A neighbour that comes and goes under the others' enumeration.
                HKEY scratch = nullptr;
                RegCreateKeyExW(key, u"Scratch", 0, nullptr, 0, 0, nullptr, &scratch, nullptr);
                RegDeleteKeyW(key, u"Scratch");
                // The key behind this handle has just been deleted, so the write must be refused
                // without bringing Scratch back or disturbing the other threads.
                RegSetValueExW(scratch, u"late", 0, REG_DWORD, reinterpret_cast<BYTE*>(&n), 4);
                RegCloseKey(scratch);
                WCHAR sub[16];
                DWORD chars = 16;
                HKEY shared = nullptr;
                RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Shared", 0, 0, &shared);
                // Other threads may be adding keys to Shared while this runs, so what it finds is
                // not checked here; it only puts enumeration and change side by side.
                for (DWORD k = 0; RegEnumKeyExW(shared, k, sub, &chars, 0, 0, 0, 0) == ERROR_SUCCESS; ++k)
                    chars = 16;
                RegCloseKey(shared);
                RegCloseKey(key);
            }
        });
    for (auto& t : threads)
        t.join();

    HKEY shared = nullptr;
    ASSERT_EQ(open(HKEY_LOCAL_MACHINE, u"Shared", shared), ERROR_SUCCESS);
    auto names = sub_keys(shared);
    std::sort(names.begin(), names.end()); // the threads made them in any order
    EXPECT_EQ(names, (std::vector<std::u16string>{u"T0", u"T1", u"T2", u"T3"}));
    for (int t = 0; t < kThreads; ++t) {
        HKEY key = nullptr;
        std::u16string path = u"T" + std::u16string(1, char16_t(u'0' + t));
        ASSERT_EQ(open(shared, path.c_str(), key), ERROR_SUCCESS);
        EXPECT_EQ(value_names(key).size(), 20u);
        EXPECT_TRUE(sub_keys(key).empty());
        // The last round is 199, and 199 % 20 is 19, which is vt. Its dword therefore ends as 199,
        // stored as C7 00 00 00.
        EXPECT_EQ(get(key, u"vt"), std::pair(DWORD(REG_DWORD), Bytes{kRounds - 1, 0, 0, 0}));
    }
}

} // namespace
