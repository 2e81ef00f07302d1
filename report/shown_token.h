// A typed token shown in a message: what the terminal (or the page) receives
// of it can neither move, retitle nor clear the screen.
#pragma once

#include <cstddef>
#include <cstdio>

// Bytes a token's first shown_characters characters take at most (UTF-8).
constexpr int shown_characters = 40;
constexpr int shown_bytes = 4 * shown_characters;

// Copies the first shown_characters characters of the len bytes at raw into
// out (NUL-terminated, room for shown_bytes + 1): each well-formed UTF-8
// character as it is, each control character (C0, DEL, C1) and each byte
// that begins no well-formed character as '?'.
void show_token(const char* raw, size_t len, char (&out)[shown_bytes + 1]);

// Writes all of text to out as show_token shows a token, without a limit:
// for the arguments a message names.
void put_shown(const char* text, FILE* out);
