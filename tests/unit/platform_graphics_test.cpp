// The graphics library on the headless display: start-up on both screen
// heights, viewports and clipping, clearing, text and pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/console.h"
#include "host/display.h"
#include "platform/font8x8.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "tests/support/headless.h"
#include "png_read.h"
#include "temp_dir.h"

namespace {

// Compared member by member, so two pixel lists can be checked with one EXPECT_EQ. The check then
// fails on a missing or extra pixel, a wrong colour and also a wrong order.
struct lit_pixel {
    int x, y, colour;
    bool operator==(const lit_pixel&) const = default;
};

// Every pixel of the screen that is not black, row by row.
std::vector<lit_pixel> lit_pixels()
{
    // Colour 0 counts as false in the condition and is skipped. The height is asked for on the
    // spot, so the scan covers 350 or 480 rows as selected. Expected lists must be sorted by y and
    // then x to match.
    std::vector<lit_pixel> lit;
    for (int y = 0; y < platform::screen_height(); ++y)
        for (int x = 0; x < platform::screen_width; ++x)
            if (int c = platform::pixel_at(x, y))
                lit.push_back({x, y, c});
    return lit;
}

// Owns the display that the library draws to. Tests derived from it may change the height, the
// viewport and the colour, which live in the library and not in the fixture, so TearDown has to
// put shared state back.
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::use_terminal(false);
        host::use_display(&display);
    }
    void TearDown() override
    {
        // Graphics mode ends while the display is still registered, and the display is
        // unregistered before the member is destroyed. The height returns to 480 because a test
        // run at 350 would otherwise pass its setting on to the next one.
        closegraph();
        platform::select_screen_height(480);
        host::use_display(nullptr);
    }
    void open_screen(int rows = 480)
    {
        // The height has to be chosen before initgraph, since detection picks the driver and mode
        // from it: 480 rows give VGA and VGAHI, 350 rows give EGA and EGAHI.
        platform::select_screen_height(rows);
        int driver = DETECT;
        int mode = 0;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), grOk);
    }

    host::headless_display display{true};
};

// The height to select, and what DETECT must have turned into once initgraph returns.
struct height_case {
    int rows;
    int driver, mode;
};

class GraphicsInit : public GraphicsTest, public ::testing::WithParamInterface<height_case> {};

TEST_P(GraphicsInit, DetectsModeClearsScreenAndCloses)
{
    const height_case hc = GetParam();
    platform::select_screen_height(hc.rows);
    EXPECT_GE(registerbgidriver(EGAVGA_driver), 0);
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    EXPECT_EQ(driver, hc.driver);
    EXPECT_EQ(mode, hc.mode);
    EXPECT_EQ(getmaxx(), 639);
    // Coordinates start at 0, so the last row is 479 or 349.
    EXPECT_EQ(getmaxy(), hc.rows - 1);
    EXPECT_EQ(platform::screen_height(), hc.rows);
    EXPECT_TRUE(platform::graphics_on());
    EXPECT_TRUE(display.is_open());
    EXPECT_TRUE(lit_pixels().empty());

    // The viewport is the whole screen and the colour 15: text reaches the
    // bottom-right corner in white.
    outtextxy(getmaxx() - 7, getmaxy() - 7, "#");
    std::vector<lit_pixel> lit = lit_pixels();
    ASSERT_FALSE(lit.empty());
    // The text starts at column 639 - 7 = 632 and row 479 - 7 = 472, or 342 on the lower screen. A
    // glyph is 8 by 8, so it just fits in the corner and no lit pixel may lie left of or above
    // that cell.
    for (const lit_pixel& p : lit) {
        EXPECT_EQ(p.colour, 15);
        EXPECT_GE(p.x, 632);
        EXPECT_GE(p.y, hc.rows - 8);
    }

    // A second start on a screen that was drawn on begins black again.
    closegraph();
    EXPECT_FALSE(platform::graphics_on());
    EXPECT_FALSE(display.is_open());
    // The first initgraph replaced DETECT with the driver it found, so detection has to be asked
    // for again.
    driver = DETECT;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    EXPECT_TRUE(lit_pixels().empty());
}

INSTANTIATE_TEST_SUITE_P(BothHeights, GraphicsInit,
                         ::testing::Values(height_case{480, VGA, VGAHI},
                                           height_case{350, EGA, EGAHI}),
                         [](const auto& test) { return "Rows" + std::to_string(test.param.rows); });

// The two window fields go to the headless display's constructor; the last two are the outcome
// expected from them.
struct detection_case {
    const char* name;
    bool window_system, window_opens;
    bool graphics;       // initgraph succeeds
    bool window_opened;  // and shows a window
};

