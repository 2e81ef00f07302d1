// The two cursors as pictures ('#' white, '.' transparent), row 0 at the top,
// and their masks made from them: the cursor mask sets the white pixels'
// bits (bit 15 column 0), the screen mask is its complement.
#pragma once

#include <cstdint>

inline const char* const hand_picture[16] = {
    "....##..........", "...#..#.........", "...#..#.........", "...#..#.........",
    "...#..#.........", "...#..###.##.##.", "...#..#..#..#..#", ".###..#..#..#..#",
    "#..#..#..#..#..#", "#..#...........#", "#..#...........#", "#..............#",
    "#..............#", ".#............#.", ".#............#.", "..############..",
};

inline const char* const crosshair_picture[16] = {
    "................", ".....#######....", "....#...#...#...", "...#....#....#..",
    "..#.....#.....#.", ".#......#......#", ".#......#......#", ".#.............#",
    ".######...######", ".#.............#", ".#......#......#", ".#......#......#",
    "..#.....#.....#.", "...#....#....#..", "....#...#...#...", ".....#######....",
};

struct cursor_masks {
    uint16_t words[32];  // screen mask rows 0 to 15, then cursor mask rows
};

inline cursor_masks masks_of(const char* const picture[16])
{
    cursor_masks m = {};
    for (int row = 0; row < 16; ++row) {
        uint16_t bits = 0;
        for (int col = 0; col < 16; ++col)
            if (picture[row][col] == '#')
                bits = static_cast<uint16_t>(bits | (0x8000u >> col));
        m.words[row] = static_cast<uint16_t>(~bits);
        m.words[16 + row] = bits;
    }
    return m;
}
