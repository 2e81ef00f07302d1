#include "app/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/command_line.h"
#include "app/editing.h"
#include "app/pass.h"
#include "base/program_values.h"
#include "geometry/sweep_threads.h"
#include "mouse/mouse_driver.h"
#include "mouse/placement.h"
#include "overlay/scene.h"
#include "platform/console.h"
#include "host/display.h"
#include "platform/graphics.h"
#include "host/standard_streams.h"
#include "host/text_file.h"
#include "platform/framebuffer.h"
#include "platform/window_title.h"
#include "report/console_texts.h"
#include "report/record.h"
#include "screen/layout.h"
#include "screen/plotting.h"

static int end_run(int status)
{
    overlay::hide_everything();
    if (report_file != nullptr) {
        std::fclose(report_file);
        report_file = nullptr;
    }
    host::shutdown_display();
    // A summary that never reached standard output is a failed run too.
    const int out_error = host::standard_output_error();
    if (out_error != 0) {
        std::fprintf(stderr, "zantiro: a saida padrao nao pode ser gravada: %s\n",
                     std::strerror(out_error));
        if (status == 0)
            status = 1;
    }
    return status;
}

// Keyboard mode: the kind drawn, and that a key ends the picture.
static void show_waiting_title(conic_kind kind)
{
    const bool named = kind == conic_kind::parabola || kind == conic_kind::ellipse ||
                       kind == conic_kind::hyperbola;
    char title[64];
    std::snprintf(title, sizeof title, "ZANTIRO - %s%suma tecla termina", named ? conic_name(kind) : "",
                  named ? "; " : "");
    platform::set_window_title(title);
}

int zantiro_main(int argc, char** argv)
{
    reset_program_values();
    overlay::hide_everything();
    point_table points = {};
    pixel_table pixels = {};
    static exact_point_table exact;

    int status = read_command_line(argc, argv);
    if (status >= 0)
        return end_run(status);
    // The sweep's workers are made now, so that no thread is made (and
    // nothing allocated for one) once the run is under way.
    start_sweep_threads();

    report_file = host::open_text_file(report_file_name);
    if (report_file == nullptr) {
        if (errno == EWOULDBLOCK)
            std::printf("\nERRO: o arquivo %s esta em uso por outra execucao\n", report_file_name);
        else if (errno == ELOOP || errno == ENXIO)  // a link, or a FIFO nobody reads
            std::printf("\nERRO: o arquivo %s nao pode ser criado: %s\n", report_file_name,
                        std::strerror(errno));
        else
            std::printf("\nERRO: arquivo nao pode ser aberto.\n");
        return end_run(1);
    }

    int16_t mouse_mode = keyboard_requested ? 0 : mouse_reset();
    if (!keyboard_requested && mouse_mode == 0) {
        std::fprintf(stderr, "zantiro: sem janela (nenhum sistema grafico); modo teclado, a figura "
                             "sera gravada em arquivo\n");
        std::fflush(stderr);
    }
    show_banner(mouse_mode);

    if (mouse_mode != 0) {
        if (!start_graphics())
            return end_run(1);
        overlay::show_axes(show_axes);
        mouse_set_y_range(0, maxy);
        mouse_set_x_range(0, maxx);
        mouse_move_to(static_cast<int16_t>(maxx / 2), static_cast<int16_t>(maxy / 2));
        mouse_set_cursor(5, 1, &hand_cursor);
        setcolor(8);
    }

    if (!read_points(points, pixels, exact, mouse_mode)) {
        if (mouse_mode == 0)
            return end_run(1);  // the input ended; its message is out
        closegraph();           // the window was closed before five points
        return end_run(0);
    }

    if (mouse_mode == 0) {
        if (!start_graphics())
            return end_run(1);
        overlay::show_axes(show_axes);
    }

    begin_editing(pixels);
    for (;;) {
        const conic_kind kind = run_pass(points, exact);
        if (mouse_mode == 0) {
            show_waiting_title(kind);
            break;
        }
        if (edit_points(points, pixels, kind, &exact) == editing_end_run)
            break;
        if (kbhit())
            break;
    }

    if (mouse_mode == 0)
        getch();
    closegraph();
    std::fclose(report_file);
    report_file = nullptr;
    show_summary(points, &exact);
    // A record or a picture that could not be written was reported when it
    // failed.
    return end_run(report_error != 0 || platform::offscreen_picture_error() != 0 ? 1 : 0);
}
