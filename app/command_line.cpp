#include "app/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/program_values.h"

bool show_construction = false;

int take_run_options(int argc, char** argv)
{
    show_construction = false;
    int kept = argc > 0 ? 1 : 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--construcao") == 0) {
            show_construction = true;
            continue;
        }
        argv[kept++] = argv[i];
    }
    if (kept < argc)
        argv[kept] = nullptr;
    return kept;
}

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
        // The sweep only ends for a step that makes the angle grow.
        if (!(angle_step > 0.0) || 360.0 + angle_step == 360.0) {
            std::printf("\nERRO: passo angular invalido: %s\n", argv[1]);
            std::printf("%s", usage);
            return 2;
        }
    }
    if (argc >= 3)
        thick_pixels = std::atof(argv[2]) > 0.0 ? 1 : 0;
    return -1;
}
