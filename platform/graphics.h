// The graphics library: a 16-colour framebuffer of 640 x 480 (or 350) pixels,
// shown in a window by the current display.
#pragma once

constexpr int DETECT = 0;           // driver number: detect the adapter
constexpr int VGA = 9;              // driver chosen by detection
constexpr int VGAMED = 1;           // 640 x 350, 16 colours
constexpr int VGAHI = 2;            // 640 x 480, 16 colours
constexpr int EGA = 3;
constexpr int EGAHI = 1;            // 640 x 350, 16 colours
constexpr int grOk = 0;
constexpr int grNotDetected = -2;   // no display to open a window on
constexpr int grInvalidDriver = -4;
constexpr int grInvalidMode = -10;
constexpr int grError = -11;        // e.g. a viewport that does not fit the screen

// The driver image linked into the program.
extern const unsigned char EGAVGA_driver[];

// Registers a linked driver image: its driver number, or grInvalidDriver for
// anything that is not EGAVGA_driver.
int registerbgidriver(const void* driver);
// DETECT picks VGA / VGAHI (640 x 480), or EGA / EGAHI when 350 rows were
// selected (platform::select_screen_height). On success the screen is black,
// the viewport the whole screen and the colour 15; on failure the text screen
// is left as it was and *graphdriver holds the (negative) error code.
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
// The result of the last operation that reports one; reading it resets it to grOk.
int graphresult();
int getmaxx();
int getmaxy();
// Inclusive bounds in screen pixels; later positions count from (left, top).
// With clip set nothing is drawn outside the rectangle, otherwise only the
// screen's edges clip. A rectangle that does not fit the screen is refused
// (grError) and the viewport stays as it was.
void setviewport(int left, int top, int right, int bottom, int clip);
// Fills the current viewport with colour 0.
void clearviewport();
void setcolor(int color);
// The text in the current colour with the 8 x 8 font, its top-left corner at
// (x, y) in the viewport, 8 pixels per character.
void outtextxy(int x, int y, const char* textstring);
// Sets one pixel (colour masked to 0..15); any position is safe.
void putpixel(int x, int y, int color);
void closegraph();
