// PNG files of the framebuffer: what is written reads back, and numbered
// screenshots take the first free name without overwriting anything.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "base/palette.h"
#include "host/picture_file.h"
#include "platform/screenshot.h"
#include "temp_dir.h"

namespace {

// Saves pictures through host::write_png and platform::save_screenshot under relative names, then
// decodes them again with libpng, so the checks rest on the files on disk. The tests count on
// starting in an empty current folder: the numbering begins at 001, and the last test removes the
// folder itself. The numbering cases lay down files and links first, take one or more screenshots,
// and then go back over what was there before.
class ScreenshotTest : public ::testing::Test {
protected:
    static std::string read_file(const std::string& name)
    {
        // A file that cannot be opened reads as an empty string. The "keep ..." contents are never
        // empty, so a lost file still fails its comparison.
        std::ifstream f(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    static void write_file(const std::string& name, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the next step looks for them.
        std::ofstream(name, std::ios::binary) << bytes;
    }

    temp_dir dir_;
};

struct decoded {
    bool ok = false;
    int width = 0, height = 0;
    bool indexed = false;
    std::vector<png_byte> rgb;
};

// Works in two steps: the first call reads the header, the second converts the pixels to RGB. ok
// stays false when either fails; after a failed first step the size stays 0 x 0 as well.
decoded read_png(const char* path)
{
    decoded d;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path))
        return d;
    d.width = static_cast<int>(image.width);
    d.height = static_cast<int>(image.height);
    // Must be taken before the format is overwritten below, since that field then says what to
    // convert to, no longer what the file holds.
    d.indexed = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    image.format = PNG_FORMAT_RGB;
    // The size follows from the format just set: 5 x 3 pixels of three bytes make 45.
    d.rgb.resize(PNG_IMAGE_SIZE(image));
    d.ok = png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return d;
}

TEST_F(ScreenshotTest, WrittenPngReadsBackInPaletteColours)
{
    // 5 x 3 indices, the last one out of range: it is masked to 4 bits.
    const uint8_t indices[15] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 0x1E};
    ASSERT_TRUE(host::write_png("shot.png", indices, 5, 3));
    const decoded d = read_png("shot.png");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 5);
    EXPECT_EQ(d.height, 3);
    EXPECT_TRUE(d.indexed);
    for (int i = 0; i < 15; ++i) {
        // The last index, 0x1E, must come back as colour 14; its three bytes start at 42.
        const rgb& want = palette[indices[i] & 15];
        EXPECT_EQ(d.rgb[i * 3], want.r) << i;
        EXPECT_EQ(d.rgb[i * 3 + 1], want.g) << i;
        EXPECT_EQ(d.rgb[i * 3 + 2], want.b) << i;
    }

    // An existing file is never replaced.
    const std::string before = read_file("shot.png");
    // All zeros differ from the first picture, so a replaced file would show in its bytes.
    const uint8_t other[15] = {};
    EXPECT_FALSE(host::write_png("shot.png", other, 5, 3));
    EXPECT_EQ(read_file("shot.png"), before);
    EXPECT_FALSE(host::write_png("missing-dir/shot.png", indices, 5, 3));
}

TEST_F(ScreenshotTest, FramebufferShotHasTheScreenSize)
{
    char name[64] = {};
    ASSERT_EQ(platform::save_screenshot(name, sizeof name), 0);
    const decoded d = read_png(name);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, platform::screen_width);
    EXPECT_EQ(d.height, platform::screen_height());
}

struct numbering_case {
    const char* name;
    std::vector<std::string> existing;
    std::vector<std::string> saved = {};  // names of successive screenshots
    std::vector<std::string> links = {};  // zantiro-NNN.png names made links to "target"
    bool target_exists = false;
};

// zantiro-001.png to zantiro-999.png, all taken.
std::vector<std::string> first_999()
{
    std::vector<std::string> names;
    char name[32];
    for (int n = 1; n <= 999; ++n) {
        // %03d pads to three digits but does not cut, so the number after 999 simply grows to
        // four.
        std::snprintf(name, sizeof name, "zantiro-%03d.png", n);
        names.push_back(name);
    }
    return names;
}

class ScreenshotNumbering : public ScreenshotTest,
                            public ::testing::WithParamInterface<numbering_case> {};

TEST_P(ScreenshotNumbering, TakesTheFirstFreeNumber)
{
    const numbering_case& nc = GetParam();
    for (const std::string& f : nc.existing)
        write_file(f, "keep " + f);
    if (nc.target_exists)
        write_file("target", "keep target");
    // A link occupies its name even when its target is missing. Following it would make
    // zantiro-001.png look free and create "target".
    for (const std::string& l : nc.links)
        ASSERT_EQ(symlink("target", l.c_str()), 0);
    // Each saved file takes its name for the next round: in the Gap case 002 fills the hole, and
    // since 003 exists the second shot gets 004.
    for (const std::string& want : nc.saved) {
        char name[64] = {};
        ASSERT_EQ(platform::save_screenshot(name, sizeof name), 0);
        EXPECT_EQ(std::string(name), want);
        EXPECT_TRUE(read_png(name).ok);
    }
    for (const std::string& f : nc.existing)
        EXPECT_EQ(read_file(f), "keep " + f);
    // Links are never followed: their target is neither made nor changed.
    if (nc.target_exists)
        EXPECT_EQ(read_file("target"), "keep target");
    else
        EXPECT_FALSE(std::filesystem::exists("target"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenshotNumbering,
    ::testing::Values(numbering_case{"Empty", {}, {"zantiro-001.png", "zantiro-002.png"}},
                      numbering_case{"FirstTaken", {"zantiro-001.png"}, {"zantiro-002.png"}},
                      numbering_case{"Gap",
                                     {"zantiro-001.png", "zantiro-003.png"},
                                     {"zantiro-002.png", "zantiro-004.png"}},
                      numbering_case{"PastNineHundredNinetyNine", first_999(),
                                     {"zantiro-1000.png", "zantiro-1001.png"}},
                      numbering_case{"DanglingLink", {}, {"zantiro-002.png"}, {"zantiro-001.png"}},
                      numbering_case{"LinkToAFile", {}, {"zantiro-002.png"}, {"zantiro-001.png"}, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ScreenshotTest, FailedSaveGivesItsCause)
{
    // The current folder is gone: no file can be made in it (even by root).
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // rmdir succeeds only on an empty folder, so nothing may be written here earlier in this test.
    // The process keeps the removed folder as its current one, and creating a file there gives
    // ENOENT.
    ASSERT_EQ(rmdir(here), 0);
    char name[64] = {};
    EXPECT_EQ(platform::save_screenshot(name, sizeof name), ENOENT);
    EXPECT_EQ(std::string(name), "");
}

}  // namespace
