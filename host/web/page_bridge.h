// The page's side of the web backend: functions of library.js, called from
// the program's host code. Those marked "waits" suspend the program (Asyncify)
// and let the browser run until they return.
#pragma once

#include <cstdint>

extern "C" {

// Waits until new input reaches the page (1) or timeout_ms pass (0); -1:
// no limit, and then no timer is set. Waits.
int zantiro_page_wait(int timeout_ms);
// Lets the browser show what was drawn and take input while the program
// computes. Waits (for a moment).
void zantiro_page_yield();

// The canvas: opened at the frame's size with the palette (16 x r, g, b),
// rectangles of colour indices shown, the CSS cursor from its masks.
void zantiro_page_open(int width, int height, const uint8_t* palette_rgb);
void zantiro_page_close();
void zantiro_page_present(const uint8_t* indices, int width, int left, int top, int right,
                          int bottom);
void zantiro_page_cursor(const uint16_t* shape, int hot_x, int hot_y);
void zantiro_page_title(const char* title);
// The next event of the canvas into out (type, x, y, button, key); 0 when none.
int zantiro_page_event(int* out);

// The text screen as a terminal: raw mode on or off; whether a key typed in
// raw mode waits, and the first byte of the next one (-1 when none).
void zantiro_page_raw_mode(int on);
int zantiro_page_terminal_pending();
int zantiro_page_terminal_key();

// Offers width x height colour indices as a PNG download; its name in name.
void zantiro_page_picture(const uint8_t* indices, int width, int height, char* name, int size);
// The next download's name, zantiro-NNN with that extension, into name.
void zantiro_page_name(const char* extension, char* name, int size);
// Offers the file at path (of the program's file system) as a download of
// that name.
void zantiro_page_download(const char* path, const char* name);

}