class GraphicsDetection : public GraphicsTest,
                          public ::testing::WithParamInterface<detection_case> {};

TEST_P(GraphicsDetection, FindsTheWindowOrTheFramebufferAlone)
{
    const detection_case& c = GetParam();
    temp_dir dir;
    host::headless_display d(c.window_system, c.window_opens);
    host::use_display(&d);
    // Taken before initgraph because the framebuffer keeps its content between screens. A refused
    // start does not clear it, so the later comparison is with this content and not with black.
    const auto before = lit_pixels();  // whatever an earlier screen left
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
    // A missing window system still gives graphics, drawn off screen. A window system that refuses
    // the window is a failed start, with no falling back to the framebuffer alone.
    EXPECT_EQ(graphresult() == grOk, c.graphics);
    EXPECT_EQ(platform::graphics_on(), c.graphics);
    EXPECT_EQ(d.is_open(), c.window_opened);
    EXPECT_EQ(platform::graphics_offscreen(), c.graphics && !c.window_opened);

    // Drawn in the refused case too, where both calls must leave the framebuffer as it was.
    putpixel(10, 10, 4);
    outtextxy(0, 0, "ABC");
    if (!c.graphics) {
        EXPECT_EQ(lit_pixels(), before) << "drawing without graphics mode changes nothing";
        return;
    }
    EXPECT_EQ(platform::pixel_at(10, 10), 4);
    // Copied before closegraph, which is the call that writes the file. The size is fixed at 640
    // by 480 because this test keeps the default height.
    std::vector<uint8_t> picture(platform::framebuffer_pixels(),
                                 platform::framebuffer_pixels() + 640 * 480);
    // Only closegraph runs under the capture, so the text compared is exactly what closing prints:
    // nothing after a window, one line after an off-screen picture.
    testing::internal::CaptureStderr();
    closegraph();
    const std::string said = testing::internal::GetCapturedStderr();
    if (c.window_opened) {
        EXPECT_EQ(said, "");
        EXPECT_NE(access("zantiro-001.png", F_OK), 0) << "only a picture nobody saw is saved";
    } else {
        EXPECT_EQ(said, "zantiro: figura gravada em zantiro-001.png\n");
        EXPECT_EQ(read_png_indices("zantiro-001.png", 640, 480), picture);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Detection, GraphicsDetection,
    ::testing::Values(detection_case{"Window", true, true, true, true},
                      detection_case{"NoWindowSystem", false, false, true, false},
                      detection_case{"WindowRefused", true, false, false, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(GraphicsTest, PixelsCountFromViewportAndClipAtAllEdges)
{
    open_screen();
    setviewport(100, 50, 199, 149, 1);
    platform::clear_framebuffer_dirty();

    struct pixel_case {
        int x, y;
        bool drawn;
    };
    // The viewport is 100 by 100, with both edges included. Position (99, 99) is screen pixel
    // (199, 149) and is drawn; 100 and -1 are the first positions outside on either side.
    const pixel_case cases[] = {
        {0, 0, true},     {99, 99, true},   {99, 0, true},    {0, 99, true},
        {-1, 0, false},   {0, -1, false},   {100, 0, false},  {0, 100, false},
        {-1, -1, false},  {100, 100, false},
    };
    for (const pixel_case& pc : cases) {
        // clearviewport reaches no further than the current viewport, so the whole screen is
        // selected first. Otherwise a pixel wrongly drawn outside the small viewport would stay
        // and fail the following cases too.
        setviewport(0, 0, 639, 479, 1);
        clearviewport();
        setviewport(100, 50, 199, 149, 1);
        putpixel(pc.x, pc.y, 9);
        std::vector<lit_pixel> expected;
        if (pc.drawn)
            expected.push_back({100 + pc.x, 50 + pc.y, 9});
        EXPECT_EQ(lit_pixels(), expected) << pc.x << "," << pc.y;
    }
    EXPECT_TRUE(platform::framebuffer_dirty());
}

TEST_F(GraphicsTest, PutpixelMasksColourAndSurvivesAnyPosition)
{
    open_screen();
    setviewport(300, 200, 339, 239, 1);
    // INT_MAX plus the viewport's left edge of 300 does not fit in an int, so clipping must hold
    // even where adding the offset would overflow. The values nearer zero, -349 and 640, are
    // outside the 40 by 40 viewport as well.
    const int far[] = {INT_MIN, INT_MIN + 1, -70000, -349, 640, 70000, INT_MAX - 1, INT_MAX};
    for (int x : far)
        for (int y : far)
            putpixel(x, y, 4);
    // One coordinate is now valid, so the other has to be enough to reject the pixel. Text must
    // cope with the same extremes while stepping from character to character.
    for (int v : far) {
        putpixel(v, 0, 4);
        putpixel(0, v, 4);
        outtextxy(v, 0, "Elipse");
        outtextxy(0, v, "Elipse");
        outtextxy(v, v, "Elipse");
    }
    EXPECT_TRUE(lit_pixels().empty());

    // Only the low four bits count: 0x1F3 leaves 3, and -1, with its bits all set, leaves 15.
    putpixel(0, 0, 0x1F3);
    putpixel(1, 0, -1);
    EXPECT_EQ(platform::pixel_at(300, 200), 3);
    EXPECT_EQ(platform::pixel_at(301, 200), 15);
}

TEST_F(GraphicsTest, WithoutClipOnlyTheScreenEdgesClip)
{
    open_screen(350);
    // With the last argument 0 the origin still moves but the viewport's edges no longer clip.
    // Position (-50, -50) lands on (50, 50) and (200, 200) on (300, 300), while (-101, 0) would be
    // column -1 and (0, 250) row 350.
    setviewport(100, 100, 199, 199, 0);
    putpixel(-50, -50, 5);    // left of and above the viewport
    putpixel(200, 200, 6);    // right of and below it
    putpixel(-101, 0, 7);     // off the screen
    putpixel(0, 250, 7);      // below row 349
    EXPECT_EQ(lit_pixels(), (std::vector<lit_pixel>{{50, 50, 5}, {300, 300, 6}}));
}

TEST_F(GraphicsTest, RefusedViewportKeepsTheCurrentOne)
{
    open_screen();
    setviewport(10, 10, 19, 19, 1);
    // The first four leave the 640 by 480 screen by one pixel on one side. The last two lie on the
    // screen but have right below left, or bottom below top, by one.
    const int refused[][4] = {{-1, 0, 10, 10}, {0, -1, 10, 10}, {0, 0, 640, 10},
                              {0, 0, 10, 480}, {20, 0, 19, 10}, {0, 20, 10, 19}};
    for (const auto& r : refused) {
        setviewport(r[0], r[1], r[2], r[3], 1);
        EXPECT_EQ(graphresult(), grError);
    }
    // Position (0, 0) must still land on (10, 10), which shows the origin was kept. Position (10,
    // 0) is one past the old right edge, so its absence shows the clipping was kept too.
    putpixel(0, 0, 2);
    putpixel(10, 0, 2);
    EXPECT_EQ(lit_pixels(), (std::vector<lit_pixel>{{10, 10, 2}}));
}

TEST_F(GraphicsTest, ClearFillsOnlyTheViewport)
{
    open_screen();
    // Filling the screen this way relies on a newly opened screen having the whole screen as its
    // viewport.
    for (int y = 0; y <= getmaxy(); ++y)
        for (int x = 0; x <= getmaxx(); ++x)
            putpixel(x, y, 7);
    setviewport(151, 455, 299, 478, 1);
    clearviewport();
    for (int y = 0; y <= getmaxy(); ++y)
        for (int x = 0; x <= getmaxx(); ++x) {
            // Both edges belong to the viewport, so columns 151 and 299 and rows 455 and 478 must
            // be black while their outer neighbours keep colour 7.
            const bool inside = x >= 151 && x <= 299 && y >= 455 && y <= 478;
            // ASSERT stops at the first wrong pixel; EXPECT could report up to 307200 of them.
            ASSERT_EQ(platform::pixel_at(x, y), inside ? 0 : 7) << x << "," << y;
        }
}

// The glyph's set pixels, row by row, with its top-left corner at screen
// (x, y), those within the rectangle only.
std::vector<lit_pixel> glyph_pixels(char c, int x, int y, int colour, int left, int top,
                                    int right, int bottom)
{
    // Builds the expected result from the font itself, independently of outtextxy. Bit 7 of a row
    // is the leftmost column, so a row of 0x80 lights column 0 only. The result has the same order
    // as lit_pixels().
    std::vector<lit_pixel> out;
    // The cast keeps a character above 127 from becoming a negative number where char is signed.
    const uint8_t* rows = platform::glyph_rows(static_cast<unsigned char>(c));
    for (int r = 0; r < 8; ++r)
        for (int col = 0; col < 8; ++col)
            if ((rows[r] >> (7 - col)) & 1) {
                int px = x + col;
                int py = y + r;
                if (px >= left && px <= right && py >= top && py <= bottom)
                    out.push_back({px, py, colour});
            }
    return out;
}

TEST_F(GraphicsTest, TextInCurrentColourAtViewportOffsetAndClipped)
{
    open_screen();
    struct text_case {
        int left, top, right, bottom;  // viewport
        int x, y;                       // text position in it
    };
    // The second viewport is 6 wide and 4 high, leaving columns 0 to 5 and rows 0 to 3 of the
    // glyph. In the third the glyph starts at screen (97, 46), so columns 3 to 7 and rows 4 to 7
    // remain.
    const text_case cases[] = {
        {1, 455, 149, 478, 30, 5},     // whole glyph inside a field
        {100, 50, 105, 53, 0, 0},      // clipped right and below
        {100, 50, 120, 70, -3, -4},    // clipped left and above
    };
    for (const text_case& tc : cases) {
        setviewport(0, 0, 639, 479, 1);
        clearviewport();
        setviewport(tc.left, tc.top, tc.right, tc.bottom, 1);
        setcolor(12);
        outtextxy(tc.x, tc.y, "W");
        std::vector<lit_pixel> expected =
            glyph_pixels('W', tc.left + tc.x, tc.top + tc.y, 12, tc.left, tc.top, tc.right, tc.bottom);
        // Without this, a case whose glyph was clipped away entirely would pass with nothing
        // drawn.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(lit_pixels(), expected) << tc.left << "," << tc.top;
    }

    // Characters follow each other 8 pixels apart.
    setviewport(0, 0, 639, 479, 1);
    clearviewport();
    setcolor(2);
    outtextxy(200, 100, "WW");
    std::vector<lit_pixel> two = glyph_pixels('W', 200, 100, 2, 0, 0, 639, 479);
    std::vector<lit_pixel> second = glyph_pixels('W', 208, 100, 2, 0, 0, 639, 479);
    two.insert(two.end(), second.begin(), second.end());
    // The two glyphs share their rows, so joining the lists puts the second one's top row after
    // the first one's bottom row. Sorting by y and then x restores the order of lit_pixels().
    std::sort(two.begin(), two.end(),
              [](const lit_pixel& a, const lit_pixel& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    EXPECT_EQ(lit_pixels(), two);
}

}  // namespace

// Whatever the drawing, every pixel that changed lies in one of the reported
// rectangles, and there are never more of them than the presenter takes.
TEST_F(GraphicsTest, ChangedPixelsLieInTheReportedRectangles)
{
    open_screen();
    platform::clear_framebuffer_dirty();
    // A copy, because framebuffer_pixels() points at the live buffer that the drawing below
    // changes.
    std::vector<uint8_t> before(platform::framebuffer_pixels(), platform::framebuffer_pixels() + 640 * 480);
    EXPECT_FALSE(platform::framebuffer_dirty());

    // Fields, texts at scattered places, and the pixels of a curve.
    for (int i = 0; i < 9; ++i) {
        // The fields are 101 by 41 and start 210 columns and 150 rows apart, so they never touch.
        // The last ends at row 340, well above the curve in rows 460 to 479.
        const int left = (i % 3) * 210, top = (i / 3) * 150;  // apart from each other
        setviewport(left, top, left + 100, top + 40, 1);
        clearviewport();
        setcolor(i + 1);
        outtextxy(3, 4, "(1.00, 2.00)");
    }
    setviewport(0, 0, 639, 479, 1);
    for (int x = 0; x < 20; ++x)
        putpixel(600 + x, 460 + (x * x) % 20, 12);
    EXPECT_TRUE(platform::framebuffer_plotted());

    screen_rect rects[platform::max_dirty_rects];
    const int n = platform::framebuffer_dirty_rects(rects);
    ASSERT_GE(n, 1);
    ASSERT_LE(n, platform::max_dirty_rects);
    const uint8_t* now = platform::framebuffer_pixels();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // The check runs one way only: a rectangle may also cover unchanged pixels, such as
            // black ones cleared to black, but a changed pixel may not be left out.
            if (now[y * 640 + x] == before[y * 640 + x])
                continue;
            bool covered = false;
            for (int i = 0; i < n; ++i)
                covered = covered || (x >= rects[i].left && x <= rects[i].right && y >= rects[i].top &&
                                      y <= rects[i].bottom);
            ASSERT_TRUE(covered) << "changed pixel " << x << "," << y << " in no rectangle";
        }

    // Clearing must reset the rectangles and the plotted mark together. The text drawn next sets
    // the dirty state alone, since only putpixel counts as plotting.
    platform::clear_framebuffer_dirty();
    EXPECT_EQ(platform::framebuffer_dirty_rects(rects), 0);
    EXPECT_FALSE(platform::framebuffer_plotted());
    outtextxy(0, 0, "A");
    EXPECT_TRUE(platform::framebuffer_dirty());
    EXPECT_FALSE(platform::framebuffer_plotted()) << "text is not picture pixels";
}
