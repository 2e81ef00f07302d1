#include "app/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/program_values.h"

static const char usage[] = "Uso: zantiro [passo_em_graus [espessura [teclado]]]\n";

// The step as atof reads it, a decimal comma standing for the point as in
// the typed coordinates ("0,5" is 0.5) when the text has no point.
static double step_value(char* text)
{
    char* comma = std::strchr(text, ',');
    if (comma == nullptr || std::strchr(text, '.') != nullptr)
        return std::atof(text);
    *comma = '.';
    const double value = std::atof(text);
    *comma = ',';
    return value;
}

int read_command_line(int argc, char** argv)
{
    if (argc >= 2) {
        if (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0) {
            std::printf("%s", usage);
            return 0;
        }
        if (std::strcmp(argv[1], "--version") == 0) {
            std::printf("zantiro %s\n", ZANTIRO_VERSION);
            return 0;
        }
        angle_step = step_value(argv[1]);
        // A sweep of at most 2^40 steps: 360 / step > 2^40 is refused, tested
        // as step * 2^40 < 360, exact as scaling by a power of two is. Every
        // step that would not make the angle grow is far below that.
        constexpr double most_steps = 1099511627776.0;  // 2^40
        if (!(angle_step > 0.0) || angle_step * most_steps < 360.0) {
            std::printf("\nERRO: passo angular invalido: %s\n", argv[1]);
            std::printf("%s", usage);
            return 2;
        }
    }
    if (argc >= 3)
        thick_pixels = std::atof(argv[2]) > 0.0 ? 1 : 0;
    return -1;
}
