#include "screen/layout.h"
int16_t start_graphics() { return 0; }
void select_plot_area() {}
void select_field(status_field) {}
void field_write(status_field, int16_t, const char*) {}
