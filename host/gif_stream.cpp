#include "host/gif_stream.h"

#include <cstring>

#include "base/palette.h"

namespace host {

namespace {

// LZW over 4-bit pixels: codes 0 to 15 the colours, then the clear and end
// codes, then the strings, up to 12 bits.
constexpr int colour_bits = 4;
constexpr int clear_code = 1 << colour_bits;
constexpr int end_code = clear_code + 1;
constexpr int first_string = end_code + 1;
constexpr int max_bits = 12;
constexpr int max_codes = 1 << max_bits;

gif_sink sink;
int frame_width = 0;
int frame_height = 0;

uint8_t out[1 << 16];
size_t out_length = 0;
uint8_t block[255];  // the data sub-block being filled
int block_length = 0;
uint32_t bits = 0;
int bit_count = 0;
int code_size = colour_bits + 1;
int next_code = first_string;
// The string code + colour, or 0 when that string has no code yet (0 is
// never the code of a string).
uint16_t extended[max_codes][1 << colour_bits];

void flush_out()
{
    if (out_length > 0)
        sink.write(sink.context, out, out_length);
    out_length = 0;
}

void put_byte(int b)
{
    if (out_length == sizeof out)
        flush_out();
    out[out_length++] = static_cast<uint8_t>(b);
}

void put_bytes(const uint8_t* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        put_byte(b[i]);
}

void put_u16(int v)
{
    put_byte(v & 0xFF);
    put_byte(v >> 8 & 0xFF);
}

void end_block()
{
    if (block_length == 0)
        return;
    put_byte(block_length);
    put_bytes(block, static_cast<size_t>(block_length));
    block_length = 0;
}

void block_byte(uint32_t b)
{
    block[block_length++] = static_cast<uint8_t>(b);
    if (block_length == sizeof block)
        end_block();
}

// Codes are packed least significant bit first.
void put_code(int code)
{
    bits |= static_cast<uint32_t>(code) << bit_count;
    bit_count += code_size;
    while (bit_count >= 8) {
        block_byte(bits & 0xFF);
        bits >>= 8;
        bit_count -= 8;
    }
}

void clear_table()
{
    std::memset(extended, 0, sizeof extended[0] * static_cast<size_t>(next_code));
    code_size = colour_bits + 1;
    next_code = first_string;
}

void encode(const uint8_t* indices, long count)
{
    bits = 0;
    bit_count = 0;
    block_length = 0;
    clear_table();
    put_code(clear_code);
    int string = indices[0] & 15;
    for (long i = 1; i < count; ++i) {
        const int colour = indices[i] & 15;
        const int longer = extended[string][colour];
        if (longer != 0) {
            string = longer;
            continue;
        }
        put_code(string);
        // Code 4095 is never made: the table starts again one code before
        // it is full, as the common encoders do, so that the bytes are theirs.
        if (next_code < max_codes - 1) {
            extended[string][colour] = static_cast<uint16_t>(next_code++);
            // The decoder makes this code one code later: the next code
            // read needs more bits once it could be this one.
            if (next_code > 1 << code_size && code_size < max_bits)
                ++code_size;
        } else {
            put_code(clear_code);
            clear_table();
        }
        string = colour;
    }
    put_code(string);
    put_code(end_code);
    if (bit_count > 0)
        block_byte(bits & 0xFF);
    end_block();
    put_byte(0);  // no more sub-blocks
}

}  // namespace

void gif_begin(gif_sink s, int width, int height)
{
    sink = s;
    frame_width = width;
    frame_height = height;
    out_length = 0;
    next_code = max_codes;  // the whole table is cleared before the first frame
    static const uint8_t signature[] = {'G', 'I', 'F', '8', '9', 'a'};
    put_bytes(signature, sizeof signature);
    put_u16(width);
    put_u16(height);
    // A global table of 16 colours (4 bits), 4 bits of colour resolution.
    put_byte(0x80 | (colour_bits - 1) << 4 | (colour_bits - 1));
    put_byte(0);  // background colour
    put_byte(0);  // no aspect ratio
    for (int i = 0; i < 16; ++i) {
        put_byte(palette[i].r);
        put_byte(palette[i].g);
        put_byte(palette[i].b);
    }
    // Plays on and on, as a picture of a construction is looked at.
    static const uint8_t loop[] = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                                   'E',  '2',  '.', '0', 3,   1,   0,   0,   0};
    put_bytes(loop, sizeof loop);
}

void gif_frame(const uint8_t* indices, int delay_cs)
{
    // Its time on screen; it stays when the next frame comes.
    put_byte(0x21);
    put_byte(0xF9);
    put_byte(4);
    put_byte(1 << 2);  // disposal: leave in place; no transparent colour
    put_u16(delay_cs);
    put_byte(0xFF);    // the transparent index, unused
    put_byte(0);
    // The whole picture, without a colour table of its own, not interlaced.
    put_byte(0x2C);
    put_u16(0);
    put_u16(0);
    put_u16(frame_width);
    put_u16(frame_height);
    put_byte(0);
    put_byte(colour_bits);
    encode(indices, static_cast<long>(frame_width) * frame_height);
}

void gif_end()
{
    put_byte(0x3B);
    flush_out();
}

}  // namespace host
