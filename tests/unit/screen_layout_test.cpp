/*
 * Draws on a headless display and reads the pixels back to pin down where the plot area, the two
 * text fields and the black separators lie. The layout tests run once for each screen height and
 * express rows relative to maxy, since the fields hang from the bottom edge. A separate test
 * covers a display that refuses its window.
 */
#include "screen_test_support.h"

#include "platform/framebuffer.h"

using platform::pixel_at;

class ScreenLayout : public HeadlessScreen, public ::testing::WithParamInterface<int> {};

// Everything drawn into the plot area and both fields: only the rectangles
// themselves change, the field separators and the bottom row stay black.
TEST_P(ScreenLayout, RectanglesClipAndSeparatorsStayBlack)
{
    const int rows = GetParam();
    open_screen(rows);
    EXPECT_EQ(maxx, 639);
    EXPECT_EQ(maxy, rows - 1);

    select_plot_area();
    // Overshoots the screen by five rows above and below, five columns on the left and ten on the
    // right, so clipping is exercised on each side.
    for (int y = -5; y < rows + 5; ++y)
        for (int x = -5; x < 650; ++x)
            putpixel(x, y, 4);
    field_write(coordinate_field, 8, "(-6.40, -5.58)");
    field_write(name_field, 5, "Hiperbole");

    // The fields' top row: 455 with 480 rows, 325 with 350.
    const int bar = maxy - 24;
    for (int y = 0; y <= maxy; ++y) {
        for (int x = 0; x <= maxx; ++x) {
            const int c = pixel_at(x, y);
            const bool in_coordinate = x >= 1 && x <= 149 && y >= bar && y <= maxy - 1;
            const bool in_name = x >= 151 && x <= 299 && y >= bar && y <= maxy - 1;
            // Row bar belongs to the plot area as well as the fields, so the fields must be tested
            // first. Inside them 0 is allowed as background, but the 4 painted earlier must be
            // gone.
            if (in_coordinate) {
                ASSERT_TRUE(c == 0 || c == 8) << x << "," << y;
            } else if (in_name) {
                ASSERT_TRUE(c == 0 || c == 5) << x << "," << y;
            } else if (y <= bar) {
                ASSERT_EQ(c, 4) << x << "," << y;
            } else {
                ASSERT_EQ(c, 0) << x << "," << y;
            }
        }
    }
}

// Field text has its top-left corner at (30, 5) within the field.
TEST_P(ScreenLayout, FieldTextStartsAtItsOffset)
{
    const int rows = GetParam();
    open_screen(rows);
    field_write(coordinate_field, 15, "(-6.40, -5.58)");
    field_write(name_field, 4, "Elipse");

    // Bounding boxes start inverted, so the first lit pixel sets all four sides.
    struct box { int left, top, right, bottom; } found[2] = {{9999, 9999, -1, -1}, {9999, 9999, -1, -1}};
    for (int y = maxy - 24; y <= maxy; ++y)
        for (int x = 0; x <= maxx; ++x) {
            int c = pixel_at(x, y);
            if (c == 0)
                continue;
            // Colour 15 is the coordinate text; any other lit pixel counts as the name.
            box& b = found[c == 15 ? 0 : 1];
            b.left = std::min(b.left, x);
            b.top = std::min(b.top, y);
            b.right = std::max(b.right, x);
            b.bottom = std::max(b.bottom, y);
        }
    // Glyphs lie inside their 8 x 8 cells, starting at the text's origin.
    EXPECT_GE(found[0].left, 31);
    EXPECT_LE(found[0].left, 32);
    EXPECT_GE(found[0].top, maxy - 19);
    EXPECT_LE(found[0].bottom, maxy - 19 + 7);
    // Origin 31 is field column 1 plus 30; 14 characters of 8 pixels end at 142, inside the
    // field's last column 149. The name starts at 151 + 30 = 181.
    EXPECT_LE(found[0].right, 31 + 14 * 8 - 1);
    EXPECT_LE(found[0].right, 142);
    EXPECT_GE(found[1].left, 181);
    EXPECT_GE(found[1].top, maxy - 19);
    EXPECT_LE(found[1].right, 181 + 6 * 8 - 1);
}

INSTANTIATE_TEST_SUITE_P(BothHeights, ScreenLayout, ::testing::Values(480, 350),
                         [](const auto& test) { return "Rows" + std::to_string(test.param); });

TEST(ScreenStart, FailsWithMessageWhenTheWindowIsRefused)
{
    host::headless_display refusing(true, false);  // a window system that refuses the window
    platform::use_terminal(false);
    host::use_display(&refusing);
    testing::internal::CaptureStdout();
    EXPECT_EQ(start_graphics(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n\nERRO: Nao foi possivel mudar para o modo grafico\n");
    EXPECT_FALSE(platform::graphics_on());
    // The display is a local object, so it is unregistered before it goes out of scope.
    host::use_display(nullptr);
}
