// GIF animations and pictures written whole: every frame decodes (by giflib,
// the reference decoder) to the indices given, whatever the LZW table goes
// through; a file appears under its name complete or not at all, never over
// another, and a write past a file size limit or a kill leaves nothing.
#include <gtest/gtest.h>

#include <dirent.h>
#include <gif_lib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/palette.h"
#include "host/offscreen/gif_file.h"
#include "host/picture_file.h"
#include "host/whole_file.h"
#include "temp_dir.h"

namespace {

// What read_gif found in a file. When ok is false the frames and delays are empty; otherwise both
// hold one entry per image, in file order.
struct decoded_gif {
    bool ok = false;
    int width = 0, height = 0;
    bool palette_ok = false;
    int loops = -1;  // the NETSCAPE2.0 count; -1: none
    std::vector<std::vector<uint8_t>> frames;
    std::vector<int> delays;
};

decoded_gif read_gif(const char* path)
{
    decoded_gif d;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path, &error);
    if (gif == nullptr)
        return d;
    // Reads the whole file into memory, decoding every image; the loops below depend on its
    // success.
    d.ok = DGifSlurp(gif) == GIF_OK;
    d.width = gif->SWidth;
    d.height = gif->SHeight;
    const ColorMapObject* map = gif->SColorMap;
    d.palette_ok = map != nullptr && map->ColorCount == 16;
    for (int c = 0; d.palette_ok && c < 16; ++c)
        d.palette_ok = map->Colors[c].Red == palette[c].r && map->Colors[c].Green == palette[c].g &&
                       map->Colors[c].Blue == palette[c].b;
    for (int i = 0; d.ok && i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        EXPECT_EQ(image.ImageDesc.Left, 0);
        EXPECT_EQ(image.ImageDesc.Width, d.width);
        EXPECT_EQ(image.ImageDesc.Height, d.height);
        const size_t size = static_cast<size_t>(image.ImageDesc.Width) * image.ImageDesc.Height;
        // Copied, since DGifCloseFile frees the raster.
        d.frames.emplace_back(image.RasterBits, image.RasterBits + size);
        // A frame without a control block ends up with disposal mode 0, which fails the check for
        // DISPOSE_DO_NOT below.
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        d.delays.push_back(control.DelayTime);
        EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
        EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
    }
    // The loop block comes before the first frame, so it goes with it.
    const int count = gif->ImageCount > 0 ? gif->SavedImages[0].ExtensionBlockCount : 0;
    const ExtensionBlock* blocks = count > 0 ? gif->SavedImages[0].ExtensionBlocks : nullptr;
    // giflib keeps the application name and the data after it as two neighbouring blocks, so they
    // are looked at in pairs, and the last block can't start one.
    for (int i = 0; i + 1 < count; ++i) {
        const ExtensionBlock& b = blocks[i];
        const ExtensionBlock& sub = blocks[i + 1];
        // The name is compared by length, as Bytes has no terminating zero. The data is a 1
        // followed by the count, low byte first: {1, 44, 1} would mean 44 + 256 = 300 loops.
        if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
            std::string(reinterpret_cast<char*>(b.Bytes), 11) == "NETSCAPE2.0" && sub.ByteCount == 3 &&
            sub.Bytes[0] == 1)
            d.loops = sub.Bytes[1] | sub.Bytes[2] << 8;
    }
    DGifCloseFile(gif, &error);
    return d;
}

// The names in the current folder, in whatever order readdir gives them, so callers compare
// against at most one name.
std::vector<std::string> folder_entries()
{
    std::vector<std::string> names;
    DIR* dir = opendir(".");
    while (dirent* e = dir ? readdir(dir) : nullptr)
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names.push_back(e->d_name);
    if (dir)
        closedir(dir);
    return names;
}

