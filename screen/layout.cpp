/*
 * Starts the graphics mode and switches the viewport between the plot area and the two status
 * fields. start_graphics must succeed first, because the rectangles are computed from maxx and
 * maxy.
 */
#include "screen/layout.h"

#include <cstdio>

#include "platform/graphics.h"

int16_t start_graphics()
{
    registerbgidriver(EGAVGA_driver);
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
    if (graphresult() < 0) {
        std::printf("\n\nERRO: Nao foi possivel mudar para o modo grafico\n");
        std::fflush(stdout);
        return 0;
    }
    maxx = static_cast<int16_t>(getmaxx());
    maxy = static_cast<int16_t>(getmaxy());
    return 1;
}

void select_plot_area()
{
    setviewport(0, 0, maxx, maxy - 24, 1);
}

void select_field(status_field field)
{
    if (field == coordinate_field)
        setviewport(1, maxy - 24, field_divider - 1, maxy - 1, 1);
    else
        setviewport(field_divider + 1, maxy - 24, field_end - 1, maxy - 1, 1);
}

// Leaves the field's viewport selected, so plotting needs select_plot_area again afterwards; (30,
// 5) counts from the field's corner.
void field_write(status_field field, int16_t colour, const char* text)
{
    select_field(field);
    clearviewport();
    setcolor(colour);
    outtextxy(30, 5, text);
}
