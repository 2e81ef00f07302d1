// The graphics library: a 16-colour framebuffer of 640 x 480 (or 350) pixels,
// shown in a window by the current display.
#pragma once

constexpr int DETECT = 0;           // driver number: detect the adapter
constexpr int VGA = 9;              // driver chosen by detection
constexpr int VGAHI = 2;            // 640 x 480, 16 colours
constexpr int EGA = 3;
constexpr int EGAHI = 1;            // 640 x 350, 16 colours
constexpr int grOk = 0;
constexpr int grNotDetected = -2;   // no display to open a window on
constexpr int grInvalidDriver = -4;

// The driver image linked into the program.
extern const unsigned char EGAVGA_driver[];

int registerbgidriver(const void* driver);
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
int graphresult();
int getmaxx();
int getmaxy();
void setviewport(int left, int top, int right, int bottom, int clip);
void clearviewport();
void setcolor(int color);
void outtextxy(int x, int y, const char* textstring);
void putpixel(int x, int y, int color);
void closegraph();
