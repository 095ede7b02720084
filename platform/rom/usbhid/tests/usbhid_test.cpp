// usbhid.dll answers the exchange a client makes with "HID1:": find, describe, enable, format,
// register an event, then read the mouse's motion whenever the event is set.
#include "support/test_device.h"

#include <ce/errors.h>
#include <ce/modules.h>
#include <ce/sync.h>
#include <cehost/input.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using IoControl = BOOL (*)(DWORD, DWORD, const BYTE*, DWORD, BYTE*, DWORD, DWORD*);
using Close = BOOL (*)(DWORD);

class UsbHidTest : public testing::Test {
  protected:
    void SetUp() override {
        module_ = LoadDriver(u"usbhid.dll");
        ASSERT_NE(module_, nullptr);
        io_ = reinterpret_cast<IoControl>(GetProcAddress(module_, "HID_IOControl"));
        close_ = reinterpret_cast<Close>(GetProcAddress(module_, "HID_Close"));
        ASSERT_TRUE(io_ && close_);
        int dx, dy;
        cehost::take_mouse_motion(dx, dy);
    }
    void TearDown() override {
        if (close_) close_(1);
        if (event_) CloseHandle(event_);
        if (module_) FreeLibrary(module_);
    }
    // One exchange of words; the out words (OUT_WORDS of them) or nothing when it failed.
    bool call(DWORD code, std::vector<DWORD> in, size_t out_words, std::vector<DWORD>* out = nullptr) {
        std::vector<DWORD> result(out_words, 0xEEEEEEEE);
        DWORD returned = 0;
        BOOL ok = io_(1, code, reinterpret_cast<const BYTE*>(in.data()), DWORD(in.size() * 4),
                      out_words ? reinterpret_cast<BYTE*>(result.data()) : nullptr, DWORD(out_words * 4),
                      &returned);
        if (out) *out = result;
        return ok;
    }
    // The client's steps up to the registered event; the device id.
    DWORD open_mouse() {
        std::vector<DWORD> found;
        EXPECT_TRUE(call(0x2203FC, {2, 1, 0, 0, 0, 0}, 6, &found));
        EXPECT_GT(found[1], 0u);
        DWORD id = found[4];
        std::vector<DWORD> describe(29, 0);
        describe[0] = id;
        describe[1] = 6;
        EXPECT_TRUE(call(0x22040C, describe, 29));
        EXPECT_TRUE(call(0x220400, {0, id, 1}, 3));
        EXPECT_TRUE(call(0x220410, {id, 3, 0, 0x04010000, 0x0803, 0}, 6));
        event_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        EXPECT_TRUE(call(0x220414, {id, DWORD(reinterpret_cast<UINT_PTR>(event_))}, 0));
        return id;
    }

    cetest::TestImage image_;
    HMODULE module_ = nullptr;
    IoControl io_ = nullptr;
    Close close_ = nullptr;
    HANDLE event_ = nullptr;
};

TEST_F(UsbHidTest, MotionSetsTheEventAndIsReadOnce) {
    DWORD id = open_mouse();
    EXPECT_EQ(WaitForSingleObject(event_, 0), WAIT_TIMEOUT);
    cehost::mouse_motion(5, -3);
    cehost::mouse_motion(2, 1);
    EXPECT_EQ(WaitForSingleObject(event_, 0), WAIT_OBJECT_0);
    std::vector<DWORD> motion;
    ASSERT_TRUE(call(0x22041C, {id}, 5, &motion));
    EXPECT_EQ(LONG(motion[0]), 7);
    EXPECT_EQ(LONG(motion[1]), -2);
    ASSERT_TRUE(call(0x22041C, {id}, 5, &motion));
    EXPECT_EQ(motion[0], 0u);
    EXPECT_EQ(motion[1], 0u);
    // Unregistered, motion sets nothing.
    EXPECT_TRUE(call(0x220408, {id, 0}, 0));
    cehost::mouse_motion(1, 1);
    EXPECT_EQ(WaitForSingleObject(event_, 0), WAIT_TIMEOUT);
}

TEST_F(UsbHidTest, StepsOutOfOrderOrShortAreRefused) {
    // Reading before the format is set, a wrong device, a short buffer, an unknown code.
    EXPECT_FALSE(call(0x22041C, {0x4D53}, 5));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_READY));
    EXPECT_FALSE(call(0x220400, {0, 99, 1}, 3));
    EXPECT_FALSE(call(0x2203FC, {2, 1}, 6));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(call(0x2203FC, {3, 1, 0, 0, 0, 0}, 6));
    EXPECT_FALSE(call(0x220499, {0}, 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FUNCTION));
    // A format other than the mouse's report is refused.
    EXPECT_TRUE(call(0x220400, {0, 0x4D53, 1}, 3));
    EXPECT_FALSE(call(0x220410, {0x4D53, 3, 0, 0x04010001, 0x0803, 0}, 6));
}

} // namespace
