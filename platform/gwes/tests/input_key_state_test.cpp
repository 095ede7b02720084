// GetAsyncKeyState for the stylus, as the input host hears the pen through TOUCH.DLL: 0x8000
// while it is down, 0x0001 when it came down since the previous query; the Shift key likewise
// as keybddr.dll reports it, and the characters TranslateMessage makes of its keys.
#include "gwes_device.h"

#include <ce/keybd.h>
#include <ce/window.h>
#include <cehost/input.h>

#include <string>

namespace {

class KeyState : public gwestest::GwesDevice {};

TEST_F(KeyState, ThePenNowAndSinceThePreviousQuery) {
    ASSERT_TRUE(boot(gwestest::fake_registry())) << error_;
    enum class Pen { Press, Release, Tap, Nothing };
    struct Step {
        const char* what;
        Pen pen;
        USHORT state;
    } steps[] = {
        {"never touched", Pen::Nothing, 0x0000},           {"pressed", Pen::Press, 0x8001},
        {"still down, asked again", Pen::Nothing, 0x8000}, {"lifted", Pen::Release, 0x0000},
        {"tapped between two queries", Pen::Tap, 0x0001},  {"asked again", Pen::Nothing, 0x0000},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.pen == Pen::Press || s.pen == Pen::Tap) cehost::stylus_press(100, 150);
        if (s.pen == Pen::Release || s.pen == Pen::Tap) cehost::stylus_release();
        EXPECT_EQ(USHORT(GetAsyncKeyState(VK_LBUTTON)), s.state);
    }
    cehost::stylus_press(100, 150);
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0) << "only the stylus and Shift are known";
    cehost::stylus_release();
}

TEST_F(KeyState, ShiftAsTheKeyboardDriverReportsIt) {
    ASSERT_TRUE(boot(gwestest::fake_registry())) << error_;
    EXPECT_EQ(USHORT(GetAsyncKeyState(VK_SHIFT)), 0x0000);
    cehost::key_press(VK_SHIFT, true);
    EXPECT_EQ(USHORT(GetAsyncKeyState(VK_SHIFT)), 0x8001);
    EXPECT_EQ(USHORT(GetAsyncKeyState(VK_SHIFT)), 0x8000);
    cehost::key_press(VK_SHIFT, false);
    EXPECT_EQ(USHORT(GetAsyncKeyState(VK_SHIFT)), 0x0000);
}

// Each key pressed and let go, with Shift held around it or not, before the focus window's
// messages are read: the character is the one of the moment the key went down.
TEST_F(KeyState, TranslateMessageTypesWithAndWithoutShift) {
    ASSERT_TRUE(boot(gwestest::fake_registry())) << error_;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"KeyTarget";
    ASSERT_TRUE(RegisterClassW(&wc));
    HWND window =
        CreateWindowExW(0, u"KeyTarget", u"", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    SetFocus(window);
    struct Case {
        UINT key;
        bool shift;
        WCHAR character;
    } cases[] = {
        {'H', false, u'h'},      {'H', true, u'H'},      {'1', false, u'1'}, {'1', true, u'!'},
        {VK_OEM_1, false, u';'}, {VK_OEM_1, true, u':'}, {'0', true, u')'},  {VK_SPACE, true, u' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.shift ? " with Shift" : ""));
        if (c.shift) cehost::key_press(VK_SHIFT, true);
        cehost::key_press(c.key, true);
        cehost::key_press(c.key, false);
        if (c.shift) cehost::key_press(VK_SHIFT, false);
        std::u16string typed;
        MSG msg;
        while (PeekMessageW(&msg, window, WM_KEYDOWN, WM_CHAR, PM_REMOVE)) {
            TranslateMessage(&msg);
            if (msg.message == WM_CHAR) typed += WCHAR(msg.wParam);
        }
        EXPECT_EQ(typed, std::u16string(1, c.character));
    }
    DestroyWindow(window);
}

} // namespace
