/*
 * Prints the opening instructions and the closing summary on standard output. The summary does not
 * rely on a result kept from the run: it fits the conic again from the points it is given and
 * prints that through write_conic.
 */
#include "report/console_texts.h"

#include <cstdio>

#include "geometry/conic_fit.h"
#include "platform/console.h"
#include "report/record.h"

void show_banner(int16_t mode)
{
    std::printf("\n\n------------------- ZANTIRO.EXE -----------------------");
    std::printf("\nDeterminacao de uma conica que passa por 5 pontos dados");
    std::printf("\nTracado com uma reta que gira em torno de um ponto");
    std::printf("\n-------------------------------------------------------\n");
    if (mode != 0) {
        std::printf("\n * Pressione o mouse para definir cada um dos 5 pontos\n");
        std::printf("\n * Quaisquer  3  pontos dados nao devem ser colineares\n");
        std::printf("\n * Apos a construcao da conica,  um ponto pode ter sua ");
        std::printf("\n   posicao redefinida com o mouse\n");
    } else {
        std::printf("\n Digite a abscissa e a ordenada de cada um dos 5 pontos\n");
    }
    std::printf("\n--------- Pressione uma tecla para continuar ----------\n");
    // The text has no further output to push it out, so it is flushed before the wait for a key;
    // otherwise the user could face a prompt still in the buffer.
    std::fflush(stdout);
    getch();
}

void show_summary(const point_table& points, const exact_point_table* exact)
{
    // More than one record was written during the run.
    const bool several = conic_counter > 2;
    if (several)
        std::printf("\n\nOs 5 pontos utilizados na construcao da ultima conica foram:\n");
    else
        std::printf("\n\nOs 5 pontos utilizados na contrucao da conica foram:\n");
    // The conic of the points as they stand now, computed anew.
    static exact_point_table from_doubles;
    // Without given values the points' doubles are converted into the static table, and exact is
    // pointed at it, so one fit serves both cases.
    if (exact == nullptr) {
        exact_from_points(points, from_doubles);
        exact = &from_doubles;
    }
    conic_fit fit;
    fit_exact_conic(*exact, fit);
    const double* k = fit.coefficient;
    write_conic(stdout, points, k[0], k[1], k[2], k[3], k[4], k[5], fit.kind);
    if (several)
        std::printf("\nAs zantiro anteriores estao no arquivo %s\n", report_file_name);
    std::fflush(stdout);
}
