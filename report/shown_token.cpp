#include "report/shown_token.h"

#include <cstring>

namespace {

bool continuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 character at s (at most n bytes
// there), 0 when none begins there: no overlong form, no surrogate, nothing
// beyond U+10FFFF.
size_t character_length(const unsigned char* s, size_t n)
{
    const unsigned char c = s[0];
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;
        if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (n < length || s[1] < low || s[1] > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (!continuation(s[i]))
            return 0;
    return length;
}

// Whether the length bytes at s (a well-formed character, or 0: none) are
// shown as '?': ill-formed, or a control (C1 controls are U+0080 to U+009F:
// C2 80 to C2 9F).
bool hidden(const unsigned char* s, size_t length)
{
    return length == 0 || (length == 1 ? s[0] < 0x20 || s[0] == 0x7F
                                        : length == 2 && s[0] == 0xC2 && s[1] < 0xA0);
}

}  // namespace

void put_shown(const char* text, FILE* out)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    const size_t len = std::strlen(text);
    for (size_t at = 0; at < len;) {
        const size_t length = character_length(s + at, len - at);
        if (hidden(s + at, length))
            std::fputc('?', out);
        else
            std::fwrite(text + at, 1, length, out);
        at += length == 0 ? 1 : length;
    }
}

void show_token(const char* raw, size_t len, char (&out)[shown_bytes + 1])
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(raw);
    size_t at = 0;
    size_t used = 0;
    for (int shown = 0; shown < shown_characters && at < len; ++shown) {
        const size_t length = character_length(s + at, len - at);
        if (hidden(s + at, length)) {
            out[used++] = '?';
            at += length == 0 ? 1 : length;
            continue;
        }
        for (size_t i = 0; i < length; ++i)
            out[used++] = raw[at + i];
        at += length;
    }
    out[used] = '\0';
}
