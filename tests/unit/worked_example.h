// The ellipse through (-2, 0), (-2, 1), (0, -2), (0, 1), (1, -2), and the
// texts the program writes for it; helpers to read what it wrote.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <fstream>
#include <iterator>
#include <string>

#include "base/program_values.h"

inline const point_table example_points = {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}};

// The same points as typed.
constexpr const char* example_input = "-2 0\n-2 1\n0 -2\n0 1\n1 -2\n";

// Points, kind and equation: written alike by the record and the summary.
inline const std::string example_body =
    "\n   P1 = (-2.00,  0.00)"
    "\n   P2 = (-2.00,  1.00)"
    "\n   P3 = ( 0.00, -2.00)"
    "\n   P4 = ( 0.00,  1.00)"
    "\n   P5 = ( 1.00, -2.00)\n"
    "\nClassificacao: Elipse"
    "\n\n            2     2"
    "\nEquacao: A x + B y  + C xy + D x + E y + F = 0\n"
    "\nonde  A =    -0.50000, B =    -0.50000, C =    -0.50000\n"
    "      D =    -0.50000, E =    -0.50000, F =     1.00000\n";

// The record of these points bearing this number, before CR LF translation.
inline std::string example_record(int number)
{
    return "\n====== [ Conica N. " + std::to_string(number) + " ] ======\n"
           "\nOs 5 pontos utilizados na sua construcao foram:\n" +
           example_body + "\n";
}

inline std::string with_crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// A regular file's bytes; empty when there is none.
inline std::string read_bytes(const char* name)
{
    struct stat st;
    if (stat(name, &st) != 0 || !S_ISREG(st.st_mode))
        return "";
    std::ifstream f(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A stream that yields this text and then ends, through a real pipe.
inline FILE* input_pipe(const std::string& input)
{
    int fds[2];
    if (pipe(fds) != 0)
        return nullptr;
    ssize_t written = write(fds[1], input.data(), input.size());
    close(fds[1]);
    if (written != static_cast<ssize_t>(input.size())) {
        close(fds[0]);
        return nullptr;
    }
    return fdopen(fds[0], "r");
}