// Frames that take the LZW coder through each of its states: one colour
// (long strings, few codes), noise (the table fills and is cleared many
// times a frame), stripes and a gradient (the code size grows step by step),
// an odd size (the last code's bits end mid-byte), and indices above 15.
std::vector<std::vector<uint8_t>> test_frames(int width, int height)
{
    const size_t n = static_cast<size_t>(width) * height;
    // A fixed seed, so every call with the same size returns the same frames.
    std::mt19937 random(2026);
    std::vector<std::vector<uint8_t>> frames;
    frames.emplace_back(n, 0);
    std::vector<uint8_t> noise(n), stripes(n), gradient(n), high(n);
    for (size_t i = 0; i < n; ++i) {
        noise[i] = static_cast<uint8_t>(random() & 15);
        // Runs of seven 15s, then fourteen pixels that cycle through 0 to 4.
        stripes[i] = static_cast<uint8_t>((i / 7) % 3 == 0 ? 15 : i % 5);
        // Rises from 0 to 15 over the frame: at 640x480 each value fills 19200 pixels. As i < n,
        // 16 is never reached.
        gradient[i] = static_cast<uint8_t>((i * 16) / n);
        high[i] = static_cast<uint8_t>(random());
    }
    // The order matters to callers: frames 1 and 3 hold only values up to 15, so they can be
    // compared with decoded frames without masking.
    frames.push_back(noise);
    frames.push_back(stripes);
    frames.push_back(gradient);
    frames.push_back(high);
    return frames;
}

// Googletest builds a new fixture for each test, so each gets its own temp_dir. The tests use bare
// file names and count on the current folder starting empty.
class AnimationFile : public ::testing::Test {
protected:
    temp_dir dir_;
};

TEST_F(AnimationFile, EveryFrameDecodesToItsIndices)
{
    const struct {
        int width, height;
    } sizes[] = {{640, 480}, {1, 1}, {3, 1}, {97, 13}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const auto frames = test_frames(size.width, size.height);
        ASSERT_TRUE(host::begin_animation(size.width, size.height));
        std::vector<int> delays;
        for (size_t i = 0; i < frames.size(); ++i) {
            // Gives 1, 38, 75, 112 and 149: all different, so a delay stored with the wrong frame
            // shows.
            delays.push_back(static_cast<int>(i * 37 % 300 + 1));
            EXPECT_TRUE(host::add_animation_frame(frames[i].data(), delays.back()));
        }
        ASSERT_EQ(host::save_animation("a.gif"), 0);
        const decoded_gif gif = read_gif("a.gif");
        ASSERT_TRUE(gif.ok);
        EXPECT_EQ(gif.width, size.width);
        EXPECT_EQ(gif.height, size.height);
        EXPECT_TRUE(gif.palette_ok);
        EXPECT_EQ(gif.loops, 0) << "plays on and on";
        EXPECT_EQ(gif.delays, delays);
        ASSERT_EQ(gif.frames.size(), frames.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            // Only the low four bits of an index are kept: 0xAB must come back as 0x0B.
            std::vector<uint8_t> want = frames[i];
            for (uint8_t& v : want)
                v &= 15;
            EXPECT_EQ(gif.frames[i], want) << "frame " << i;
        }
        // save_animation refuses a name in use, so the next size needs this one gone.
        std::remove("a.gif");
    }
}

// The same animation encoded by giflib, the reference encoder: byte for byte
// what the program writes, with the same blocks, codes and clear codes.
std::string reference_gif(const std::vector<std::vector<uint8_t>>& frames, const std::vector<int>& delays,
                          int width, int height)
{
    std::string bytes;
    int error = 0;
    // giflib hands its output to this callback piece by piece; returning n reports the whole piece
    // as written.
    GifFileType* gif = EGifOpen(&bytes, [](GifFileType* f, const GifByteType* b, int n) {
        static_cast<std::string*>(f->UserData)->append(reinterpret_cast<const char*>(b), static_cast<size_t>(n));
        return n;
    }, &error);
    // The empty result is caught by the caller's check that the reference is not empty.
    if (gif == nullptr)
        return bytes;
    // Has to come before the screen descriptor, because that call writes the version into the
    // header.
    EGifSetGifVersion(gif, true);
    GifColorType colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = GifColorType{palette[i].r, palette[i].g, palette[i].b};
    ColorMapObject* map = GifMakeMapObject(16, colours);
    // giflib copies the map here, so it can be freed at once.
    EGifPutScreenDesc(gif, width, height, 4, 0, map);
    GifFreeMapObject(map);
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // Loop count 0, which means without end.
    static const GifByteType loop[] = {1, 0, 0};
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, sizeof application, application);
    EGifPutExtensionBlock(gif, sizeof loop, loop);
    EGifPutExtensionTrailer(gif);
    for (size_t i = 0; i < frames.size(); ++i) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = delays[i];
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
        // No local colour map, so the frame uses the global one, and the rows are not interlaced.
        EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
        std::vector<GifPixelType> row(static_cast<size_t>(width));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                row[static_cast<size_t>(x)] = frames[i][static_cast<size_t>(y * width + x)] & 15;
            EGifPutLine(gif, row.data(), width);
        }
    }
    // Writes the closing byte of the file, so bytes is complete only after this.
    EGifCloseFile(gif, &error);
    return bytes;
}

