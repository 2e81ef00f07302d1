// The frame at a whole scale in a window: where it lies, and the pixels a
// converted rectangle writes, checked against a pixel-by-pixel reckoning.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/window_pixels.h"

using host::fit_frame;
using host::window_layout;

// Checks the arithmetic between a frame of palette indices and a window: choosing a whole scale
// and origin, mapping a coordinate to the window and back, and converting a rectangle into window
// pixels. A window_layout carries scale and origin; the first test expects one as the result, the
// last passes one in. The conversion test fills the window with a marker byte and works out each
// window pixel anew, so stray writes show as well as missing ones.
struct fit_case {
    const char* name;
    int window_w, window_h;
    window_layout want;
};

class FitFrame : public ::testing::TestWithParam<fit_case> {};

TEST_P(FitFrame, LargestWholeScaleCentred)
{
    const fit_case& c = GetParam();
    const window_layout l = fit_frame(640, 480, c.window_w, c.window_h);
    EXPECT_EQ(l.scale, c.want.scale);
    EXPECT_EQ(l.x, c.want.x);
    EXPECT_EQ(l.y, c.want.y);
}

// In a 1300 x 980 window both sides hold the frame twice, leaving (1300 - 1280) / 2 = 10 and (980
// - 960) / 2 = 10. The tighter side decides: 1000 x 2000 gives scale 1. The scale never drops
// below 1 here, so a 600 x 400 window gets a negative origin and shows the middle of the frame.
INSTANTIATE_TEST_SUITE_P(
    Windows, FitFrame,
    ::testing::Values(fit_case{"Exact", 640, 480, {1, 0, 0}},
                      fit_case{"TwiceWithBorders", 1300, 980, {2, 10, 10}},
                      fit_case{"TallNarrow", 1000, 2000, {1, 180, 760}},
                      fit_case{"WideShort", 2000, 1000, {2, 360, 20}},
                      fit_case{"OddBorder", 641, 481, {1, 0, 0}},
                      fit_case{"SmallerThanTheFrame", 600, 400, {1, -20, -40}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(WindowCoordinates, PointerInsideAPixelSquareGivesThatPixel)
{
    for (int scale : {1, 2, 3}) {
        const int origin = 7;
        for (int f = 0; f < 20; ++f) {
            // At scale 3 and origin 7, pixel 19 covers window positions 64 to 66. The three checks
            // take the position window_coordinate picks, the first and the last.
            EXPECT_EQ(host::frame_coordinate(host::window_coordinate(f, origin, scale), origin, scale), f);
            EXPECT_EQ(host::frame_coordinate(origin + f * scale, origin, scale), f);
            EXPECT_EQ(host::frame_coordinate(origin + f * scale + scale - 1, origin, scale), f);
        }
    }
}

// rect is in frame pixels with both ends included; layout.x and layout.y are window pixels and may
// be negative.
struct convert_case {
    const char* name;
    int bytes_per_pixel;
    window_layout layout;
    int window_w, window_h;
    screen_rect rect;
};

class ConvertRect : public ::testing::TestWithParam<convert_case> {};

TEST_P(ConvertRect, WritesEachScaledPixelOnceAndNothingElse)
{
    const convert_case& c = GetParam();
    const int fw = 7, fh = 5;
    std::vector<uint8_t> frame(fw * fh);
    // Steps of 5 modulo 16 run through all sixteen colours within the 35 pixels.
    for (int i = 0; i < fw * fh; ++i)
        frame[i] = static_cast<uint8_t>((i * 5 + 3) % 16 | (i % 3 == 0 ? 0x30 : 0));  // high bits ignored
    // Any two entries differ in each of their bytes, so a wrong colour shows at 2, 3 or 4 bytes
    // per pixel. No byte equals the 0xEE marker either.
    uint32_t values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = 0x10203000u + static_cast<uint32_t>(i) * 0x01010101u;

    const int bpp = c.bytes_per_pixel;
    const int pitch = c.window_w * bpp + 5;  // rows may be padded
    const uint8_t untouched = 0xEE;
    std::vector<uint8_t> window(static_cast<size_t>(pitch) * c.window_h, untouched);
    const host::pixel_rows rows{window.data(), pitch, bpp, c.window_w, c.window_h};
    const screen_rect written = host::convert_rect(frame.data(), fw, fh, c.rect, values, c.layout, rows);

    const int s = c.layout.scale;
    // The bounds of the expected pixels; max_x still at -1 after the loops means that none was
    // expected.
    int min_x = 1 << 30, min_y = 1 << 30, max_x = -1, max_y = -1;
    for (int wy = 0; wy < c.window_h; ++wy)
        for (int wx = 0; wx < c.window_w; ++wx) {
            const uint8_t* px = &window[static_cast<size_t>(wy) * pitch + static_cast<size_t>(wx) * bpp];
            int dx = wx - c.layout.x, dy = wy - c.layout.y;
            bool in_frame = dx >= 0 && dy >= 0 && dx < fw * s && dy < fh * s;
            // The sign has to be tested before dividing: -1 / 2 is 0 in C++, which would count a
            // border pixel as part of column 0.
            int fx = in_frame ? dx / s : -1, fy = in_frame ? dy / s : -1;
            bool want = in_frame && fx >= c.rect.left && fx <= c.rect.right && fy >= c.rect.top &&
                        fy <= c.rect.bottom;
            if (want) {
                uint32_t v = values[frame[fy * fw + fx] & 15];
                // Compares the first bpp bytes of the value as they lie in memory, so narrower
                // pixels take the low bytes on a little-endian machine.
                ASSERT_EQ(std::memcmp(px, &v, static_cast<size_t>(bpp)), 0) << "at " << wx << "," << wy;
                min_x = std::min(min_x, wx), max_x = std::max(max_x, wx);
                min_y = std::min(min_y, wy), max_y = std::max(max_y, wy);
            } else {
                for (int b = 0; b < bpp; ++b)
                    ASSERT_EQ(px[b], untouched) << "written at " << wx << "," << wy;
            }
        }
    for (int wy = 0; wy < c.window_h; ++wy)
        for (int b = c.window_w * bpp; b < pitch; ++b)
            ASSERT_EQ(window[static_cast<size_t>(wy) * pitch + b], untouched) << "padding of row " << wy;
    // An empty result is told by right lying left of left, not by a particular rectangle.
    if (max_x < 0) {
        EXPECT_LT(written.right, written.left);
    } else {
        EXPECT_EQ(written.left, min_x);
        EXPECT_EQ(written.top, min_y);
        EXPECT_EQ(written.right, max_x);
        EXPECT_EQ(written.bottom, max_y);
    }
}

// PartAtScale3WithBorders: columns 2 to 5 land on window x 2 + 2 * 3 = 8 to 2 + 5 * 3 + 2 = 19,
// rows 1 to 3 on y 4 to 12. RectangleBeyondTheFrame is cut to columns 5 and 6, rows 3 and 4. In
// NothingVisible the frame ends at x = -4.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, ConvertRect,
    ::testing::Values(
        convert_case{"WholeFrameAtScale1", 4, {1, 0, 0}, 7, 5, {0, 0, 6, 4}},
        convert_case{"PartAtScale3WithBorders", 4, {3, 2, 1}, 26, 18, {2, 1, 5, 3}},
        convert_case{"SixteenBitPixels", 2, {2, 1, 1}, 16, 12, {0, 0, 6, 4}},
        convert_case{"TwentyFourBitPixels", 3, {2, 0, 2}, 14, 14, {1, 2, 3, 4}},
        convert_case{"WindowSmallerThanTheFrame", 4, {1, -2, -1}, 4, 3, {0, 0, 6, 4}},
        convert_case{"RectangleBeyondTheFrame", 4, {1, 0, 0}, 7, 5, {5, 3, 40, 40}},
        convert_case{"NothingVisible", 4, {1, -10, 0}, 3, 5, {0, 0, 6, 4}}),
    [](const auto& test) { return std::string(test.param.name); });
