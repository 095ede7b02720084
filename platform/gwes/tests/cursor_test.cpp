// The system cursor: GWES's own cursors, and the pointer calls the display driver gets as the
// cursor's shape, visibility and position change (GwesPointer.dll writes each one down).
#include "gwes_device.h"

#include <ce/errors.h>
#include <ce/icons.h>
#include <ce/modules.h>
#include <ce/sync.h>

#include <fstream>
#include <functional>
#include <string>

namespace gwestest {
namespace {

// Names the recording driver as the display driver, so that booting with this text makes the
// pointer calls readable from its log.
const std::string kPointerRegistry =
    "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"GwesPointer.dll\"\n";

// Boots a device with the recording driver and loads two system cursors. A test acts, then
// compares pointer_calls with the lines it expects and position with the place it expects.
class Cursor : public GwesDevice {
  protected:
    void SetUp() override {
        ASSERT_TRUE(boot(kPointerRegistry)) << error_;
        arrow_ = LoadCursorW(nullptr, IDC_ARROW);
        ibeam_ = LoadCursorW(nullptr, IDC_IBEAM);
        ASSERT_NE(arrow_, nullptr) << GetLastError();
        ASSERT_NE(ibeam_, nullptr) << GetLastError();
    }
    // The pointer calls since the last look.
    Lines pointer_calls() {
        Lines lines;
        std::ifstream in(image_->host("gwes-pointer.log"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // Emptying the log after reading it is what makes the next call return new lines alone.
        // Each look therefore uses up what it saw.
        std::ofstream(image_->host("gwes-pointer.log"), std::ios::trunc);
        return lines;
    }
    POINT position() {
        // The starting values lie off the screen, so a GetCursorPos that succeeds without writing
        // the point shows up as a wrong position.
        POINT p{-99, -99};
        EXPECT_TRUE(GetCursorPos(&p));
        return p;
    }

    HCURSOR arrow_ = nullptr;
    HCURSOR ibeam_ = nullptr;
};

// The arrow's mask row 2: two transparent pixels, two black (its tip's edge), then transparent.
const std::string kArrowShape =
    "DrvSetPointerShape target=screen mask=32x32@1 colour=32x32@32 xlate=set hot=(2,2)";

// One table drives a single device from step to step. Each step starts from the cursor, show count
// and position left by the one before, so steps cannot be reordered or removed alone.
TEST_F(Cursor, TheDriverHearsOfEachChangeOnce) {
    struct Step {
        const char* name;
        std::function<void()> act;
        Lines calls;
        POINT at;
    };
    // The screen is 240 by 320, so (-5, 1000) is held to (0, 319), and the relative move of (5,
    // -9) then gives (5, 310). The absolute 32767 stands for 119.998 of 240 columns and must round
    // to 120, while 65535 stands for 240 and is held to 239. Hiding is a move to (-1,-1); showing
    // again sends the whole shape at the current position. The show count runs 0, -1, -2, -1, 0,
    // and the driver hears just when it leaves or regains 0.
    const Step steps[] = {
        {"shape",
         [&] { EXPECT_EQ(SetCursor(arrow_), nullptr); },
         {kArrowShape + " at=(0,0) row2=CFFFFFFF"},
         {0, 0}},
        {"same shape", [&] { EXPECT_EQ(SetCursor(arrow_), arrow_); }, {}, {0, 0}},
        {"move", [&] { EXPECT_TRUE(SetCursorPos(10, 20)); }, {"DrvMovePointer (10,20)"}, {10, 20}},
        {"same place", [&] { EXPECT_TRUE(SetCursorPos(10, 20)); }, {}, {10, 20}},
        {"clamped to the screen",
         [&] { EXPECT_TRUE(SetCursorPos(-5, 1000)); },
         {"DrvMovePointer (0,319)"},
         {0, 319}},
        {"relative move",
         [&] { mouse_event(MOUSEEVENTF_MOVE, 5, DWORD(-9), 0, 0); },
         {"DrvMovePointer (5,310)"},
         {5, 310}},
        // (120, 80) sent as x * 65535 / 240 and y * 65535 / 320.
        {"absolute move",
         [&] { mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 32767, 16383, 0, 0); },
         {"DrvMovePointer (120,80)"},
         {120, 80}},
        {"absolute corner",
         [&] { mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 65535, 0, 0, 0); },
         {"DrvMovePointer (239,0)"},
         {239, 0}},
        {"absolute back",
         [&] { mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 32767, 16383, 0, 0); },
         {"DrvMovePointer (120,80)"},
         {120, 80}},
        {"a button alone does not move",
         [&] { mouse_event(MOUSEEVENTF_LEFTDOWN, 7, 7, 0, 0); },
         {},
         {120, 80}},
        {"another shape",
         [&] { EXPECT_EQ(SetCursor(ibeam_), arrow_); },
         {"DrvSetPointerShape target=screen mask=32x32@1 colour=32x32@32 xlate=set hot=(16,16) at=(120,80) "
          "row2=FFC003FF"},
         {120, 80}},
        {"no cursor", [&] { EXPECT_EQ(SetCursor(nullptr), ibeam_); }, {"DrvMovePointer (-1,-1)"}, {120, 80}},
        {"moving unseen", [&] { EXPECT_TRUE(SetCursorPos(30, 40)); }, {}, {30, 40}},
        {"back where it went",
         [&] { EXPECT_EQ(SetCursor(arrow_), nullptr); },
         {kArrowShape + " at=(30,40) row2=CFFFFFFF"},
         {30, 40}},
        {"hidden", [&] { EXPECT_EQ(ShowCursor(FALSE), -1); }, {"DrvMovePointer (-1,-1)"}, {30, 40}},
        {"hidden deeper", [&] { EXPECT_EQ(ShowCursor(FALSE), -2); }, {}, {30, 40}},
        {"still hidden", [&] { EXPECT_EQ(ShowCursor(TRUE), -1); }, {}, {30, 40}},
        {"shown",
         [&] { EXPECT_EQ(ShowCursor(TRUE), 0); },
         {kArrowShape + " at=(30,40) row2=CFFFFFFF"},
         {30, 40}},
    };
    // Drops what booting and SetUp may have logged, so the first step is compared with its own
    // calls.
    pointer_calls();
    for (const Step& step : steps) {
        step.act();
        // The whole list is compared, so an empty one asserts that the driver was not called at
        // all.
        EXPECT_EQ(pointer_calls(), step.calls) << step.name;
        // The position is checked after the steps without a visible cursor too: it goes on
        // changing while the driver hears nothing.
        POINT p = position();
        EXPECT_EQ(p.x, step.at.x) << step.name;
        EXPECT_EQ(p.y, step.at.y) << step.name;
    }
    // Hiding and showing change the count and not the current cursor, so the arrow is still set.
    EXPECT_EQ(GetCursor(), arrow_);
}

TEST_F(Cursor, ABadHandleChangesNothing) {
    SetCursor(arrow_);
    pointer_calls();
    SetLastError(0);
    // This is the resource id of the arrow passed as if it were a handle. With the arrow current,
    // null cannot be the previous cursor, so it has to mean failure.
    EXPECT_EQ(SetCursor(reinterpret_cast<HCURSOR>(32512)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetCursor(), arrow_);
    EXPECT_FALSE(GetCursorPos(nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // Neither failed call may reach the driver.
    EXPECT_TRUE(pointer_calls().empty());
}

TEST_F(Cursor, TheSystemCursorsAreSharedAndHaveTheirHotSpots) {
    struct Row {
        WORD id;
        DWORD hot_x, hot_y; // at 32 by 32
    };
    // Resource ids with the hot spots expected at the default size. The same ids are loaded again
    // below to compare handles.
    const Row rows[] = {{32512, 2, 2},   {32513, 16, 16}, {32514, 16, 16}, {32515, 16, 16}, {32516, 16, 2},
                        {32642, 16, 16}, {32643, 16, 16}, {32644, 16, 16}, {32645, 16, 16}, {32646, 16, 16},
                        {32648, 16, 16}, {32649, 12, 2},  {32650, 2, 2},   {32651, 2, 2}};
    for (const Row& row : rows) {
        HCURSOR cursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(row.id));
        ASSERT_NE(cursor, nullptr) << row.id;
        // A second load must return the same handle, not a new copy.
        EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(row.id)), cursor) << row.id;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(cursor, &info)) << row.id;
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, row.hot_x) << row.id;
        EXPECT_EQ(info.yHotspot, row.hot_y) << row.id;
        BITMAP b{};
        GetObjectW(info.hbmMask, sizeof b, &b);
        EXPECT_EQ(b.bmWidth, 32);
        // GetIconInfo makes new bitmaps for its caller, who has to delete both.
        DeleteObject(info.hbmMask);
        DeleteObject(info.hbmColor);
        // A shared cursor stays.
        EXPECT_TRUE(DestroyCursor(cursor));
        EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(row.id)), cursor) << row.id;
    }
    // Twice the size through LoadImageW, the hot spot with it.
    HCURSOR large = static_cast<HCURSOR>(LoadImageW(nullptr, IDC_HAND, IMAGE_CURSOR, 64, 64, LR_SHARED));
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(large, &info));
    // The hand's hot spot is at x = 12 in 32 pixels, so 12 * 64 / 32 = 24 at twice the size.
    EXPECT_EQ(info.xHotspot, 24u);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    SetLastError(0);
    // This id is not among the rows above; loading it must fail with a resource error and not fall
    // back on another cursor.
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(32517)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(Cursor, AModulesCursorIsItsGroupsImage) {
    HMODULE module = LoadLibraryW(u"GwesResources.dll");
    ASSERT_NE(module, nullptr) << GetLastError();
    // 4 by 4, hot spot (3, 3), at the default 32 by 32.
    HCURSOR cursor = LoadCursorW(module, MAKEINTRESOURCEW(8));
    ASSERT_NE(cursor, nullptr) << GetLastError();
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    // The hot spot grows with the image: 3 * 32 / 4 = 24 in both directions.
    EXPECT_EQ(info.xHotspot, 24u);
    EXPECT_EQ(info.yHotspot, 24u);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    pointer_calls();
    // Each source pixel becomes a block of 8 by 8, so row 2 still shows the source's top row. Its
    // first eight mask bits are 0, one opaque source pixel, and the other 24 are transparent.
    SetCursor(cursor);
    EXPECT_EQ(
        pointer_calls(),
        (Lines{"DrvSetPointerShape target=screen mask=32x32@1 colour=32x32@32 xlate=set hot=(24,24) at=(0,0) "
               "row2=00FFFFFF"}));
    FreeLibrary(module);
}

} // namespace
} // namespace gwestest
