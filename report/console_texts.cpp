#include "report/console_texts.h"

#include <cstdio>

#include "geometry/conic_fit.h"
#include "platform/console.h"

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
    std::fflush(stdout);
    getch();
}

const char* conic_name(conic_kind kind)
{
    switch (kind) {
    case 1:
        return "Parabola";
    case 2:
        return "Elipse";
    case 3:
        return "Hiperbole";
    default:
        return "   ";
    }
}

void show_summary(const point_table& points)
{
    // More than one record was written during the run.
    const bool several = conic_counter > 2;
    if (several)
        std::printf("\n\nOs 5 pontos utilizados na construcao da ultima conica foram:\n");
    else
        std::printf("\n\nOs 5 pontos utilizados na contrucao da conica foram:\n");
    std::printf("\n   P1 = (%5.2f, %5.2f)", points[1].x, points[1].y);
    std::printf("\n   P2 = (%5.2f, %5.2f)", points[2].x, points[2].y);
    std::printf("\n   P3 = (%5.2f, %5.2f)", points[3].x, points[3].y);
    std::printf("\n   P4 = (%5.2f, %5.2f)", points[4].x, points[4].y);
    std::printf("\n   P5 = (%5.2f, %5.2f)\n", points[5].x, points[5].y);
    std::printf("\nClassificacao: ");

    double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;
    const conic_kind kind = fit_conic(points, A, B, C, D, E, F, 0);
    if (kind >= 1 && kind <= 3)
        std::printf("%s", conic_name(kind));

    std::printf("\n\n            2     2");
    std::printf("\nEquacao: A x + B y  + C xy + D x + E y + F = 0\n");
    std::printf("\nonde  A = %11.5f, B = %11.5f, C = %11.5f\n", A, B, C);
    std::printf("      D = %11.5f, E = %11.5f, F = %11.5f\n", D, E, F);
    if (several)
        std::printf("\nAs zantiro anteriores estao no arquivo %s\n", report_file_name);
    std::fflush(stdout);
}
