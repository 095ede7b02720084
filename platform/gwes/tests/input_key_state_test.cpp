// GetAsyncKeyState for the stylus, as the input host hears the pen through TOUCH.DLL: 0x8000
// while it is down, 0x0001 when it came down since the previous query.
#include "gwes_device.h"

#include <ce/keybd.h>
#include <cehost/input.h>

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
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0) << "only the stylus is known";
    cehost::stylus_release();
}

} // namespace