std::string file_bytes(const char* path)
{
    std::string bytes;
    if (FILE* f = std::fopen(path, "rb")) {
        char buf[1 << 16];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            bytes.append(buf, n);
        std::fclose(f);
    }
    return bytes;
}

TEST_F(AnimationFile, SameBytesAsTheReferenceEncoder)
{
    const struct {
        int width, height;
    } sizes[] = {{640, 480}, {1, 1}, {97, 13}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const auto frames = test_frames(size.width, size.height);
        std::vector<int> delays;
        ASSERT_TRUE(host::begin_animation(size.width, size.height));
        for (size_t i = 0; i < frames.size(); ++i) {
            delays.push_back(static_cast<int>(10 + i));
            host::add_animation_frame(frames[i].data(), delays.back());
        }
        ASSERT_EQ(host::save_animation("a.gif"), 0);
        const std::string want = reference_gif(frames, delays, size.width, size.height);
        const std::string got = file_bytes("a.gif");
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(got.size(), want.size());
        // Compared as a bool so that a failure reports an offset instead of printing both files.
        // The mismatch search stops at the end of the shorter one, so unequal lengths are fine.
        EXPECT_TRUE(got == want) << "first difference at byte "
                                 << std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin();
        std::remove("a.gif");
    }
}

// Saved from frames in memory: the first free number, nothing overwritten,
// a dangling link taken as a name in use.
TEST_F(AnimationFile, FramesSavedUnderTheFirstFreeName)
{
    const auto frames = test_frames(64, 48);
    const uint8_t* shown[] = {frames[1].data(), frames[3].data()};
    const int delays[] = {10, 300};
    // An empty file takes number 001; its size of 0 later shows that it was not written to.
    std::fclose(std::fopen("zantiro-001.gif", "w"));
    // The link takes number 002. Opening it for writing would create its target, which is why the
    // test looks for that file afterwards.
    ASSERT_EQ(symlink("nowhere", "zantiro-002.gif"), 0);
    char name[64] = "";
    ASSERT_EQ(host::save_animation_frames(shown, delays, 2, 64, 48, name, sizeof name), 0);
    EXPECT_STREQ(name, "zantiro-003.gif");
    const decoded_gif gif = read_gif("zantiro-003.gif");
    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.frames[0], frames[1]);
    EXPECT_EQ(gif.delays, std::vector<int>({10, 300}));
    struct stat st;
    EXPECT_EQ(stat("zantiro-001.gif", &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_NE(access("nowhere", F_OK), 0) << "the dangling link was followed";
    // The first save now occupies 003, so the same call must move on to 004.
    ASSERT_EQ(host::save_animation_frames(shown, delays, 2, 64, 48, name, sizeof name), 0);
    EXPECT_STREQ(name, "zantiro-004.gif");
}

// A name that is taken when the animation is done is refused, not replaced.
TEST_F(AnimationFile, TakenNameIsNotReplaced)
{
    const auto frames = test_frames(8, 8);
    ASSERT_TRUE(host::begin_animation(8, 8));
    host::add_animation_frame(frames[1].data(), 10);
    // Created after the animation was begun, so the clash has to be noticed at the time of saving.
    std::fclose(std::fopen("zantiro-001.gif", "w"));
    EXPECT_EQ(host::save_animation("zantiro-001.gif"), EEXIST);
    struct stat st;
    ASSERT_EQ(stat("zantiro-001.gif", &st), 0);
    EXPECT_EQ(st.st_size, 0);
    // The refused animation must not leave a partial file beside it either.
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"zantiro-001.gif"});
}

