#include "report/record.h"

#include <cinttypes>

#include "report/console_texts.h"

void write_conic(FILE* out, const point_table& points, double A, double B, double C,
                 double D, double E, double F, conic_kind kind)
{
    std::fprintf(out, "\n   P1 = (%5.2f, %5.2f)", points[1].x, points[1].y);
    std::fprintf(out, "\n   P2 = (%5.2f, %5.2f)", points[2].x, points[2].y);
    std::fprintf(out, "\n   P3 = (%5.2f, %5.2f)", points[3].x, points[3].y);
    std::fprintf(out, "\n   P4 = (%5.2f, %5.2f)", points[4].x, points[4].y);
    std::fprintf(out, "\n   P5 = (%5.2f, %5.2f)\n", points[5].x, points[5].y);
    std::fprintf(out, "\nClassificacao: ");
    // Kinds 0 and 4 leave the classification empty.
    if (kind >= 1 && kind <= 3)
        std::fprintf(out, "%s", conic_name(kind));
    std::fprintf(out, "\n\n            2     2");
    std::fprintf(out, "\nEquacao: A x + B y  + C xy + D x + E y + F = 0\n");
    std::fprintf(out, "\nonde  A = %11.5f, B = %11.5f, C = %11.5f\n", A, B, C);
    std::fprintf(out, "      D = %11.5f, E = %11.5f, F = %11.5f\n", D, E, F);
}

void write_record(const point_table& points, double A, double B, double C, double D,
                  double E, double F, conic_kind kind)
{
    FILE* f = report_file;
    std::fprintf(f, "\n====== [ Conica N. %" PRId64 " ] ======\n", conic_counter);
    ++conic_counter;
    std::fprintf(f, "\nOs 5 pontos utilizados na sua construcao foram:\n");
    write_conic(f, points, A, B, C, D, E, F, kind);
    std::fprintf(f, "\n");
    // A run that is killed later keeps every record written so far.
    std::fflush(f);
}
