/*
 * Checks the mouse driver routines, the two cursor shapes and the hit tests of a press against
 * points. Driver requests go to a scripted handler that the fixture installs for each of its
 * tests: the test sets `answer` where a reply matters, calls a routine, then compares the result
 * and the registers kept in `last_call`. The cursor and hit tests involve no driver and run as
 * plain tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "mouse/mouse_driver.h"
#include "mouse/placement.h"
#include "platform/cursor_overlay.h"
#include "platform/mouse_interrupt.h"
#include "cursor_pictures.h"

// A driver that answers whatever the test sets and remembers the last call.
static mouse_registers answer;
static mouse_registers last_call;
static void scripted_driver(mouse_registers& regs)
{
    // Copied before the reply is written, so last_call holds the request: after a reset answered
    // with 0xFFFF its ax is still 0.
    last_call = regs;
    // Only requests 0 and 3 get a reply; for the others the registers go back as they came.
    if (regs.ax == 0 || regs.ax == 3) {
        regs.ax = answer.ax;
        regs.bx = answer.bx;
        regs.cx = answer.cx;
        regs.dx = answer.dx;
    }
}

class MouseRoutines : public ::testing::Test {
protected:
    void SetUp() override { platform::set_mouse_handler(scripted_driver); }
    void TearDown() override { platform::set_mouse_handler(nullptr); }
};

TEST_F(MouseRoutines, ResetTakesTheButtonCountOnlyFromAnInstalledDriver)
{
    // Just 0xFFFF in ax counts as installed: 0xFFFE gives 0 even with 3 in bx. The count is bx
    // read as signed, hence 0xFFFF becomes -1.
    struct {
        uint16_t ax, bx;
        int16_t result;
    } cases[] = {
        {0xFFFF, 3, 3}, {0xFFFF, 2, 2}, {0xFFFF, 0, 0}, {0xFFFF, 0xFFFF, -1}, {0, 3, 0}, {0xFFFE, 3, 0},
    };
    for (const auto& c : cases) {
        answer = {c.ax, c.bx, 0, 0, nullptr};
        EXPECT_EQ(mouse_reset(), c.result) << std::hex << c.ax << " " << c.bx;
        EXPECT_EQ(last_call.ax, 0);
    }
}

TEST_F(MouseRoutines, StateMapsButtonBitsLeftFirstAndAlwaysStoresThePosition)
{
    // The lowest set bit of the three decides: 6 has the second and third, so the code is 1.
    // Higher bits are ignored: 0xFFF8 gives 3, as no button does.
    struct {
        uint16_t bits;
        int16_t code;
    } cases[] = {
        {0, 3}, {1, 0}, {2, 1}, {4, 2}, {3, 0}, {5, 0}, {6, 1}, {7, 0}, {8, 3}, {0xFFF8, 3}, {0xFFF9, 0},
    };
    for (const auto& c : cases) {
        answer = {0, c.bits, 639, 479, nullptr};
        // The answer never holds -1, so a position left unstored shows, also in the rows without a
        // button.
        int16_t x = -1, y = -1;
        EXPECT_EQ(mouse_state(&x, &y), c.code) << c.bits;
        EXPECT_EQ(last_call.ax, 3);
        EXPECT_EQ(x, 639);
        EXPECT_EQ(y, 479);
    }
}

TEST_F(MouseRoutines, RoutinesPassTheirRegisters)
{
    mouse_show();
    EXPECT_EQ(last_call.ax, 1);
    mouse_hide();
    EXPECT_EQ(last_call.ax, 2);
    mouse_move_to(319, 239);
    EXPECT_EQ(last_call.ax, 4);
    EXPECT_EQ(last_call.cx, 319);
    EXPECT_EQ(last_call.dx, 239);
    mouse_set_x_range(0, 639);
    EXPECT_EQ(last_call.ax, 7);
    EXPECT_EQ(last_call.cx, 0);
    EXPECT_EQ(last_call.dx, 639);
    mouse_set_y_range(0, 349);
    EXPECT_EQ(last_call.ax, 8);
    EXPECT_EQ(last_call.dx, 349);
    mouse_set_cursor(8, 8, &crosshair_cursor);
    EXPECT_EQ(last_call.ax, 9);
    EXPECT_EQ(last_call.bx, 8);
    EXPECT_EQ(last_call.cx, 8);
    EXPECT_EQ(last_call.es_dx, static_cast<const void*>(crosshair_cursor));
}

// Both cursors are their pictures: the words as the masks made from them,
// and composed over a grey background '#' turns white, '.' shows the
// background, and the hotspot lands on the reported position.
TEST(CursorShapes, ComposeAsTheirPictures)
{
    struct {
        const cursor_shape* shape;
        const char* const* picture;
        int hot_x, hot_y;
    } cases[] = {{&hand_cursor, hand_picture, 5, 1},
                 {&crosshair_cursor, crosshair_picture, 8, 8}};

    for (const auto& c : cases) {
        const cursor_masks want = masks_of(c.picture);
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ((*c.shape)[i], want.words[i]) << "word " << i;

        uint8_t frame[40 * 40];
        for (auto& p : frame)
            p = 8;
        // The hand's hotspot (5, 1) at (20, 20) puts the picture's corner at (15, 19); both shapes
        // then lie wholly inside the 40 x 40 frame.
        platform::compose_cursor(frame, 40, 40, *c.shape, c.hot_x, c.hot_y, 20, 20);
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 16; ++col) {
                int x = 20 - c.hot_x + col;
                int y = 20 - c.hot_y + row;
                EXPECT_EQ(frame[y * 40 + x], c.picture[row][col] == '#' ? 15 : 8)
                    << "row " << row << " col " << col;
            }
    }
}

TEST(HitTests, PickPointInWorldUnitsLowerIndexFirst)
{
    const world_point origin = {0, 0}, far = {5, 5}, near_origin = {0.3, 0};
    // A press at (330, 200) is (0.2, 0) in world units: 0.2 from origin and 0.1 from near_origin.
    // Point 1 wins in either order, so the number decides, not the smaller distance.
    struct {
        world_point p1, p2;
        int16_t x, y, index;
    } cases[] = {
        {origin, far, 345, 200, 0},           // exactly 0.5 away: not picked
        {origin, far, 344, 200, 1},           // 0.48 away
        {origin, far, 320, 224, 1},
        {far, origin, 320, 200, 2},
        {origin, near_origin, 330, 200, 1},   // both within reach: the lower number
        {near_origin, origin, 330, 200, 1},
        {far, far, 0, 0, 0},
        // P1 placed at pixel (319, 200), the press 25 pixels away: in doubles
        // 0.48 - (-0.02) rounds to 0.5, in extended d is 0.49999999999999994.
        {{-0.02, 0}, far, 344, 200, 1},
    };
    for (const auto& c : cases) {
        // Starts at -1 so that the 0 for no pick has to be written by the routine.
        int16_t index = -1;
        pick_point(c.p1, c.p2, far, far, far, c.x, c.y, &index);
        EXPECT_EQ(index, c.index) << c.x << "," << c.y;
    }
}

TEST(HitTests, NearAnyPointInPixels)
{
    pixel_table pixels = {{0, 0}, {100, 100}, {600, 400}, {600, 400}, {600, 400}, {100, 200}};
    // The distance must be below 5: (103, 104) is 3 and 4 away from (100, 100), exactly 5, and
    // fails; (103, 103) is about 4.24 away and passes.
    struct {
        int16_t x, y, near;
    } cases[] = {
        {103, 104, 0},  // exactly 5 pixels
        {103, 103, 1},
        {104, 100, 1},
        {100, 100, 1},
        {105, 100, 0},
        {97, 203, 1},   // the fifth point counts too
        {0, 0, 0},      // entry 0 is not a point
    };
    for (const auto& c : cases)
        EXPECT_EQ(near_any_point(pixels, c.x, c.y), c.near) << c.x << "," << c.y;
}
