// The classroom's options: the axes under the curves against the screen
// mapping written out (50 pixels a unit, the origin at (320, 200)), and the
// projector's palette against the contrast formula.
#include <cmath>
#include <string>
#include <vector>

#include "base/palette.h"
#include "headless_input.h"
#include "overlay/scene.h"
#include "platform/font8x8.h"
#include "platform/graphics.h"
#include "platform/presenter.h"
#include "png_read.h"
#include "run_harness.h"
#include "screen/layout.h"

namespace {

constexpr int width = 640;
constexpr int plot_bottom = 455;

class Axes : public InputSession {
protected:
    void SetUp() override
    {
        reset_program_values();
        InputSession::SetUp();
        ASSERT_EQ(start_graphics(), 1);
    }
    void TearDown() override
    {
        overlay::hide_everything();
        closegraph();
        reset_program_values();
        InputSession::TearDown();
    }
};

// The text in glyphs of 8 x 16 (each font row twice) in this colour, its
// top-left corner at (x, y): every pixel of the glyphs, nothing of that
// colour elsewhere in its cells.
bool tall_text_at(const std::vector<uint8_t>& f, int x, int y, const std::string& text, int colour)
{
    for (size_t c = 0; c < text.size(); ++c) {
        const uint8_t* glyph = platform::glyph_rows(static_cast<unsigned char>(text[c]));
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 8; ++col) {
                const bool on = (glyph[row / 2] & (0x80 >> col)) != 0;
                const int px = x + static_cast<int>(c) * 8 + col;
                if (on != (f[static_cast<size_t>(y + row) * width + px] == colour))
                    return false;
            }
    }
    return true;
}

// Relative luminance and contrast ratio as WCAG 2 defines them.
double luminance(const rgb& c)
{
    auto channel = [](uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double contrast(const rgb& a, const rgb& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

TEST_F(Axes, TicksAtEveryUnitValuesAtEveryOtherUnderTheCurves)
{
    // A curve's pixels on the x axis and on a tick stay in front.
    putpixel(100, 200, 4);
    putpixel(370, 198, 4);
    overlay::show_axes(true);
    platform::present_changes();
    const std::vector<uint8_t> f = screen.last_frame();
    auto at = [&](int x, int y) { return static_cast<int>(f[static_cast<size_t>(y) * width + x]); };

    // The axes, and a tick of 7 pixels at every unit: x = 320 + 50 k,
    // y = 200 - 50 k.
    std::vector<uint8_t> expected(f.size(), 0);
    for (int x = 0; x < width; ++x)
        expected[200 * width + x] = 8;
    for (int y = 0; y <= plot_bottom; ++y)
        expected[static_cast<size_t>(y) * width + 320] = 8;
    for (int k = -10; k <= 10; ++k) {
        for (int d = -3; d <= 3; ++d) {
            const int x = 320 + 50 * k, y = 200 - 50 * k;
            if (k != 0 && x >= 0 && x < width)
                expected[static_cast<size_t>(200 + d) * width + x] = 8;
            if (k != 0 && y >= 0 && y <= plot_bottom)
                expected[static_cast<size_t>(y) * width + 320 + d] = 8;
        }
    }
    expected[200 * width + 100] = 4;
    expected[198 * width + 370] = 4;
    int values = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] == 7) {
            ++values;
            continue;  // the values, checked below
        }
        ASSERT_EQ(f[i], expected[i]) << i % width << "," << i / width;
    }
    EXPECT_EQ(at(100, 200), 4);
    // The values of the even units, in grey, under their ticks on the x
    // axis and right of them on the y axis where they fit whole (not 4 at
    // the top edge); as many pixels as their glyphs.
    int glyph_pixels = 0;
    for (int k : {-6, -4, -2, 2, 4, 6}) {
        const std::string v = std::to_string(k);
        const int w = static_cast<int>(v.size()) * 8;
        EXPECT_TRUE(tall_text_at(f, 320 + 50 * k - w / 2, 206, v, 7)) << k;
        const bool on_y = k >= -4 && k <= 2;
        if (on_y) {
            EXPECT_TRUE(tall_text_at(f, 326, 200 - 50 * k - 8, v, 7)) << k;
        }
        for (char c : v)
            for (int row = 0; row < 8; ++row)
                glyph_pixels += 2 * __builtin_popcount(platform::glyph_rows(static_cast<unsigned char>(c))[row]) *
                                (on_y ? 2 : 1);
    }
    EXPECT_EQ(values, glyph_pixels);
    // The values stand out on black: 4.5:1 at least.
    EXPECT_GE(contrast(palette[7], palette[0]), 4.5);

    // Off again: the picture alone.
    overlay::show_axes(false);
    platform::present_changes();
    EXPECT_TRUE(std::equal(screen.last_frame().begin(), screen.last_frame().end(), platform::framebuffer_pixels()));
}

TEST(ProjectorPalette, EveryColourStandsFromItsBackgroundAndTheStandardOneStaysTheDefault)
{
    for (int c = 1; c < 16; ++c)
        EXPECT_GE(contrast(projector_palette[c], projector_palette[0]), 4.5) << c;
    EXPECT_GE(luminance(projector_palette[0]), 0.9);  // light
    // The specified palette is the one in use unless asked for.
    reset_program_values();
    const rgb vga[16] = {{0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
                         {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
                         {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
                         {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(palette[c].r, vga[c].r) << c;
        EXPECT_EQ(palette[c].g, vga[c].g) << c;
        EXPECT_EQ(palette[c].b, vga[c].b) << c;
    }
}

using Classroom = WholeRun;

TEST_F(Classroom, ThePictureSavedIsTheOneShownInTheLightPalette)
{
    display.screenshot(3000);
    display.key(4000);
    const run_result r = run({"zantiro", "0.01", "0", "k", "--eixos", "--projetor"}, example_input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.report, with_crlf(example_record(1)));
    // Read back in the palette of the run: what the window showed.
    const std::vector<uint8_t> saved = read_png_indices("zantiro-001.png", 640, 480);
    EXPECT_EQ(saved, display.last_frame());
    ASSERT_EQ(saved.size(), 640u * 480u);
    EXPECT_EQ(saved[200 * 640 + 10], 8);  // the x axis
    // The background white, the curve thick: 2 x 2 blocks.
    EXPECT_EQ(palette[0].r + palette[0].g + palette[0].b, 3 * 255);
    int blocks = 0, curve = 0;
    for (int y = 0; y + 1 < 456; ++y)
        for (int x = 0; x + 1 < 640; ++x)
            if (saved[static_cast<size_t>(y) * 640 + x] == 4) {
                ++curve;
                blocks += saved[static_cast<size_t>(y) * 640 + x + 1] == 4 &&
                          saved[static_cast<size_t>(y + 1) * 640 + x] == 4 &&
                          saved[static_cast<size_t>(y + 1) * 640 + x + 1] == 4;
            }
    EXPECT_GT(curve, 1000);
    EXPECT_GT(blocks, curve / 4);
}
