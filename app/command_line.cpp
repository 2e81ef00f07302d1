#include "app/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/palette.h"
#include "base/program_values.h"
#include "report/shown_token.h"

bool show_construction = false;
bool show_axes = false;
bool projector = false;
bool keyboard_requested = false;

static const char usage[] = "Uso: zantiro [passo_em_graus [espessura [teclado]]]\n";

static const char help[] =
    "Acha a conica que passa por cinco pontos, traca-a e diz de que tipo ela e.\n"
    "  passo_em_graus  passo da reta que gira, em graus (0.01 se omitido; 0,5 vale)\n"
    "  espessura       maior que 0: cada ponto da curva em 2 x 2 pixels\n"
    "  teclado         qualquer palavra: os pontos sao digitados (senao, mouse)\n"
    "Opcoes, em qualquer posicao:\n"
    "  --construcao  mostra a construcao (a reta que gira, o pivo F, G, H e X) enquanto cada conica e tracada\n"
    "  --eixos       mostra os eixos, com uma marca a cada unidade, sob as curvas\n"
    "  --projetor    cores claras para um projetor, curvas grossas\n"
    "  -h, --help    mostra esta ajuda\n"
    "  --version     mostra a versao\n"
    "Mouse: cinco cliques colocam os pontos; depois um clique perto de um ponto o\n"
    "  pega e o seguinte o pousa (nova conica); ou arraste-o e solte onde deve\n"
    "  ficar. Enquanto e levado, a conica segue o ponteiro.\n"
    "  Um clique longe de todos termina.\n"
    "Teclas: qualquer tecla termina; Print Screen, F12 ou Ctrl+S gravam a figura\n"
    "  como mostrada, sem terminar. Fechar a janela tambem termina.\n"
    "Durante a construcao: Espaco pausa e continua; em pausa, as setas direita e\n"
    "  esquerda dao um passo; + e - dobram ou dividem o ritmo (de 1/8 a 8 vezes);\n"
    "  Enter ou Esc terminam a construcao. Ctrl+G grava a ultima construcao como\n"
    "  animacao zantiro-NNN.gif.\n"
    "Arquivos, na pasta atual: zantiro.txt (esvaziado a cada inicio, um registro\n"
    "  por conica), as figuras zantiro-001.png, zantiro-002.png, ... e as animacoes.\n";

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

// Anything beginning with "--", or with "-" and a letter ("-h"), is an
// option; "-5" and "-.5" are numbers.
static bool is_option(const char* argument)
{
    if (argument[0] != '-')
        return false;
    const char next = argument[1];
    return next == '-' || (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z');
}

// Handles one option; -1 when the run goes on, otherwise the exit status.
static int read_option(const char* option)
{
    if (std::strcmp(option, "-h") == 0 || std::strcmp(option, "--help") == 0) {
        std::printf("%s%s", usage, help);
        return 0;
    }
    if (std::strcmp(option, "--version") == 0) {
        std::printf("zantiro %s\n", ZANTIRO_VERSION);
        return 0;
    }
    if (std::strcmp(option, "--construcao") == 0) {
        show_construction = true;
        return -1;
    }
    if (std::strcmp(option, "--eixos") == 0) {
        show_axes = true;
        return -1;
    }
    if (std::strcmp(option, "--projetor") == 0) {
        projector = true;
        return -1;
    }
    std::printf("\nERRO: opcao desconhecida: ");
    put_shown(option, stdout);
    std::printf("\n");
    std::printf("%s", usage);
    return 2;
}

int read_command_line(int argc, char** argv)
{
    show_construction = false;
    show_axes = false;
    projector = false;
    keyboard_requested = false;
    // Options first, so that --help and an unknown option are answered
    // before a positional argument is judged.
    for (int i = 1; i < argc; ++i) {
        if (!is_option(argv[i]))
            continue;
        const int status = read_option(argv[i]);
        if (status >= 0)
            return status;
    }
    int position = 0;
    for (int i = 1; i < argc; ++i) {
        if (is_option(argv[i]))
            continue;
        ++position;
        if (position == 1) {
            angle_step = step_value(argv[i]);
            // A sweep of at most 2^40 steps: 360 / step > 2^40 is refused,
            // tested as step * 2^40 < 360, exact as scaling by a power of two
            // is. Every step that would not make the angle grow is far below.
            constexpr double most_steps = 1099511627776.0;  // 2^40
            if (!(angle_step > 0.0) || angle_step * most_steps < 360.0) {
                std::printf("\nERRO: passo angular invalido: ");
                put_shown(argv[i], stdout);
                std::printf("\n");
                std::printf("%s", usage);
                return 2;
            }
        } else if (position == 2) {
            thick_pixels = std::atof(argv[i]) > 0.0 ? 1 : 0;
        }
    }
    keyboard_requested = position >= 3;
    if (projector) {
        use_projector_palette(true);
        thick_pixels = 1;
    }
    return -1;
}