// A picture named in another folder is written there, also when that folder
// is on another file system than the current one (a link cannot cross).
TEST_F(AnimationFile, PictureNamedInAnotherFolderIsWrittenThere)
{
    struct stat here, shm;
    // A writable array, as mkdtemp replaces the X's with the name it chose.
    char other[] = "/dev/shm/zantiro-test-XXXXXX";
    // mkdtemp is called last, so a skip because of the file systems leaves no folder behind.
    if (stat(".", &here) != 0 || stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev ||
        mkdtemp(other) == nullptr)
        GTEST_SKIP() << "no second file system at /dev/shm";
    const auto frames = test_frames(5, 3);
    const std::string path = std::string(other) + "/shot.png";
    EXPECT_TRUE(host::write_png(path.c_str(), frames[1].data(), 5, 3));
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_GT(st.st_size, 0);
    EXPECT_EQ(folder_entries(), std::vector<std::string>{});
    std::remove(path.c_str());
    // rmdir removes only an empty folder, so this also proves that no temporary file remained
    // beside the picture.
    EXPECT_EQ(rmdir(other), 0) << "something else was left there";
}

// In a child, as the file size limit and the kill must not reach the test:
// what it leaves in the folder, and how it ended.
int in_child(void (*body)())
{
    // Pending output would otherwise be copied into the child, which could print it a second time.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        // Unlike exit, this runs no exit handlers and flushes no streams inherited from the test.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

void limit_file_size(rlim_t bytes)
{
    // By default this signal ends the process, so the saving code has to deal with it for the
    // write to come back as EFBIG.
    signal(SIGXFSZ, SIG_DFL);  // as `ulimit -f` leaves it
    struct rlimit limit = {bytes, bytes};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        _exit(90);
}

void animation_past_the_size_limit()
{
    // The noise frame alone holds 307200 random 4-bit values, about 150 KB that cannot be
    // compressed, so the limit is certain to be hit. Exit codes 90 to 93 tell which step failed.
    limit_file_size(20000);
    const auto frames = test_frames(640, 480);
    if (!host::begin_animation(640, 480))
        _exit(91);
    // The results are ignored here, since the limit may be hit at any frame; the save has to
    // report it.
    for (const auto& f : frames)
        host::add_animation_frame(f.data(), 10);
    _exit(host::save_animation("zantiro-001.gif") == EFBIG ? 0 : 92);
}

void picture_past_the_size_limit()
{
    limit_file_size(2000);
    const auto frames = test_frames(640, 480);
    // On failure the name must still be empty, so that no caller announces a picture that does not
    // exist.
    char name[64] = "";
    _exit(host::save_picture(frames[1].data(), 640, 480, name, sizeof name) == EFBIG && name[0] == '\0'
              ? 0
              : 93);
}

// Killed half way through writing a file: neither its name nor any other.
void killed_while_writing()
{
    host::whole_file f;
    host::begin_whole_file(f);
    host::write_whole(f, "GIF89a", 6);
    // SIGKILL cannot be caught, so no cleanup code runs; the folder stays empty only if the
    // unfinished file has no name in it.
    raise(SIGKILL);
}

void killed_while_writing_an_animation()
{
    const auto frames = test_frames(640, 480);
    if (!host::begin_animation(640, 480))
        _exit(91);
    host::add_animation_frame(frames[1].data(), 10);
    // Killed with a frame added but save_animation not yet called.
    raise(SIGKILL);
}

TEST_F(AnimationFile, FailuresAndKillsLeaveNothingBehind)
{
    const struct {
        const char* name;
        void (*body)();
        // Whether the body ends by SIGKILL; the others report through their exit code.
        bool killed;
    } cases[] = {
        {"AnimationPastTheSizeLimit", animation_past_the_size_limit, false},
        {"PicturePastTheSizeLimit", picture_past_the_size_limit, false},
        {"KilledWhileWriting", killed_while_writing, true},
        {"KilledWhileWritingAnAnimation", killed_while_writing_an_animation, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = in_child(c.body);
        if (c.killed) {
            // A body that returned would exit with 0 and fail here, so the kill is known to have
            // happened.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
        // Checked after every case, so leftovers are reported under the case that made them.
        EXPECT_EQ(folder_entries(), std::vector<std::string>{});
    }
}

}  // namespace
