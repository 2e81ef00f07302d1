// A pass that takes more than a second shows in the title how far it is.
#include <algorithm>
#include <cstdlib>

#include "run_harness.h"

using Progress = WholeRun;

// The percent of each progress title, in order; -1 for any other title.
static std::vector<int> percents(const std::vector<std::string>& titles)
{
    std::vector<int> out;
    const std::string prefix = "ZANTIRO - tracando ";
    for (const auto& t : titles) {
        if (t.rfind(prefix, 0) == 0 && t.size() > prefix.size() + 2 && t.substr(t.size() - 2) == " %")
            out.push_back(std::atoi(t.c_str() + prefix.size()));
        else
            out.push_back(-1);
    }
    return out;
}

TEST_F(Progress, LongPassShowsItsShareInTheTitleThenTheTitleComesBack)
{
    // 3.6 million steps, about 900 looks at the window; each reading of the
    // clock costs 10 virtual ms, so the pass lasts many virtual seconds.
    display.advance_on_read(10);
    run_result r = run({"zantiro", "0.0001", "0", "k"}, example_input);
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> titles = display.titles();
    // The picture drawn, the title names its kind.
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.back(), "ZANTIRO - Elipse; uma tecla termina");
    titles.pop_back();
    std::vector<int> p = percents(titles);
    ASSERT_GE(p.size(), 4u);
    EXPECT_EQ(p.front(), -1);  // the plain title as the window opens
    p.erase(p.begin());
    // The first second shows nothing; then every percent once, in order,
    // up to the last share before the turn is complete.
    EXPECT_GT(p.front(), 0);
    EXPECT_LT(p.front(), 20);
    for (size_t i = 1; i + 1 < p.size(); ++i)
        EXPECT_EQ(p[i], p[i - 1] + 1) << i;
    EXPECT_EQ(p[p.size() - 2], 99);
    EXPECT_EQ(p.back(), -1);
    EXPECT_EQ(titles.back(), "ZANTIRO");
}

TEST_F(Progress, ShortPassLeavesTheTitleAlone)
{
    display.advance_on_read(10);
    run_result r = run({"zantiro", "0.01", "0", "k"}, example_input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(display.titles(), (std::vector<std::string>{"ZANTIRO", "ZANTIRO - Elipse; uma tecla termina"}));
}

TEST_F(Progress, TheLargestShareShownIs99)
{
    // A step of 360 / 2^16 degrees, exact in binary: the angles are exact,
    // and the 16th look (after 65536 steps) comes at 360 degrees, the last
    // angle of the turn. The shares the looks see are floor(6.25 m) for
    // m = 1 .. 16, the last one shown as 99.
    display.advance_on_read(100);
    run_result r = run({"zantiro", "0.0054931640625", "0", "k"}, example_input);
    EXPECT_EQ(r.status, 0);
    std::vector<int> p = percents(display.titles());
    ASSERT_GE(p.size(), 3u);
    EXPECT_EQ(p.front(), -1);
    EXPECT_EQ(p.back(), -1);
    // Up to the title that follows the pass.
    const std::vector<int> shown(p.begin() + 1, std::find(p.begin() + 1, p.end(), -1));
    const std::vector<int> shares = {6, 12, 18, 25, 31, 37, 43, 50, 56, 62, 68, 75, 81, 87, 93, 99};
    ASSERT_FALSE(shown.empty());
    ASSERT_LE(shown.size(), shares.size());
    EXPECT_TRUE(std::equal(shown.rbegin(), shown.rend(), shares.rbegin())) << testing::PrintToString(shown);
}
