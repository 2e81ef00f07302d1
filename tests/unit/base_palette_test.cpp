// The palette against the EGA's own default: its 16 palette registers hold
// 6-bit colours r'g'b'rgb, where r, g, b give two thirds of a channel (0xAA)
// and r', g', b' one third (0x55). Colour 6 is 0x14 (red and the low green),
// the brown that the plain intensity rule would make dark yellow.
#include <gtest/gtest.h>

#include "base/palette.h"

TEST(Palette, TheEgaDefaultRegistersDecoded)
{
    const int registers[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                               0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    for (int i = 0; i < 16; ++i) {
        const int v = registers[i];
        auto channel = [v](int primary, int secondary) {
            return ((v >> primary) & 1) * 0xAA + ((v >> secondary) & 1) * 0x55;
        };
        EXPECT_EQ(palette[i].r, channel(2, 5)) << "colour " << i;
        EXPECT_EQ(palette[i].g, channel(1, 4)) << "colour " << i;
        EXPECT_EQ(palette[i].b, channel(0, 3)) << "colour " << i;
    }
}
