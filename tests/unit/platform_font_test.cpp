// The 8 x 8 font: every printable character has its own glyph, and a text
// stays in the box of 8 x 8 pixels per character.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>

#include "platform/console.h"
#include "host/display.h"
#include "platform/font8x8.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "tests/support/headless.h"

namespace {

// c must be from 32 to 126: for the codes outside it that are tested below glyph_rows returns
// null, which memcpy must not read. The array compares by value, so glyphs can go in a set.
std::array<uint8_t, 8> glyph_of(int c)
{
    std::array<uint8_t, 8> g{};
    std::memcpy(g.data(), platform::glyph_rows(static_cast<unsigned char>(c)), g.size());
    return g;
}

TEST(FontGlyphs, PrintablesHaveDistinctGlyphsAndSpaceIsBlank)
{
    EXPECT_EQ(platform::glyph_rows(31), nullptr);
    EXPECT_EQ(platform::glyph_rows(127), nullptr);
    EXPECT_EQ(platform::glyph_rows(200), nullptr);

    std::set<std::array<uint8_t, 8>> seen;
    for (int c = 32; c <= 126; ++c) {
        ASSERT_NE(platform::glyph_rows(static_cast<unsigned char>(c)), nullptr) << c;
        const std::array<uint8_t, 8> g = glyph_of(c);
        int set_pixels = 0;
        for (uint8_t row : g)
            set_pixels += __builtin_popcount(row);
        if (c == ' ')
            EXPECT_EQ(set_pixels, 0);
        else
            EXPECT_GT(set_pixels, 0) << "'" << static_cast<char>(c) << "'";
        // insert reports false for rows already in the set, so of two characters drawn alike the
        // second fails.
        EXPECT_TRUE(seen.insert(g).second) << "'" << static_cast<char>(c) << "' repeats a glyph";
    }
}

// The digits, letters and signs of the program's texts keep the last row
// free unless they descend, so lines of text never touch.
TEST(FontGlyphs, OnlyDescendersUseTheBottomRow)
{
    const std::string descenders = ",;_gjpqy";
    for (int c = 33; c <= 126; ++c) {
        const bool descends = descenders.find(static_cast<char>(c)) != std::string::npos;
        // Byte 7 is the bottom row. The check goes both ways: a listed descender has to use it.
        EXPECT_EQ(glyph_of(c)[7] != 0, descends) << "'" << static_cast<char>(c) << "'";
    }
}

class FontText : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::use_terminal(false);
        host::use_display(&display);
        int driver = DETECT;
        int mode = 0;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), grOk);
    }
    void TearDown() override
    {
        // The graphics close while the display is still set; the member itself is destroyed only
        // after TearDown.
        closegraph();
        host::use_display(nullptr);
    }
    host::headless_display display{true};
};

TEST_F(FontText, CoordinateTextsStayInTheirBox)
{
    const char* texts[] = {"(0.00, 0.00)", "(-6.40, -5.58)", "Hiperbole"};
    for (const char* text : texts) {
        // clearviewport clears just the current viewport, so the full screen is selected first.
        // Otherwise the end of the second text would lie outside the shorter box of the third.
        setviewport(0, 0, 639, 479, 1);
        clearviewport();
        setviewport(1, 455, 149, 478, 1);
        setcolor(8);
        outtextxy(30, 5, text);
        // Viewport corner (1, 455) plus text position (30, 5) gives (31, 460). The 14 characters
        // of the second text end at 31 + 112 - 1 = 142, short of the clip edge at 149, so a small
        // overrun would still show.
        const int left = 31;
        const int top = 460;
        const int right = left + 8 * static_cast<int>(std::strlen(text)) - 1;
        int inside = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const int c = platform::pixel_at(x, y);
                if (c == 0)
                    continue;
                ASSERT_TRUE(x >= left && x <= right && y >= top && y < top + 8)
                    << text << ": " << x << "," << y;
                ASSERT_EQ(c, 8);
                ++inside;
            }
        // A blank screen would pass the scan, so something must have been drawn.
        EXPECT_GT(inside, 0) << text;
    }
}

}  // namespace
