// A keyboard run where no window can be opened does all of its work: the
// same record and summary as with a window, and the picture saved.
#include <string>
#include <vector>

#include "png_read.h"
#include "run_harness.h"

namespace {

// The typed text is five points, one "x y" pair to a line; kind is the word the report must
// contain for them.
struct conic_case {
    const char* name;
    const char* typed;
    const char* kind;
};

class OffscreenRun : public WholeRun, public ::testing::WithParamInterface<conic_case> {};

}  // namespace

TEST_P(OffscreenRun, GivesTheWindowedRunsRecordSummaryAndPicture)
{
    const conic_case& c = GetParam();
    display.key(5000);
    const run_result windowed = run({"zantiro", "0.01", "0", "k"}, c.typed);
    ASSERT_EQ(windowed.status, 0);
    ASSERT_NE(windowed.report.find(c.kind), std::string::npos);
    // Copied while the windowed run's display holds its last frame, to serve as the picture
    // expected from the run without a window.
    const std::vector<uint8_t> shown = display.last_frame();
    ASSERT_EQ(shown.size(), 640u * 480u);

    // This display has no window system at all, which leads to drawing off screen; one that only
    // refused the window would fail the start.
    host::headless_display none(false);
    host::use_display(&none);
    testing::internal::CaptureStderr();
    const run_result alone = run({"zantiro", "0.01", "0", "k"}, c.typed);
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(alone.status, 0);
    EXPECT_EQ(alone.report, windowed.report);
    EXPECT_EQ(alone.out, windowed.out);
    EXPECT_EQ(said, "zantiro: figura gravada em zantiro-001.png\n");
    // No frame was ever shown, so the saved picture comes from the framebuffer, yet it must equal
    // the windowed frame pixel for pixel.
    EXPECT_EQ(none.frames_presented(), 0);
    EXPECT_EQ(read_png_indices("zantiro-001.png", 640, 480), shown);
}

INSTANTIATE_TEST_SUITE_P(
    Conics, OffscreenRun,
    ::testing::Values(conic_case{"Ellipse", "-2 0\n-2 1\n0 -2\n0 1\n1 -2\n", "Elipse"},
                      conic_case{"Hyperbola", "1 1\n2 0.5\n-1 -1\n-2 -0.5\n0.5 2\n", "Hiperbole"},
                      conic_case{"Parabola", "0 0\n1 1\n-1 1\n2 4\n-2 4\n", "Parabola"}),
    [](const auto& test) { return std::string(test.param.name); });
